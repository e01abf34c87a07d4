// Entry of the game program: the command line, the window (real or headless), the
// single-instance guard, the install information, then the application's run, at its title
// or (--script) at a script of its own.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "game/command_line.h"
#include "game/debug/launch_settings.h"
#include "game/game_app.h"
#include "platform/clock.h"
#include "platform/heap_settings.h"
#include "platform/input_recorder.h"
#include "platform/sjis.h"
#include "platform/window_factory.h"
#include "platform/write_limit.h"

namespace {
// The comment lines at the head of a recorded input file: what made it and how to replay it.
std::string RecordHeader(const CommandLine& args) {
  std::string start = args.script.empty() ? std::string() : " --script " + args.script;
  if (!args.script.empty() && args.choose >= 0) start += " --choose " + std::to_string(args.choose);
  return std::string("kagero_ex_app ") + KAGERO_VERSION + ", input recorded from a " +
         (args.headless ? "headless" : "window") + " run\n" + "seed " + std::to_string(args.seed) + ", start " +
         (args.script.empty() ? std::string("at the title") : "with" + start) + "\n" +
         "replay: kagero_ex_app --headless --input THIS_FILE --seed " + std::to_string(args.seed) + start +
         (args.frames ? " --frames " + std::to_string(args.frames) : std::string());
}
}  // namespace

int main(int argc, char** argv) {
  // Before anything is written or allocated: a write past a file-size limit fails (and is
  // reported) instead of ending the game, and large blocks go back to the system when freed.
  FailWritesPastFileSizeLimit();
  KeepLargeBlocksInOwnPages();
  CommandLine args;
  std::string error;
  if (!ParseCommandLine(argc, argv, args, error)) {
    std::fprintf(stderr, "kagero_ex_app: %s\n%s", error.c_str(), CommandLineUsage());
    return CQDKApp::kExitUsage;
  }
  if (args.help) {
    std::fputs(CommandLineUsage(), stdout);
    return CQDKApp::kExitOk;
  }
  if (args.version) {
    std::printf("kagero_ex_app %s\n", KAGERO_VERSION);
    return CQDKApp::kExitOk;
  }

  // A mistyped folder is refused before anything (trace, lock, "sys/") is made. Beside a data
  // folder the install folder needs no archives.
  const bool foldersGood =
      (args.dataDir.empty() || CheckDataFolder(args.dataDir, error)) &&
      (args.installDir.empty() || (args.dataDir.empty() ? CheckInstallFolder(args.installDir, error)
                                                        : CheckFolderExists("--install-dir", args.installDir, error)));
  if (!foldersGood) {
    std::fprintf(stderr, "kagero_ex_app: %s\n", error.c_str());
    return CQDKApp::kExitStartFailed;
  }

  // The launch settings: the record beside the registry store, changed first by --debug-settings.
  const std::filesystem::path launchPath = LaunchSettingsPath();
  LaunchSettings launch;
  if (!ReadLaunchSettings(launchPath, launch, error)) std::fprintf(stderr, "kagero_ex_app: %s\n", error.c_str());
  for (const std::string& change : args.debugSettings) LaunchSettings::ApplyArgument(change, launch, error);
  // A data reset is done once: the record forgets it as this start takes it.
  const bool resetSystemData = launch.dataReset;
  if (!args.debugSettings.empty() || resetSystemData) {
    LaunchSettings stored = launch;
    stored.dataReset = false;
    if (!WriteLaunchSettings(launchPath, stored, error)) {
      std::fprintf(stderr, "kagero_ex_app: %s\n", error.c_str());
      return CQDKApp::kExitStartFailed;
    }
  }

  // A headless run keeps its own time: it moves only as the frame pacer sleeps.
  CSteadyClock steadyClock;
  CVirtualClock virtualClock;
  IClock& clock = args.headless ? static_cast<IClock&>(virtualClock) : steadyClock;

  CTraceLog trace;
  if (!args.tracePath.empty() && !trace.Open(args.tracePath, &error)) {
    std::fprintf(stderr, "kagero_ex_app: %s\n", error.c_str());
    return CQDKApp::kExitUsage;
  }

  PlatformWindowOptions options;
  options.headless = args.headless;
  options.clock = &clock;
  options.inputScriptPath = args.inputPath;
  options.shots = args.shots;
  std::unique_ptr<IPlatformWindow> window = CreatePlatformWindow(options, &error);
  if (!window) {
    std::fprintf(stderr, "kagero_ex_app: %s\n", error.c_str());
    return CQDKApp::kExitUsage;
  }
  // A recorded run names its seed, so a replay can give it: without --seed it is drawn here.
  CInputRecorder recorder;
  if (!args.recordPath.empty()) {
    if (!args.seedGiven) args.seed = clock.NowMs(), args.seedGiven = true;
    IPresenter& presenter = window->presenter();
    if (!recorder.Open(
            args.recordPath, RecordHeader(args), [&presenter] { return presenter.frameCount(); }, error)) {
      std::fprintf(stderr, "kagero_ex_app: %s\n", error.c_str());
      return CQDKApp::kExitUsage;
    }
    window->events().SetRecorder(&recorder);
  }
  // Until the window exists, message boxes have no owner (and always go to stderr too).
  std::unique_ptr<IMessageBox> messageBox = CreatePlatformMessageBox(window.get());

  CGameApp::Settings settings;
  settings.installDir = args.installDir;
  settings.dataDir = args.dataDir;
  settings.seed = args.seed;
  settings.seedGiven = args.seedGiven;
  for (const CommandLine::ViewerDump& dump : args.viewerDumps) settings.viewerDumps.push_back({dump.frame, dump.path});
  std::sort(settings.viewerDumps.begin(), settings.viewerDumps.end(),
            [](const auto& a, const auto& b) { return a.frame < b.frame; });
  settings.showTaskViewer = launch.debugWindow;
  settings.errorDialog = launch.errorDialog;
  settings.resetSystemData = resetSystemData;
  settings.speakAloud = !args.headless;
  if (!args.script.empty()) {
    settings.script = args.script;
    for (const ShotRequest& shot : args.shots) settings.lastShotFrame = std::max(settings.lastShotFrame, shot.frame);
    for (const auto& dump : settings.viewerDumps) settings.lastShotFrame = std::max(settings.lastShotFrame, dump.frame);
    settings.answerClickWaits = args.inputPath.empty();
    settings.chooseSlot = args.choose;
    // Without a trace file, what the script does goes to standard output, as the trace has it.
    if (args.tracePath.empty()) {
      settings.scriptEcho = [](std::string_view lineSjis) { std::cout << sjis::ToUtf8(lineSjis) << '\n'; };
    }
  }
  CGameApp app(std::move(window), clock, *messageBox, trace, settings);
  // Headless runs mix on the null device (and write the mix with --audio-out); with a window
  // the sound card is opened in the background once the window stands (the first frame does
  // not wait for it), a card with no output taking its place when it cannot be opened.
  app.SetAudioOptions({args.headless, args.audioOut, !args.headless});
  app.SetFrameLimit(args.frames);
  app.SetTitle(SJ(CGameApp::kTitleUtf8));

  if (!app.CheckSingleInstance()) return CQDKApp::kExitStartFailed;
  if (!app.ReadInstallInfo()) return CQDKApp::kExitStartFailed;
  const int status = app.Run(800, 600, kSystemMemory, 0, 0);
  recorder.Comment("the run ended after frame " + std::to_string(app.framesPresented()) + " with status " +
                   std::to_string(status));
  return status;
}
