#pragma once
// Whole-file reads and atomic whole-file writes. Names are the engine's Shift-JIS bytes and
// are turned into UTF-8 here, where they leave the engine.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fileio {

// The on-disk form of an engine file name (Shift-JIS → UTF-8; bytes that are not Shift-JIS
// are kept as they are, so a name that is already UTF-8 still works).
std::string DiskName(std::string_view name);

// False when the file cannot be opened or read, or is larger than maxBytes.
bool ReadWhole(std::string_view name, std::vector<uint8_t>& out, uint64_t maxBytes = uint64_t{1} << 30);

// Writes a temporary file in the same folder, flushes it to disk and renames it over the
// target, so a reader sees the old file or the new one, never a half-written one.
bool WriteAtomically(std::string_view name, std::string_view bytes);

}  // namespace fileio
