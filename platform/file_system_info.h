#pragma once
// Small questions about the file system the install menu asks.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Bytes free for this user on the file system that holds path (or its nearest existing parent).
std::optional<uint64_t> FreeBytes(const std::filesystem::path& path);

// The running program's own file.
std::filesystem::path ExecutablePath();

// A new folder only we can enter (mode 0700) under $TMPDIR (absolute) or /tmp; empty on failure.
std::filesystem::path MakePrivateTempFolder(const std::string& prefix);

// Copies a file into a new file (created exclusively, never through a link) with the given mode.
bool CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to, unsigned mode,
                   std::string* error = nullptr);

// Shell-free file-name wildcard match ("*", "?", "[...]"), ASCII letters compared without case.
bool WildcardMatchNoCase(const std::string& pattern, const std::string& name);
