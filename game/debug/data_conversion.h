#pragma once
// The script viewer's data conversion: a file the author wrote in plain text (a definition
// table) scrambled with the definition files' key byte into the form the game reads, under a
// new name. The source is never changed.
#include <filesystem>
#include <string>
#include <string_view>

namespace dataconv {

// Larger files are refused: definition tables are a few kilobytes.
constexpr size_t kMaxBytes = size_t{64} << 20;

// The name proposed for the result: the source's with its extension replaced by ".lib".
std::string ProposedName(std::string_view source);
// Why a name typed for the result cannot be used (empty when it can): it must be a plain
// file name, and not the source's own.
std::string RefuseName(std::string_view source, std::string_view target);
// Reads from, adds the key byte to every byte and writes the result atomically; false with
// the reason when it could not.
bool Convert(const std::filesystem::path& from, const std::filesystem::path& to, std::string_view keyText,
             std::string& error);

}  // namespace dataconv
