#pragma once
// "option.dat": the global variables, the option block and the picture-seen flags, as raw
// little-endian records: numeric count, string count, every numeric record (48 bytes), every
// string record (292 bytes), the option block (192 bytes), the picture-seen flags (126 bytes).
#include <filesystem>
#include <string>
#include <string_view>

#include "game/script/state/game_options.h"
#include "game/script/state/variable_table.h"

namespace option_file {

std::string Encode(const CVariableTable& variables, const COptionBlock& options, const CPictureSeenFlags& seen);

enum class DecodeResult { kApplied, kDamaged };
// Applies a file's image only when its size matches its own counts exactly; then every "G_"
// record whose name is in the table sets that variable, and the block and flags are taken.
// A damaged image changes nothing.
DecodeResult Decode(std::string_view data, CVariableTable& variables, COptionBlock& options, CPictureSeenFlags& seen);

// path is "<install>/sys/option.dat". Write replaces it atomically (the folder is made when
// missing); on failure the old file stays and error says why. Read: a missing file changes
// nothing and is no error; a damaged one is reported in error and changes nothing.
bool Write(const std::filesystem::path& path, const CVariableTable& variables, const COptionBlock& options,
           const CPictureSeenFlags& seen, std::string* error);
bool Read(const std::filesystem::path& path, CVariableTable& variables, COptionBlock& options, CPictureSeenFlags& seen,
          std::string* error);

}  // namespace option_file
