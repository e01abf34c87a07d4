// Entry of the install menu program.
#include <cstdio>
#include <filesystem>

#include "engine/log/trace_log.h"
#include "engine/resource/install_names.h"
#include "menu/install_disc.h"
#include "menu/menu_actions.h"
#include "menu/menu_command_line.h"
#include "menu/menu_screens.h"
#include "menu/temp_relaunch.h"
#include "menu/traced_message_box.h"
#include "platform/clock.h"
#include "platform/file_system_info.h"
#include "platform/headless/input_script.h"
#include "platform/message_box.h"
#include "platform/named_mutex.h"
#include "platform/quit_signal.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "platform/window_factory.h"
#include "platform/write_limit.h"

namespace fs = std::filesystem;

namespace {
int RunMenu(const MenuCommandLine& line, CTraceLog& trace);
int RunScreens(const MenuCommandLine& line, const fs::path& disc, CRegistry& registry, CNamedMutex& mutex,
               CTraceLog& trace);
}  // namespace

int main(int argc, char** argv) {
  // A copy or a record written past a file-size limit fails with a message instead of ending
  // the menu.
  FailWritesPastFileSizeLimit();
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
  // Declared here and not in RunMenu, so the exit line can still be written after the menu's lock,
  // window and boxes are gone.
  CTraceLog trace;
  // A trace that was asked for but cannot be opened ends the program before the menu starts.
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
  // Another menu can take the name between the test above and this call. A failed Create therefore
  // asks again: a held name means busy, and anything else means the lock itself is unusable, which
  // does not stop the menu.
  if (!mutex.Create(install::kMenuMutexName)) {
    if (CNamedMutex::IsHeld(install::kMenuMutexName)) {
      std::fprintf(stderr, "kagero_ex_menu: another install menu is running\n");
      return kMenuBusy;
    }
    // As the game does: a lock folder that cannot be used is no other program.
    std::fprintf(stderr, "kagero_ex_menu: the single-instance lock cannot be taken; going on\n");
  }
  // Without a disc folder on the command line, the folder of the running program is taken as the
  // disc.
  const fs::path disc = line.discDir.empty() ? ExecutablePath().parent_path() : fs::absolute(line.discDir);
  CRegistry registry(CRegistry::DefaultPath());
  // The screens build their own archive, message box and clock, so they branch off before those of
  // the other three modes are made.
  if (line.mode == MenuCommandLine::Mode::kScreens) return RunScreens(line, disc, registry, mutex, trace);

  CInstallDisc instDisc;
  CHeadlessMessageBox plainBox;
  CTracedMessageBox box(plainBox, trace);
  // The order of the two tests matters: Open has to run for install, uninstall and play alike,
  // while the message belongs to install alone. A failed open does not return here; the command
  // still runs with the disc as it is.
  if (!instDisc.Open(disc) && line.mode == MenuCommandLine::Mode::kInstall)
    box.Show("ERROR", SJ("アーカイブの読み込みに失敗しました"), MB_OK | MB_ICONERROR);
  CSteadyClock clock;
  CQuitSignal quit;
  MenuContext context{box, clock, registry, DefaultShortcutFolders(), &quit, &trace};
  switch (line.mode) {
    case MenuCommandLine::Mode::kInstall:
      return RunInstallCommand(line, instDisc, context);
    case MenuCommandLine::Mode::kUninstall:
      return RunUninstallCommand(line, instDisc, context);
    case MenuCommandLine::Mode::kPlay:
      return RunPlayCommand(line, instDisc, context, mutex);
    case MenuCommandLine::Mode::kScreens:
      break;
  }
  return kMenuUsage;
}

int RunScreens(const MenuCommandLine& line, const fs::path& disc, CRegistry& registry, CNamedMutex& mutex,
               CTraceLog& trace) {
  CSteadyClock steady;
  CVirtualClock virtualClock;
  // The cast gives both arms of the conditional a common type. The window options and the screens
  // then share this one clock.
  IClock& clock = line.headless ? static_cast<IClock&>(virtualClock) : steady;
  PlatformWindowOptions options;
  options.headless = line.headless;
  options.clock = &clock;
  options.inputScriptPath = line.inputPath;
  for (const std::string& shot : line.shots) {
    ShotRequest request;
    std::string why;
    if (!ParseShotArgument(shot, request, why)) {
      std::fprintf(stderr, "kagero_ex_menu: --shot: %s\n", why.c_str());
      return kMenuUsage;
    }
    options.shots.push_back(request);
  }
  // Not from the disc: a copy in a temporary folder runs the screens (headless runs stay).
  if (!line.headless && line.fromTemp.empty()) {
    // A process started with fromTemp set skips this branch, which keeps a copy from copying
    // itself again. This first process makes no window and ends with the result of the relaunch.
    std::unique_ptr<IMessageBox> startBox = CreatePlatformMessageBox(nullptr);
    std::vector<std::string> extra;
    // This process still has its own trace open, so the copy gets another file: "menu.log" becomes
    // "menu.log.copy". A frame count of 0 is not passed on.
    if (!line.tracePath.empty()) extra = {"--trace", line.tracePath + ".copy"};
    if (line.frames) extra.insert(extra.end(), {"--frames", std::to_string(line.frames)});
    return RelaunchFromTemp(disc, extra, mutex, *startBox) ? kMenuOk : kMenuFailed;
  }
  // Declared before the window, the box and the archive, so it is destroyed after them. The
  // archive may be opened from the temporary folder and must be finished with it first.
  CTempCopyCleanup cleanup(line.fromTemp);
  if (cleanup.active()) trace.Line("temp-copy", cleanup.folder().string());
  std::string error;
  std::unique_ptr<IPlatformWindow> window = CreatePlatformWindow(options, &error);
  if (!window) {
    std::fprintf(stderr, "kagero_ex_menu: %s\n", error.c_str());
    return kMenuUsage;
  }
  // The source keeps a plain pointer to the window. It has to be replaced before the window is
  // destroyed, because main still writes the exit line afterwards; the fixed number set after Run
  // does that.
  trace.SetFrameSource([w = window.get()] { return w->presenter().frameCount(); });
  std::unique_ptr<IMessageBox> platformBox = CreatePlatformMessageBox(window.get());
  CTracedMessageBox box(*platformBox, trace);
  CInstallDisc instDisc;
  // The copy reads the archive it brought along.
  const bool opened =
      cleanup.active() ? instDisc.Open(disc, cleanup.folder() / CInstallDisc::kArchiveName) : instDisc.Open(disc);
  // The message does not end the run: the screens still open, with an archive that could not be
  // read.
  if (!opened) box.Show("ERROR", SJ("アーカイブの読み込みに失敗しました"), MB_OK | MB_ICONERROR);
  CMenuScreens screens({*window, box, clock, registry, DefaultShortcutFolders(), mutex, &trace}, instDisc);
  const int status = screens.Run(line.frames);
  // The trace outlives the window: its last lines keep the last frame number.
  trace.SetFrameSource([frames = window->presenter().frameCount()] { return frames; });
  return status;
}

}  // namespace
