/*
 * Finds where the game is installed, opens its archives and reads named entries out of them.
 * ReadInstallInfo fills the install folder and archive paths, OpenArchives opens the readers from
 * those paths, and the read methods then work on the readers, so the calls go in that order, with
 * the keys and any data folder set before OpenArchives. A data folder stands in front of its
 * archive and sets that archive's time to 0, which ArchiveDateText shows as a fixed text instead
 * of a date.
 */
#include "engine/resource/resource_manager.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/archive/definition_file.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/engine_log.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/install_names.h"
#include "engine/resource/install_registry.h"
#include "engine/resource/registry_install_source.h"
#include "platform/message_box.h"
#include "platform/sjis.h"

namespace fs = std::filesystem;

const char* const CResourceManager::kDefaultArchiveNames[kArchiveCount] = {"msg.arc", "gra.arc", "snd.arc", "dat.arc",
                                                                           "system.arc"};

// Indexed like the archives, so the order has to match the kScript to kSystem values.
const char* const CResourceManager::kDataFolderNames[kArchiveCount] = {"msg", "gra", "snd", "dat", "system"};

namespace {

// Copies text with its NUL into buffer, or leaves the buffer empty and fails when it does not fit.
int CopyOut(const std::string& text, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  // Clearing first gives the copy its NUL and leaves an empty string when the text is refused. A
  // text of 5 bytes needs a size of at least 6.
  std::memset(buffer, 0, size);
  if (text.size() + 1 > size) return 0;
  std::memcpy(buffer, text.data(), text.size());
  return 1;
}

}  // namespace

CResourceManager::CResourceManager(CGameErrorLog* errorLog, IMessageBox* messageBox)
    : m_errorLog(errorLog), m_messageBox(messageBox) {
  for (auto& reader : m_archives) reader.SetMessageBox(messageBox);
}

void CResourceManager::SetFolder(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  m_installFolder = std::move(folder);
}

void CResourceManager::ShowNotInstalled() {
  if (m_messageBox)
    m_messageBox->Show(SJ("見本譚 ～遠景の頁～　体験版"), SJ("『ゲーム』がインストールされていません。"), MB_ICONERROR);
}

int CResourceManager::ReadInstallInfo(int fromRegistry) {
  if (fromRegistry != 1) {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ReadInstallInfoFromFolder(ec ? std::string(".") : cwd.string());
  }
  // A registry set by the caller wins; otherwise the user's registry file is opened just for this
  // call.
  if (m_registry) return ReadFromRegistry(*m_registry);
  CRegistryInstallSource registry;
  return ReadFromRegistry(registry);
}

int CResourceManager::ReadFromRegistry(IInstallRegistry& registry) {
  const std::string& key = install::RegistryKey();
  auto fail = [this] {
    ShowNotInstalled();
    return 0;
  };
  if (!registry.KeyExists(key)) return fail();
  // The store keeps paths as Shift-JIS text; the files have UTF-8 names. A path that does not
  // convert names no file of ours.
  auto nativePath = [&](const char* name) -> std::optional<std::string> {
    auto value = registry.GetString(key, name);
    std::string utf8;
    if (!value || !sjis::TryToUtf8(*value, utf8)) return std::nullopt;
    return utf8;
  };
  auto installPath = nativePath(install::kInstallPath);
  // A folder that would not fit the install folder's 259 bytes (with its "/") is refused, not cut.
  if (!installPath || installPath->empty() || installPath->size() > kMaxInstallFolder) return fail();
  std::array<std::string, kArchiveCount> paths;
  // Each of the five paths must be present and convertible; one that is not fails the whole read.
  for (int index : {kImage, kScript, kSound, kData, kSystem}) {
    auto value = nativePath(kRegistryValueNames[index]);
    if (!value) return fail();
    paths[index] = *value;
  }
  auto media = registry.GetString(key, install::kMediaType);
  if (!media) return fail();
  auto type = registry.GetDword(key, install::kInstallType);
  if (!type) return fail();
  std::string folder = *installPath;
  if (folder.back() != '/') folder += '/';
  // Checked again because the "/" may have added a byte: a 259-byte path without one passes the
  // first check, becomes 260 here and is refused.
  if (folder.size() > kMaxInstallFolder) return fail();
  // Members change only after the last check, so a failed read leaves the earlier install
  // information as it was.
  m_installFolder = folder;
  m_archivePaths = paths;
  m_mediaType = *media;
  m_installType = *type;
  return 1;
}

int CResourceManager::ReadInstallInfoFromFolder(const std::string& folder) {
  // SetFolder ends the folder with "/", which lets the archive names be appended directly.
  SetFolder(folder);
  for (int i = 0; i < kArchiveCount; ++i) m_archivePaths[i] = m_installFolder + kDefaultArchiveNames[i];
  return 1;
}

int CResourceManager::OpenArchives() {
  for (int i = 0; i < kArchiveCount; ++i) {
    std::error_code ec;
    if (OpenDataFolder(i, "CResourceManager::OpenArchives")) {
      // The archive behind the folder is read for what the folder lacks; without one, the folder is all.
      if (!fs::exists(m_archivePaths[i], ec)) {
        m_archiveTimes[i] = 0;
        continue;
      }
    }
    // Reached without a data folder, or with one whose archive exists as well. A missing archive
    // is therefore reported only when no folder stands in for it.
    OpenArchive(i, m_archivePaths[i], m_keys.KeyForArchive(i));
    if (m_folders[i]) m_archiveTimes[i] = 0;  // the date text says the data come from files
  }
  if (m_surfaces) m_surfaces->SetDefaultArchive(&m_archives[kImage]);
  // The result is 1 even when an archive failed to open; such a failure shows only in the error
  // log.
  return 1;
}

void CResourceManager::OpenArchive(int index, const std::string& path, const std::string& key) {
  if (!ValidIndex(index)) return;
  // Cleared before the attempt, so an archive that fails to open does not keep the time of an
  // earlier one.
  m_archiveTimes[index] = 0;
  CArcReader& reader = m_archives[index];
  reader.SetKey(key);
  if (!reader.OpenFile(path)) {
    if (m_errorLog) m_errorLog->Report(SJ("[×]アーカイブデータがありませんでした"), path);
    return;
  }
  std::error_code ec;
  auto written = fs::last_write_time(path, ec);
  if (!ec) {
    // file_clock and system_clock differ by a fixed epoch; the difference taken now converts.
    auto sys = std::chrono::system_clock::now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                      written - fs::file_time_type::clock::now());
    // The two clocks are read a moment apart, so the sum can fall just short of the true second.
    // Half a second more rounds it: 09:59:59.9999 becomes 10:00:00.4999 and is cut to 10:00:00.
    m_archiveTimes[index] = std::chrono::system_clock::to_time_t(sys + std::chrono::milliseconds(500));
  }
}

int CResourceManager::ReadResource(std::string_view name, int index, CResourceBuffer& buffer, uint32_t& size) {
  // Emptied before any check, so every failure path returns an empty buffer, whatever it held
  // before.
  buffer.Reset();
  uint32_t found = 0;
  if (!ValidIndex(index) || !m_archives[index].GetSize(name, found)) {
    if (m_errorLog) m_errorLog->Report(SJ("[×]ファイルのサイズが取得できませんでした"), name);
    return 0;
  }
  // A damaged directory may promise gigabytes; such an entry is refused before its buffer is made.
  if (!m_archives[index].CanRead(name)) {
    if (m_errorLog) m_errorLog->Report(SJ("[×]ファイルがアーカイブファイル内に見つかりませんでした"), name);
    return 0;
  }
  uint8_t* data = buffer.Allocate(found);
  if (!m_archives[index].Read(name, data, found)) {
    // A damaged entry is not handed back half decoded.
    buffer.Reset();
    if (m_errorLog) m_errorLog->Report(SJ("[×]ファイルがアーカイブファイル内に見つかりませんでした"), name);
    return 0;
  }
  // The caller's size is set only here, after the read has succeeded.
  size = found;
  return 1;
}

// Returns false when no data folder is set or the sub-folder for this index does not exist; the
// archive reader is then left alone.
bool CResourceManager::OpenDataFolder(int index, const char* caller) {
  std::error_code ec;
  const fs::path folder = m_dataFolder.empty() ? fs::path() : fs::path(m_dataFolder) / kDataFolderNames[index];
  if (folder.empty() || !fs::is_directory(folder, ec)) return false;
  m_folders[index] = std::make_unique<CDataFolder>(folder, m_keys.libKeyText);
  // A failed listing is only logged: the folder is still put in front of the archive, and a later
  // RescanDataFolders tries again.
  if (!m_folders[index]->Rescan())
    EngineLog().Printf("%s %s: %s", caller, folder.c_str(), m_folders[index]->lastError().c_str());
  m_archives[index].SetFolder(m_folders[index].get());
  return true;
}

void CResourceManager::RescanDataFolders() {
  for (int i = 0; i < kArchiveCount; ++i) {
    if (!m_folders[i]) {
      // A folder made while the game runs stands in front of its archive from now on.
      if (OpenDataFolder(i, "CResourceManager::RescanDataFolders")) m_archiveTimes[i] = 0;
      continue;
    }
    if (!m_folders[i]->Rescan())
      EngineLog().Printf("CResourceManager::RescanDataFolders %s: %s", m_folders[i]->folder().c_str(),
                         m_folders[i]->lastError().c_str());
  }
}

uint32_t CResourceManager::ResourceSize(std::string_view name, int index) const {
  uint32_t size = 0;
  // An index out of range gives 0, with no error log line.
  if (ValidIndex(index)) m_archives[index].GetSize(name, size);
  return size;
}

int CResourceManager::ResourceExists(std::string_view name, int index) const {
  return ValidIndex(index) ? m_archives[index].Exists(name) : 0;
}

int CResourceManager::ReadDefinitionFile(std::string_view name, CResourceBuffer& buffer, uint32_t& size) {
  if (!ReadResource(name, kSystem, buffer, size)) return 0;
  // Unscrambled in place over the entry's own bytes; the two guard bytes are not part of size()
  // and stay zero.
  if (deffile::HasExtension(name, "lib")) deffile::Unscramble(buffer.data(), buffer.size(), m_keys.libKeyText);
  return 1;
}

int CResourceManager::ReadStartupDefinitionFile(std::string_view name, CResourceBuffer& buffer, uint32_t& size) {
  if (ReadDefinitionFile(name, buffer, size)) return 1;
  // Shown in addition to the error log line that ReadResource has already written, and after any
  // kind of read failure.
  if (m_messageBox) m_messageBox->Show("ERROR", std::string(name) + SJ(" がありません。"), MB_OK);
  return 0;
}

int CResourceManager::InstallFolder(char* buffer, size_t size) const { return CopyOut(m_installFolder, buffer, size); }

std::string CResourceManager::InstallFile(std::string_view name) const {
  return m_installFolder + sjis::ToForwardSlashes(name);
}

int CResourceManager::InstallFile(std::string_view name, char* buffer, size_t size) const {
  return CopyOut(InstallFile(name), buffer, size);
}

// Makes one folder level only: for "a/b" the folder "a" must already exist. A folder that is
// already there counts as success.
int CResourceManager::MakeInstallFolder(std::string_view name) const {
  std::string path = InstallFile(name);
  while (!path.empty() && path.back() == '/') path.pop_back();
  std::error_code ec;
  fs::create_directory(path, ec);
  return !ec && fs::is_directory(path, ec) ? 1 : 0;
}

int CResourceManager::MoviesEnabled() const {
  std::error_code ec;
  // The file works as an off switch by merely existing in the install folder; its content is not
  // read.
  return fs::exists(InstallFile("movie.ini"), ec) ? 0 : 1;
}

int CResourceManager::ArchiveDateText(int index, char* buffer, size_t size) const {
  if (!buffer || size == 0) return 0;
  std::time_t t = ValidIndex(index) ? m_archiveTimes[index] : 0;
  std::string text;
  int result = 0;
  // Time 0 stands for an index out of range, an archive that was not opened, or data that come
  // from a folder. The fixed text is still written, but the result is 0.
  if (t == 0) {
    text = SJ("ファイル実行");
  } else {
    static const char* const kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};
    std::tm local{};
    localtime_r(&t, &local);
    char line[64];
    std::snprintf(line, sizeof line, "%4d/%2d/%2d(%2s) %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, SJ(kWeekdays[local.tm_wday % 7]).c_str(), local.tm_hour, local.tm_min);
    text = line;
    result = 1;
  }
  std::memset(buffer, 0, size);
  // Unlike CopyOut, a text that is too long is shortened instead of refused. At most size - 1
  // bytes are copied, so the last zero from the clearing remains as the NUL.
  std::memcpy(buffer, text.data(), sjis::CutLength(text, size - 1));
  return result;
}
