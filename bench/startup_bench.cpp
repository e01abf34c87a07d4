// Start-up: from exec to the first presented frame of the title (its fade starts from black),
// measured as a whole run of one frame (`--frames 1`: start-up, the first frame, then the normal
// end, which writes the player's files), headless and, when a display is there, in the window.
// Anchor: `kagero_ex_app --help`, the same program and libraries with no game. The game runs on
// a copy of the sample (`make sample`; KAGERO_SAMPLE_GAME names another game folder), with a
// lock folder of its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string g_app;
std::filesystem::path g_game;

// Runs the program with args, its output thrown away; its exit status, or -1.
int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(g_app.data());
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, g_app.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  if (Run(args) != 0) {  // also warms the page cache, as a second start finds it
    state.SkipWithError("the run failed (make sample; a display for the window)");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Run(args));
}

void BM_StartupHeadless(benchmark::State& state) {
  Measure(state, {"--headless", "--install-dir", g_game.string(), "--frames", "1", "--seed", "1"});
}
BENCHMARK(BM_StartupHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  Measure(state, {"--install-dir", g_game.string(), "--frames", "1", "--seed", "1"});
}
BENCHMARK(BM_StartupWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnchorHelp(benchmark::State& state) { Measure(state, {"--help"}); }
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
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(root, ec);
  return 0;
}
