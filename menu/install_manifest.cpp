/*
 * Turns the install record into text and back. Serialize writes the marker line and then one "key
 * value" line per entry. ParseManifest reads the same layout and gives up on the whole text at the
 * first line it cannot use, so a caller never acts on half a record. While parsing, folders, files
 * and system data go through AddOnce, which keeps the first of equal entries.
 */
#include "menu/install_manifest.h"

#include <algorithm>

#include "platform/folder_tree.h"

namespace {

void AddOnce(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

void InstallManifest::AddFolder(const std::string& folder) { AddOnce(folders, folder); }
void InstallManifest::AddFile(const std::string& file) { AddOnce(files, file); }

std::string InstallManifest::Serialize() const {
  std::string out = std::string(kMarker) + "\n";
  if (!program.empty()) out += "program " + program + "\n";
  for (const auto& f : folders) out += "folder " + f + "\n";
  for (const auto& f : files) out += "file " + f + "\n";
  // Both lines depend on the pattern. An empty folder is written as "save-folder " with nothing
  // after the space, which ParseManifest accepts.
  if (!savePattern.empty()) out += "save-folder " + saveFolder + "\nsave-pattern " + savePattern + "\n";
  if (!readRecord.empty()) out += "read-record " + readRecord + "\n";
  for (const auto& f : systemData) out += "system " + f + "\n";
  return out;
}

bool HasManifestMarker(std::string_view text) {
  // The newline must follow at once, or a first line ending in "manifest 12" would pass for
  // "manifest 1".
  return text.starts_with(InstallManifest::kMarker) &&
         text.size() > std::string_view(InstallManifest::kMarker).size() &&
         text[std::string_view(InstallManifest::kMarker).size()] == '\n';
}

std::optional<InstallManifest> ParseManifest(std::string_view text) {
  if (!HasManifestMarker(text)) return std::nullopt;
  InstallManifest m;
  text.remove_prefix(std::string_view(InstallManifest::kMarker).size() + 1);
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // a cut record is damaged
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, space);
    // The value starts after the first space, so names with spaces survive: "file a b.txt" gives
    // "a b.txt".
    const std::string value(line.substr(space + 1));
    if (key == "save-pattern") {
      if (value.empty() || value.find('/') != std::string::npos) return std::nullopt;
      m.savePattern = value;
      continue;
    }
    if (key == "save-folder") {
      if (!value.empty() && !CFolderTree::IsPlainRelative(value)) return std::nullopt;
      m.saveFolder = value;
      continue;
    }
    if (!CFolderTree::IsPlainRelative(value)) return std::nullopt;
    if (key == "program") {
      m.program = value;
    } else if (key == "folder") {
      m.AddFolder(value);
    } else if (key == "file") {
      m.AddFile(value);
    } else if (key == "read-record") {
      m.readRecord = value;
    } else if (key == "system") {
      AddOnce(m.systemData, value);
    } else {
      return std::nullopt;
    }
  }
  return m;
}
