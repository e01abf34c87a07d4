// Start-up: from exec to the first presented frame of the title (its fade starts from black),
// headless and, when a display is there, in the window: the run (`--frames 1`) writes its trace
// into a pipe, line by line, and the clock stops at the first line of frame 1 (the frame limit
// is reached once frame 1 has been presented); the end of the run is not timed. Anchor:
// `kagero_ex_app --help`, the same program and libraries with no game, from exec to its exit.
// The game runs on a copy of the sample (`make sample`; KAGERO_SAMPLE_GAME names another game
// folder), with a lock folder of its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string g_app;
std::filesystem::path g_game;
std::filesystem::path g_pipe;

using Clock = std::chrono::steady_clock;

// Runs the program with args, its output thrown away; its exit status, or -1. With a pipe, the
// program's trace goes into it and firstFrame is the time from the spawn to the trace's first
// line of frame 1.
int Run(const std::vector<std::string>& args, double* firstFrame = nullptr) {
  std::vector<char*> argv;
  argv.push_back(g_app.data());
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const int spawned = posix_spawn(&pid, g_app.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  if (firstFrame) {
    *firstFrame = -1;
    const int fd = ::open(g_pipe.c_str(), O_RDONLY | O_CLOEXEC);  // once the program opens its trace
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<size_t>(n));
      if (*firstFrame < 0 && text.find("\n1 ") != std::string::npos)
        *firstFrame = std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (fd >= 0) ::close(fd);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The game's first frame, timed by its trace.
void MeasureFirstFrame(benchmark::State& state, std::vector<std::string> args) {
  args.insert(args.end(),
              {"--install-dir", g_game.string(), "--frames", "1", "--seed", "1", "--trace", g_pipe.string()});
  double seconds = 0;
  if (Run(args, &seconds) != 0 || seconds < 0) {  // also warms the page cache, as a second start finds it
    state.SkipWithError("the run failed (make sample; a display for the window)");
    return;
  }
  for (auto _ : state) {
    if (Run(args, &seconds) != 0 || seconds < 0) state.SkipWithError("a run failed");
    state.SetIterationTime(seconds);
  }
}

void BM_StartupHeadless(benchmark::State& state) { MeasureFirstFrame(state, {"--headless"}); }
BENCHMARK(BM_StartupHeadless)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StartupWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  MeasureFirstFrame(state, {});
}
BENCHMARK(BM_StartupWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_AnchorHelp(benchmark::State& state) {
  if (Run({"--help"}) != 0) {
    state.SkipWithError("--help failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Run({"--help"}));
}
BENCHMARK(BM_AnchorHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string self = argv[0], dir = self.substr(0, self.find_last_of('/') + 1);
  g_app = dir + "../bin/kagero_ex_app";
  const char* sample = std::getenv("KAGERO_SAMPLE_GAME");
  const std::filesystem::path source = sample ? sample : dir + "../sample-game";
  char work[] = "/tmp/kagero-startup-XXXXXX";
  if (!mkdtemp(work)) return 1;
  const std::filesystem::path root = work;
  g_game = root / "game";
  std::error_code ec;
  std::filesystem::create_directories(g_game, ec);
  for (const auto& entry : std::filesystem::directory_iterator(source, ec))
    if (entry.path().extension() == ".arc") std::filesystem::copy(entry.path(), g_game / entry.path().filename(), ec);
  const std::filesystem::path runtime = root / "runtime";
  std::filesystem::create_directories(runtime, ec);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ec);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);  // the single-instance lock of these runs alone
  g_pipe = root / "trace";
  if (::mkfifo(g_pipe.c_str(), 0600) != 0) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(root, ec);
  return 0;
}
