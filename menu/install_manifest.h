#pragma once
// The record the menu keeps in the install folder (kagero_ex.manifest) of what it installed:
// the folders it created, the files it copied and the names of the player's data files. Its
// first line is the marker: uninstall deletes nothing in a folder without it, and deletes only
// what the record lists.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct InstallManifest {
  static constexpr const char* kMarker = "kagero_ex install manifest 1";

  std::string program;               // paths are UTF-8, relative to the install folder
  std::vector<std::string> folders;  // created by the install, in the order made
  std::vector<std::string> files;
  std::string saveFolder, savePattern;
  std::string readRecord;
  std::vector<std::string> systemData;

  void AddFolder(const std::string& folder);
  void AddFile(const std::string& file);
  bool empty() const { return folders.empty() && files.empty(); }

  std::string Serialize() const;
};

// The record, or nullopt when the marker is missing or a line is damaged.
std::optional<InstallManifest> ParseManifest(std::string_view text);
bool HasManifestMarker(std::string_view text);
