#pragma once
// Replacing a file so that a reader sees either the old contents or the new, never a mix,
// and a crash mid-write leaves the old file intact.
#include <filesystem>
#include <string>
#include <string_view>

// Writes data to a temporary file in the same folder, flushes it to disk, renames it over
// path and flushes the folder. The temporary file has no name until just before the rename
// where the file system allows it (O_TMPFILE), so a writer killed on the way leaves nothing
// behind; a name left by a writer killed just before its rename is removed by the next write of
// the same file. Creates missing parent folders (mode 0700). On failure the old file is untouched,
// the temporary file is gone, and error (when given) says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);

// Reads a whole file; false when it cannot be opened or is larger than maxBytes.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, size_t maxBytes);
