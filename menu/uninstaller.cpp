#include "menu/uninstaller.h"

#include <filesystem>

#include "engine/resource/install_names.h"
#include "menu/install_entry_path.h"
#include "menu/install_manifest.h"
#include "platform/file_system_info.h"
#include "platform/folder_tree.h"
#include "platform/message_box.h"
#include "platform/sjis.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kErrorLogName = "GameErrorLog.txt";

MenuMessage Error(const std::string& sjisText) { return {"ERROR", sjisText, MB_OK | MB_ICONERROR}; }

// The manifest's contents rebuilt from the disc's list under the same path rules.
std::optional<InstallManifest> FromList(const InstallList& list) {
  InstallManifest m;
  for (const std::string& f : list.folders)
    if (auto rel = InstallRelativePath(f)) m.AddFolder(*rel);
  for (const std::string& f : list.FilesToCopy())
    if (auto rel = InstallRelativePath(f)) m.AddFile(*rel);
  if (auto rel = InstallRelativePath(list.readRecord)) m.readRecord = *rel;
  for (const std::string* d : {&list.systemData1, &list.systemData2})
    if (auto rel = InstallRelativePath(*d)) m.systemData.push_back(*rel);
  if (auto save = SplitSaveData(list.saveData)) {
    m.saveFolder = save->folder;
    m.savePattern = save->pattern;
  }
  return m;
}

}  // namespace

std::optional<InstalledInfo> ReadInstalledInfo(const CRegistry& registry, MenuMessage& failure) {
  const std::string& key = install::RegistryKey();
  if (!registry.KeyExists(key)) {
    failure = Error(SJ("レジストリ情報がありません"));
    return std::nullopt;
  }
  auto path = registry.GetString(key, install::kInstallPath);
  std::string utf8;
  if (!path || !sjis::TryToUtf8(*path, utf8)) {
    failure = Error(SJ("レジストリ情報がありません[INSTALL_PATH]"));
    return std::nullopt;
  }
  auto type = registry.GetDword(key, install::kInstallType);
  if (!type) {
    failure = Error(SJ("レジストリ情報がありません[INSTALL_TYPE]"));
    return std::nullopt;
  }
  InstalledInfo info;
  info.folder = utf8;
  if (info.folder.empty() || info.folder.back() != '/') info.folder += '/';
  info.listIndex = *type == 1 ? 1 : 0;
  return info;
}

UninstallReport Uninstall(CRegistry& registry, const ShortcutFolders& shortcuts, const UninstallOptions& options,
                          const InstallList* fallback, MenuMessage& failure) {
  UninstallReport report;
  if (!options.any()) return report;
  auto info = ReadInstalledInfo(registry, failure);
  if (!info) return report;
  report.done = true;

  // The folder must be absolute and ours: its manifest's marker says the menu installed there.
  std::error_code ec;
  CFolderTree tree;
  std::optional<InstallManifest> manifest;
  const fs::path folder(info->folder);
  if (folder.is_absolute()) {
    tree = CFolderTree::Open(folder.lexically_normal(), ec, /*followLink=*/false);
    std::string text;
    if (tree.isOpen() && tree.KindOf(kManifestName, ec) == CFolderTree::Kind::kFile &&
        tree.ReadSmallFile(kManifestName, text, 1 << 20, ec) && HasManifestMarker(text)) {
      manifest = ParseManifest(text);
      if (!manifest && fallback) manifest = FromList(*fallback);
      if (!manifest) manifest = InstallManifest{};  // marked but unreadable: no files to name
    }
  }
  if (!manifest) {
    report.folderRefused = true;
    tree = CFolderTree();
  }

  auto remove = [&](const std::string& rel) {
    if (!tree.isOpen() || rel.empty()) return;
    if (tree.KindOf(rel, ec) == CFolderTree::Kind::kMissing) return;
    if (tree.RemoveFile(rel, ec)) report.removed.push_back(rel);
  };
  if (manifest && options.saveData && !manifest->savePattern.empty()) {
    for (const std::string& name : tree.ListFiles(manifest->saveFolder, ec)) {
      if (!WildcardMatchNoCase(manifest->savePattern, name)) continue;
      remove(manifest->saveFolder.empty() ? name : manifest->saveFolder + "/" + name);
    }
  }
  if (manifest && options.readRecord) remove(manifest->readRecord);
  if (manifest && options.systemData)
    for (const std::string& f : manifest->systemData) remove(f);
  if (options.gameData) {
    if (manifest) {
      for (const std::string& f : manifest->files) remove(f);
      remove(kErrorLogName);
    }
    RemoveShortcuts(shortcuts, info->folder);
    registry.DeleteKey(install::RegistryKey());
    registry.DeleteKeyIfEmpty(install::MakerRegistryKey());
  }
  if (manifest) {
    for (auto it = manifest->folders.rbegin(); it != manifest->folders.rend(); ++it) tree.RemoveEmptyFolder(*it, ec);
    if (options.gameData) remove(kManifestName);
    tree = CFolderTree();
    // The install folder and the maker folder, when empty.
    const fs::path normal = folder.lexically_normal();
    const fs::path installDir = normal.has_filename() ? normal : normal.parent_path();
    const fs::path maker = installDir.parent_path();
    CFolderTree parent = CFolderTree::Open(maker, ec, /*followLink=*/false);
    if (parent.isOpen()) parent.RemoveEmptyFolder(installDir.filename().string(), ec);
    if (maker.filename() == install::kMakerFolderUtf8) {
      CFolderTree base = CFolderTree::Open(maker.parent_path(), ec);
      if (base.isOpen()) base.RemoveEmptyFolder(maker.filename().string(), ec);
    }
  }
  return report;
}
