#pragma once
// The menu's screens in one window: the not-installed and installed menus, the install
// settings, the progress of the copy, the uninstall options and the folder entry, one shown at
// a time. One loop takes the window's messages, copies a few blocks on each turn while an
// installation runs, and presents the page. One quit flag serves the whole loop: closing the
// window while copying cancels the installation, then quits.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/dib.h"
#include "engine/log/trace_log.h"
#include "menu/install_disc.h"
#include "menu/installer.h"
#include "menu/menu_canvas.h"
#include "menu/menu_layout.h"
#include "menu/shortcuts.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/named_mutex.h"
#include "platform/registry.h"
#include "platform/window.h"

class CMenuScreens {
 public:
  struct Services {
    IPlatformWindow& window;
    IMessageBox& box;
    IClock& clock;
    CRegistry& registry;
    ShortcutFolders shortcuts;
    CNamedMutex& mutex;
    CTraceLog* trace = nullptr;
  };
  CMenuScreens(Services services, const CInstallDisc& disc);
  ~CMenuScreens();

  // Opens the window and runs until the menu quits (or frameLimit frames, when not 0).
  // Returns the exit status.
  int Run(uint64_t frameLimit = 0);

  menu_layout::Page page() const { return m_page; }
  const std::filesystem::path& base() const { return m_base; }

 private:
  using Page = menu_layout::Page;
  void Show(Page page);
  void Command(int id);
  void OnKey(WPARAM key, bool down);
  void Tick();
  void Draw();
  void DrawControls(Page page);
  void DrawPicture(const CDIB& picture, const Rect& place);
  void UpdateSpaceTexts();
  void StartInstall();
  void EndInstall();
  void CancelInstall();
  void LaunchGame();
  void RunUninstall();
  void OpenFolderPage();
  void FolderEntries();
  void Quit();
  bool Checked(int id) const;
  void SetChecked(int id, bool on);

  Services m_s;
  const CInstallDisc& m_disc;
  CMenuCanvas m_canvas;
  CDIB m_inst1, m_inst2;
  bool m_inst1Read = false, m_inst2Read = false;
  Page m_page = Page::kNotInstalled;
  bool m_quit = false;
  bool m_dirty = true;
  int m_listIndex = 0;
  std::filesystem::path m_base;
  std::string m_requiredText, m_spaceText;
  bool m_desktop = true, m_startMenu = true;
  bool m_uninstallBoxes[5] = {};  // 1039 1040 1041 1042 1044
  int m_pressed = 0;
  bool m_shift = false;
  std::unique_ptr<CInstaller> m_installer;
  bool m_failureShown = false;
  // The folder entry page: the path being typed and the folders under it.
  std::string m_folderText;
  std::vector<std::string> m_folderNames;
  int m_folderScroll = 0;
  int m_exitStatus = 0;
};
