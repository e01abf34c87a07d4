#pragma once
// A game application on a headless window, an empty install folder and a private lock folder.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/game_app.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/headless/input_script.h"
#include "platform/message_box.h"
#include "support/temp_dir.h"

struct AppFixture {
  TempDir install;
  TempDir runtime;
  TempDir scratch;
  CVirtualClock clock;
  CHeadlessMessageBox box;
  CTraceLog trace;
  CHeadlessWindow* window = nullptr;
  CTask starter;  // NewGameAt's; before app, so it outlives the task list
  std::unique_ptr<CGameApp> app;

  explicit AppFixture(const char* script = "", std::vector<ShotRequest> shots = {}) {
    // Each test its own lock folder, so tests running side by side never see each other.
    setenv("XDG_RUNTIME_DIR", runtime.str().c_str(), 1);
    box.SetEcho(false);
    std::string error;
    EXPECT_TRUE(trace.Open(tracePath(), &error)) << error;
    std::vector<ScriptEvent> events;
    EXPECT_TRUE(ParseInputScript(script, "test", events, error)) << error;
    auto w = std::make_unique<CHeadlessWindow>(clock, std::move(events), std::move(shots), false);
    window = w.get();
    CGameApp::Settings settings;
    settings.installDir = install.str();
    settings.seed = 7;
    settings.seedGiven = true;
    app = std::make_unique<CGameApp>(std::move(w), clock, box, trace, settings);
    app->SetTitle("test");
  }

  std::string tracePath() const { return (scratch.path() / "trace.txt").string(); }
  std::string Trace() const {
    std::ifstream in(tracePath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The install folder and the game main's state, as start-up makes them (without a run).
  void Prepare() {
    EXPECT_EQ(app->ReadInstallInfo(), 1);
    app->gameMain().Prepare();
  }
  // At the update of frame `frame`, what the title's new game does: the title closes and a new
  // game starts at main.txt (an install folder without the title's pictures has no menu).
  void NewGameAt(uint64_t frame) {
    starter.SetPhaseHandler(CTask::kUpdatePhase, [this, frame] {
      if (window->presenter().frameCount() != frame) return;
      app->title().CloseNow();
      app->gameMain().StartNewGame("main.txt");
    });
    app->tasks().Insert(&starter, 0x80000000);
  }
  // Runs the game for at most `frames` frames; returns the exit status.
  int Run(uint64_t frames) {
    app->SetFrameLimit(frames);
    EXPECT_EQ(app->CheckSingleInstance(), 1);
    EXPECT_EQ(app->ReadInstallInfo(), 1);
    return app->Run(800, 600, kSystemMemory, 0, 0);
  }
};
