#pragma once
// One installation: checks the list and the folder, makes the folders, copies the files one
// block at a time (so a window stays responsive and a cancel acts within a block), then writes
// the registry values in one change and makes the shortcuts. Nothing in the registry names
// the install until the last file is in place; a cancel removes exactly what this run made.
//
// Every file is copied to "NAME.part" and renamed when whole. A source that cannot be read
// (a disc not yet inserted, say) is tried again every retry period; a destination that cannot
// be written (no space, no permission, a link in the way) fails the installation.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/trace_log.h"
#include "menu/install_disc.h"
#include "menu/install_manifest.h"
#include "menu/menu_message.h"
#include "menu/shortcuts.h"
#include "platform/clock.h"
#include "platform/folder_tree.h"
#include "platform/registry.h"

struct InstallRequest {
  int listIndex = 0;           // 0 full, 1 compact
  std::filesystem::path base;  // the folder the player chose (absolute)
  bool desktopShortcut = true;
  bool startMenuShortcut = true;
};

class CInstaller {
 public:
  static constexpr size_t kBlockSize = 8192;
  static constexpr uint32_t kRetryMs = 500;

  enum class State { kIdle, kCopying, kWaiting, kFailed, kCopied, kDone, kCancelled };

  CInstaller(const CInstallDisc& disc, CRegistry& registry, IClock& clock, ShortcutFolders shortcuts);
  ~CInstaller();
  CInstaller(const CInstaller&) = delete;
  CInstaller& operator=(const CInstaller&) = delete;

  // Everything up to the first copy. False with the message to show; the folder is then as
  // it was. Warnings (too little free space) go to warnings; the installation may go on.
  bool Begin(const InstallRequest& request, MenuMessage& failure, std::vector<MenuMessage>& warnings);
  // One turn of copying: up to maxBlocks blocks. Returns the state after it.
  State Step(int maxBlocks);
  // After kCopied: the registry values, then the shortcuts. False (message) when the values
  // could not be written; the caller then cancels.
  bool Finish(MenuMessage& failure, std::vector<MenuMessage>& warnings);
  // Removes what this run made (files, the .part file, folders it created, its manifest lines).
  void Cancel();

  // Where "copied", "registry" and "shortcut" lines go; may stay unset.
  void SetTrace(CTraceLog* trace) { m_trace = trace; }

  State state() const { return m_state; }
  int percent() const { return m_percent; }
  const std::string& installFolder() const { return m_installFolder; }  // UTF-8, final "/"
  // The file being copied (disc side and install side, UTF-8) and, while waiting or failed, why.
  const std::string& source() const { return m_source; }
  const std::string& destination() const { return m_destination; }
  const std::string& problem() const { return m_problem; }
  size_t position() const { return m_position; }
  uint64_t bytesCopied() const { return m_total; }

  // Quickly, for the menu's own checks: the shared rule for the SOUND_ARC of a compact
  // installation played from the disc (media type beginning "CD", any case).
  static bool SoundFromDisc(int listIndex, const std::string& mediaType);

 private:
  struct Entry {
    bool discChange = false;
    std::string relative;  // UTF-8 under both folders
  };
  bool CheckList(const InstallList& list, MenuMessage& failure);
  bool OpenNext();
  void CloseCopy(bool removePart);
  void FinishFile();
  void Fail(const std::string& why);
  void Wait(const std::string& why);
  void UpdatePercent();
  bool WriteManifest();

  const CInstallDisc& m_disc;
  CRegistry& m_registry;
  IClock& m_clock;
  ShortcutFolders m_shortcuts;
  CTraceLog* m_trace = nullptr;

  InstallRequest m_request;
  const InstallList* m_list = nullptr;
  std::vector<Entry> m_entries;
  std::string m_program, m_icon, m_menuProgram;
  std::string m_installFolder;
  CFolderTree m_discTree;
  CFolderTree m_tree;
  InstallManifest m_prior;     // what an earlier, unfinished run recorded
  InstallManifest m_manifest;  // m_prior and this run
  std::vector<std::string> m_runFolders, m_runFiles;
  bool m_madeMaker = false, m_madeInstall = false;

  State m_state = State::kIdle;
  size_t m_position = 0;
  uint64_t m_total = 0;
  int m_percent = 0;
  int m_src = -1, m_dst = -1;
  std::string m_part;
  uint32_t m_retryAt = 0;
  std::string m_source, m_destination, m_problem;
};
