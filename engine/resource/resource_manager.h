#pragma once
// The application's resource operations: where the game is installed, its five archives, and
// reading named resources out of them. The application object owns one and forwards to it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "engine/archive/arc_reader.h"
#include "engine/archive/archive_keys.h"
#include "engine/archive/data_folder.h"
#include "engine/resource/install_names.h"
#include "engine/resource/resource_buffer.h"

class CDIB;
class CDirectDrawManager;
class CDirectDrawSurface;
class CGameErrorLog;
class CGreyMap;
class IMessageBox;
class IInstallRegistry;

class CResourceManager {
 public:
  static constexpr int kArchiveCount = 5;
  enum { kScript = 0, kImage = 1, kSound = 2, kData = 3, kSystem = 4 };
  static constexpr size_t kMaxInstallFolder = 259;  // bytes, without the NUL
  static const char* const kDefaultArchiveNames[kArchiveCount];
  // The folders of a data folder that stand in front of the five archives.
  static const char* const kDataFolderNames[kArchiveCount];
  static constexpr const auto& kRegistryValueNames = install::kArchiveValueNames;

  // Neither is owned; either may be null (nothing is then reported there).
  CResourceManager(CGameErrorLog* errorLog, IMessageBox* messageBox);

  void SetKeys(const CArchiveKeySettings& keys) { m_keys = keys; }
  const CArchiveKeySettings& keys() const { return m_keys; }
  // Where ReadInstallInfo(1) reads; without one it opens the registry file of the user.
  void SetRegistry(IInstallRegistry* registry) { m_registry = registry; }

  // 1: from the registry (a missing value shows the not-installed message and returns 0);
  // anything else: the current directory with the default archive names.
  int ReadInstallInfo(int fromRegistry);
  // The not-from-the-registry form for a given folder (the program's --install-dir).
  int ReadInstallInfoFromFolder(const std::string& folder);

  // An author's data folder (--data-dir): its sub-folders "msg", "gra", "snd", "dat" and
  // "system" are read before the archives by OpenArchives; an archive missing beside a folder is
  // no error then. Empty: the archives alone.
  void SetDataFolder(std::string folder) { m_dataFolder = std::move(folder); }
  const std::string& dataFolder() const { return m_dataFolder; }
  // The folder in front of archive index, or null.
  const CDataFolder* folder(int index) const { return ValidIndex(index) ? m_folders[index].get() : nullptr; }
  // Every data folder lists its files again (files added or removed since); a sub-folder made
  // since joins in front of its archive.
  void RescanDataFolders();

  // The surface manager loads every picture; OpenArchives gives it the image archive as its default.
  void SetSurfaceManager(CDirectDrawManager* manager) { m_surfaces = manager; }
  int OpenArchives();
  void OpenArchive(int index, const std::string& path, const std::string& key);

  // On success buffer holds the entry (plus two zero bytes) and size its length; on failure the
  // buffer is empty, size is untouched and one error log line names the resource.
  int ReadResource(std::string_view name, int index, CResourceBuffer& buffer, uint32_t& size);
  uint32_t ResourceSize(std::string_view name, int index) const;
  int ResourceExists(std::string_view name, int index) const;
  // A resource of the system archive, unscrambled when its name ends in ".lib".
  int ReadDefinitionFile(std::string_view name, CResourceBuffer& buffer, uint32_t& size);
  // The same for the files read at start: a missing one also shows "NAME がありません。".
  int ReadStartupDefinitionFile(std::string_view name, CResourceBuffer& buffer, uint32_t& size);

  // Pictures: each releases what the target holds, then reads the named picture from the given
  // archive (the image archive when none). A picture that is missing or unreadable gets an error
  // log line naming it and leaves the target empty; the result is 1 on success, else 0.
  int LoadSurface(std::string_view name, CDirectDrawSurface& surface, CArcReader* archive = nullptr);
  int LoadGreyMap(std::string_view name, CGreyMap& map, CArcReader* archive = nullptr);
  int LoadDib(std::string_view name, CDIB& image, CArcReader* archive = nullptr);

  // Each fails (0, empty buffer) rather than cutting a path that does not fit in size bytes
  // with its NUL. Names may use "\" for folders ("save\save1.sav"); they become "/".
  int InstallFolder(char* buffer, size_t size) const;
  int InstallFile(std::string_view name, char* buffer, size_t size) const;
  std::string InstallFile(std::string_view name) const;
  int MakeInstallFolder(std::string_view name) const;
  int MoviesEnabled() const;
  int ArchiveDateText(int index, char* buffer, size_t size) const;

  const std::string& installFolder() const { return m_installFolder; }
  const std::string& archivePath(int index) const { return m_archivePaths[index]; }
  const std::string& mediaType() const { return m_mediaType; }
  uint32_t installType() const { return m_installType; }
  std::time_t archiveTime(int index) const { return m_archiveTimes[index]; }
  CArcReader& archive(int index) { return m_archives[index]; }
  const CArcReader& archive(int index) const { return m_archives[index]; }
  int archiveMode() const { return 1; }

 private:
  // Puts the data folder of archive index in front of it when that folder exists.
  bool OpenDataFolder(int index, const char* caller);
  int ReadFromRegistry(IInstallRegistry& registry);
  void ShowNotInstalled();
  void ReportImageFailure(std::string_view name, int result, CArcReader& archive);
  void SetFolder(std::string folder);
  static bool ValidIndex(int index) { return index >= 0 && index < kArchiveCount; }

  CGameErrorLog* m_errorLog;
  IMessageBox* m_messageBox;
  IInstallRegistry* m_registry = nullptr;
  CDirectDrawManager* m_surfaces = nullptr;
  CArchiveKeySettings m_keys;
  std::string m_installFolder;
  std::array<std::string, kArchiveCount> m_archivePaths;
  std::string m_mediaType;
  uint32_t m_installType = 0;
  std::string m_dataFolder;
  std::array<std::unique_ptr<CDataFolder>, kArchiveCount> m_folders;  // before the readers that point at them
  std::array<CArcReader, kArchiveCount> m_archives;
  std::array<std::time_t, kArchiveCount> m_archiveTimes{};
};
