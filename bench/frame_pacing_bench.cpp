// Frame pacing on the real clock: how far each frame period strays from the pacer's
// 33/34 ms pattern (p50 and p99 over 600 frames), and the CPU a static page costs, for the
// game's own loop (the application with its presenter on a window that shows nothing new)
// beside the anchor, a bare loop of sleep_for(33 ms).
//
// The still story page: a small game (a background, the message window with its frame, a
// speaker's plate and a line of text) waits for a click with only the click-wait icon
// blinking; cpu_percent is the CPU of one core it takes per second once the page is still,
// beside the title's menu of the same program (an install folder without pictures: black), and
// a choice left on screen under a translucent system-button bar. Headless always; in an SDL
// window too when a display is there (run under `xvfb-run -a` for one), else those cases skip.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/game_app.h"
#include "game/input_codes.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/window_factory.h"
#include "tools/fixtures/still_page_game.h"

namespace {

constexpr int kFrames = 600;
using Clock = std::chrono::steady_clock;

// A scratch folder for one run.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kagero_bench_XXXXXX").string();
    path = mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
  }
  ~ScratchDir() {
    std::error_code ec;
    if (path != "/tmp") std::filesystem::remove_all(path, ec);
  }
  const std::string& str() const { return path; }
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figures {
  double p50 = 0, p99 = 0, cpuPercent = 0;
};

// Deviations (ms) of the periods from the expected lengths.
Figures Measure(const std::vector<Clock::time_point>& starts, const std::vector<double>& expected, double cpu,
                double wall) {
  std::vector<double> deviation;
  for (size_t i = 1; i < starts.size(); ++i) {
    const double period = std::chrono::duration<double, std::milli>(starts[i] - starts[i - 1]).count();
    deviation.push_back(std::fabs(period - expected[i - 1]));
  }
  std::sort(deviation.begin(), deviation.end());
  Figures f;
  f.p50 = deviation[deviation.size() / 2];
  f.p99 = deviation[std::min(deviation.size() - 1, deviation.size() * 99 / 100)];
  f.cpuPercent = 100.0 * cpu / wall;
  return f;
}

void Report(benchmark::State& state, const Figures& f) {
  state.counters["p50_dev_ms"] = f.p50;
  state.counters["p99_dev_ms"] = f.p99;
  state.counters["cpu_percent"] = f.cpuPercent;
}

void BM_AnchorSleepLoop(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Clock::time_point> starts;
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      starts.push_back(Clock::now());
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    Report(state, Measure(starts, std::vector<double>(kFrames, 33.0), CpuSeconds() - cpu0, wall));
  }
}

void BM_GameLoopStaticPage(benchmark::State& state) {
  for (auto _ : state) {
    ScratchDir install, runtime;
    setenv("XDG_RUNTIME_DIR", runtime.str().c_str(), 1);
    CSteadyClock clock;
    CHeadlessMessageBox box;
    box.SetEcho(false);
    CTraceLog trace;
    auto window =
        std::make_unique<CHeadlessWindow>(clock, std::vector<ScriptEvent>{}, std::vector<ShotRequest>{}, false);
    CGameApp::Settings settings;
    settings.installDir = install.str();
    CGameApp app(std::move(window), clock, box, trace, settings);
    app.SetFrameLimit(kFrames);
    // A task at the screens' priority notes when each frame's update starts.
    std::vector<Clock::time_point> starts;
    CTask probe;
    probe.SetPhaseHandler(CTask::kUpdatePhase, [&] { starts.push_back(Clock::now()); });
    app.tasks().Insert(&probe, 0x80000000);
    app.CheckSingleInstance();
    app.ReadInstallInfo();
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    app.Run(800, 600, kSystemMemory, 0, 0);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    // The pacer's pattern: 33, 33, 33, 34, then 33, 33, 34 ms.
    std::vector<double> expected;
    uint32_t fraction = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
      fraction = (fraction & 0xFFFF) + 65536000u / 30;
      expected.push_back(fraction >> 16);
    }
    Report(state, Measure(starts, expected, CpuSeconds() - cpu0, wall));
  }
}

struct StillRun {
  double cpuPercent = 0;
  bool ran = false;
  std::string error;
};

// What RunStill shows: the title's menu, the still story page, or a choice that stays on
// screen under the system buttons' bar (both drawn again every frame over what they cover).
enum StillScreen : int { kTitleMenu = 0, kStoryPage = 1, kChoicePage = 2 };

// kFrames frames of the program on the window; the CPU is taken from frame `from` on (the
// page is still by then). A game page: at frame 2 the game starts as the title's new game
// starts it (the choice page is reached by four decides, the last at frame 70); the title's
// menu shows from frame 102, after its start-up sequence.
StillRun RunStill(bool headless, int screen, int from) {
  StillRun out;
  ScratchDir install, runtime;
  setenv("XDG_RUNTIME_DIR", runtime.str().c_str(), 1);
  const bool game = screen != kTitleMenu;
  if (screen == kStoryPage) still_page_game::Write(install.str());
  if (screen == kChoicePage) still_page_game::WriteChoicePage(install.str());
  CSteadyClock clock;
  CTraceLog trace;
  if (const char* path = std::getenv("KAGERO_BENCH_TRACE")) trace.Open(path, nullptr);  // to see what ran
  std::string error;
  std::unique_ptr<IPlatformWindow> window;
  if (headless) {
    window = std::make_unique<CHeadlessWindow>(clock, std::vector<ScriptEvent>{}, std::vector<ShotRequest>{}, false);
  } else {
    PlatformWindowOptions options;
    {
      std::unique_ptr<IPlatformWindow> probe = CreatePlatformWindow(options, &error);
      if (!probe || !probe->Create("bench", 800, 600)) {
        out.error = "no display: " + (probe ? probe->error() : error);
        return out;
      }
    }
    window = CreatePlatformWindow(options, &error);
  }
  std::unique_ptr<IMessageBox> box = CreatePlatformMessageBox(headless ? nullptr : window.get());
  if (headless) {
    auto headlessBox = std::make_unique<CHeadlessMessageBox>();
    headlessBox->SetEcho(false);
    box = std::move(headlessBox);
  }
  CGameApp::Settings settings;
  settings.installDir = install.str();
  CGameApp app(std::move(window), clock, *box, trace, settings);
  app.SetFrameLimit(kFrames);
  double cpu0 = 0;
  Clock::time_point t0;
  int frame = 0;
  CTask probe;
  probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    ++frame;
    if (game && frame == 2) {
      // What the title's new game does (this folder has no button table to click).
      app.title().CloseNow();
      app.gameMain().StartNewGame("main.txt");
    }
    if (screen == kChoicePage && frame >= 40 && frame <= 70 && frame % 10 == 0) app.DoAction(kActionDecide, 0);
    if (frame == from) cpu0 = CpuSeconds(), t0 = Clock::now();
  });
  app.tasks().Insert(&probe, 0x80000000);
  app.CheckSingleInstance();
  app.ReadInstallInfo();
  app.Run(800, 600, kSystemMemory, 0, 0);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  out.cpuPercent = 100.0 * (CpuSeconds() - cpu0) / wall;
  out.ran = frame > from;
  return out;
}

// range(0): a StillScreen; range(1): 1 headless, 0 a window.
void BM_StillPageCpu(benchmark::State& state) {
  for (auto _ : state) {
    const StillRun r = RunStill(state.range(1) != 0, static_cast<int>(state.range(0)), 120);
    if (!r.error.empty()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    if (!r.ran) {
      state.SkipWithError("the run ended early");
      return;
    }
    state.counters["cpu_percent"] = r.cpuPercent;
  }
}

}  // namespace

BENCHMARK(BM_AnchorSleepLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameLoopStaticPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillPageCpu)
    ->ArgNames({"story", "headless"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
