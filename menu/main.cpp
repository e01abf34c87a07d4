// Entry of the install menu program.
#include <cstdio>
#include <filesystem>

#include "engine/resource/install_names.h"
#include "menu/install_disc.h"
#include "menu/menu_actions.h"
#include "menu/menu_command_line.h"
#include "menu/traced_message_box.h"
#include "engine/log/trace_log.h"
#include "platform/clock.h"
#include "platform/file_system_info.h"
#include "platform/message_box.h"
#include "platform/named_mutex.h"
#include "platform/quit_signal.h"
#include "platform/registry.h"
#include "platform/sjis.h"

namespace fs = std::filesystem;

namespace {
int RunMenu(const MenuCommandLine& line, CTraceLog& trace);
}  // namespace

int main(int argc, char** argv) {
  MenuCommandLine line;
  std::string error;
  if (!ParseMenuCommandLine(argc, argv, line, error)) {
    std::fprintf(stderr, "kagero_ex_menu: %s\n%s", error.c_str(), MenuUsage());
    return kMenuUsage;
  }
  if (line.help) {
    std::printf("%s", MenuUsage());
    return kMenuOk;
  }
  CTraceLog trace;
  if (!line.tracePath.empty() && !trace.Open(line.tracePath, &error)) {
    std::fprintf(stderr, "kagero_ex_menu: %s\n", error.c_str());
    return kMenuUsage;
  }
  trace.Line("start", "kagero_ex_menu");
  const int status = RunMenu(line, trace);
  trace.Line("exit", std::to_string(status));
  return status;
}

namespace {

int RunMenu(const MenuCommandLine& line, CTraceLog& trace) {
  // One menu at a time, and none beside the running game.
  CNamedMutex mutex;
  if (CNamedMutex::IsHeld(install::kAppMutexName) || CNamedMutex::IsHeld(install::kMenuMutexName)) {
    std::fprintf(stderr, "kagero_ex_menu: the game or another install menu is running\n");
    return kMenuBusy;
  }
  if (!mutex.Create(install::kMenuMutexName)) {
    if (CNamedMutex::IsHeld(install::kMenuMutexName)) {
      std::fprintf(stderr, "kagero_ex_menu: another install menu is running\n");
      return kMenuBusy;
    }
    // As the game does: a lock folder that cannot be used is no other program.
    std::fprintf(stderr, "kagero_ex_menu: the single-instance lock cannot be taken; going on\n");
  }
  const fs::path disc = line.discDir.empty() ? ExecutablePath().parent_path() : fs::absolute(line.discDir);
  CInstallDisc instDisc;
  CHeadlessMessageBox plainBox;
  CTracedMessageBox box(plainBox, trace);
  if (!instDisc.Open(disc) && line.mode != MenuCommandLine::Mode::kUninstall &&
      line.mode != MenuCommandLine::Mode::kPlay)
    box.Show("ERROR", SJ("アーカイブの読み込みに失敗しました"), MB_OK | MB_ICONERROR);
  CSteadyClock clock;
  CRegistry registry(CRegistry::DefaultPath());
  CQuitSignal quit;
  MenuContext context{box, clock, registry, DefaultShortcutFolders(), &quit, &trace};
  switch (line.mode) {
    case MenuCommandLine::Mode::kInstall: return RunInstallCommand(line, instDisc, context);
    case MenuCommandLine::Mode::kUninstall: return RunUninstallCommand(line, instDisc, context);
    case MenuCommandLine::Mode::kPlay: return RunPlayCommand(line, instDisc, context, mutex);
    case MenuCommandLine::Mode::kScreens: break;
  }
  std::fprintf(stderr, "kagero_ex_menu: the menu's screens are not built yet; use --install, --uninstall or --play\n");
  return kMenuUsage;
}

}  // namespace
