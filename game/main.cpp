// Entry of the game program: the command line, the window (real or headless), the
// single-instance guard, the install information, then the application's run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "game/command_line.h"
#include "game/game_app.h"
#include "game/script/headless_scene_runner.h"
#include "game/script/headless_script_runner.h"
#include "platform/audio/audio_device_factory.h"
#include "platform/clock.h"
#include "platform/sjis.h"
#include "platform/window_factory.h"

int main(int argc, char** argv) {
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

  // Headless runs mix on the null device (and write the mix with --audio-out); with a window
  // the sound card is tried first. An output that cannot be written fails the run.
  AudioDeviceResult audio = CreateAudioDevice({args.headless, args.audioOut});
  if (!audio.device) {
    std::fprintf(stderr, "kagero_ex_app: %s\n", audio.error.c_str());
    return CQDKApp::kExitRunFailed;
  }
  // The script runners have no sound yet: their mix is an empty WAV.
  auto finishScriptAudio = [&audio](int status) {
    std::string why;
    if (!audio.device->Finish(&why)) {
      std::fprintf(stderr, "kagero_ex_app: %s\n", why.c_str());
      return status == CQDKApp::kExitOk ? static_cast<int>(CQDKApp::kExitRunFailed) : status;
    }
    return status;
  };

  // The script runner: one script from the archives, its trace on stdout (no main loop).
  // With --shot the pictures are live too and the chosen frames are written.
  if (!args.script.empty() && !args.shots.empty()) {
    CHeadlessSceneOptions options;
    options.installDir = args.installDir.empty() ? "." : args.installDir;
    options.script = args.script;
    options.shots = args.shots;
    if (args.frames > 0) options.maxFrames = static_cast<int>(std::min<uint64_t>(args.frames, INT32_MAX));
    return finishScriptAudio(RunSceneHeadless(options, std::cout, std::cerr));
  }
  if (!args.script.empty()) {
    CHeadlessScriptOptions options;
    options.installDir = args.installDir.empty() ? "." : args.installDir;
    options.script = args.script;
    if (args.frames > 0) options.maxFrames = static_cast<int>(std::min<uint64_t>(args.frames, INT32_MAX));
    return finishScriptAudio(RunScriptHeadless(options, std::cout, std::cerr));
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
  // Until the window exists, message boxes have no owner (and always go to stderr too).
  std::unique_ptr<IMessageBox> messageBox = CreatePlatformMessageBox(window.get());

  CGameApp::Settings settings;
  settings.installDir = args.installDir;
  settings.seed = args.seed;
  settings.seedGiven = args.seedGiven;
  CGameApp app(std::move(window), clock, *messageBox, trace, settings);
  app.SetAudioDevice(std::move(audio.device), audio.fallbackReason);
  app.SetFrameLimit(args.frames);
  app.SetTitle(SJ(CGameApp::kTitleUtf8));

  if (!app.CheckSingleInstance()) return CQDKApp::kExitStartFailed;
  if (!app.ReadInstallInfo()) return CQDKApp::kExitStartFailed;
  const int status = app.Run(800, 600, kSystemMemory, 0, 0);
  if (app.windowFailed() && !args.headless) {
    std::fprintf(stderr, "kagero_ex_app: no window could be opened; without a display, run with --headless\n");
  }
  return status;
}
