#pragma once
// The rules for paths that come from an install list or the registry store: outside input,
// which must never reach outside the install folder.
#include <optional>
#include <string>
#include <string_view>

// An install-list path (Shift-JIS, "\" or "/" between folders) as a path under the install
// folder (UTF-8, "/" between parts). Refused (nullopt, reason in why): empty, absolute,
// drive-prefixed ("C:"), any empty, "." or ".." part, control characters, text that is not
// Shift-JIS. A trailing separator is dropped.
std::optional<std::string> InstallRelativePath(std::string_view entrySjis, std::string* why = nullptr);

// A save-data entry ("save\*.sav") split into its folder (may be empty: the install folder) and
// its wildcard; "*.*" means every file.
struct SaveDataPattern {
  std::string folder;   // UTF-8, checked as above
  std::string pattern;  // UTF-8
};
std::optional<SaveDataPattern> SplitSaveData(std::string_view entrySjis, std::string* why = nullptr);

// The menu keeps its record of what it installed under this name in the install folder; no
// list entry may name it.
inline constexpr const char* kManifestName = "kagero_ex.manifest";
