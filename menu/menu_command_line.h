#pragma once
// The install menu's command line:
//   kagero_ex_menu [DISC_DIR]                                 the menu's screens
//   kagero_ex_menu DISC_DIR --install [--full|--compact] [--target DIR] [--no-shortcuts] --yes
//   kagero_ex_menu [DISC_DIR] --uninstall [--keep-saves] --yes
//   kagero_ex_menu [DISC_DIR] --play [-- GAME_ARGUMENT...]
// Each form also takes --trace FILE (the run trace). The screens also run headless, as the
// game does: --headless [--input FILE] [--shot FRAME:PATH.png]...; --frames N ends them after N
// frames (with a window too).
// DISC_DIR defaults to the menu's own folder. The copy the menu runs from a temporary folder
// is started with --from-temp TEMP_DIR before the disc folder.
#include <string>
#include <vector>

struct MenuCommandLine {
  enum class Mode { kScreens, kInstall, kUninstall, kPlay };
  Mode mode = Mode::kScreens;
  std::string discDir;  // empty: the program's folder
  int listIndex = 0;
  std::string target;  // base folder; empty: the default
  bool shortcuts = true;
  bool keepSaves = false;
  bool yes = false;
  std::vector<std::string> gameArgs;
  std::string tracePath;
  bool headless = false;
  std::string inputPath;
  std::vector<std::string> shots;  // FRAME:PATH.png, checked when the window is made
  uint64_t frames = 0;
  std::string fromTemp;  // the temporary folder this copy runs from (and removes at exit)
  bool help = false;
};

// Exit statuses of the non-interactive runs.
enum MenuExit : int {
  kMenuOk = 0,
  kMenuFailed = 1,      // the installation or removal failed (its message was shown)
  kMenuUsage = 2,       // a bad command line
  kMenuBusy = 3,        // the game or another menu is running
  kMenuWrongState = 4,  // --install when installed, --uninstall or --play when not
};

bool ParseMenuCommandLine(int argc, const char* const* argv, MenuCommandLine& out, std::string& error);
const char* MenuUsage();
