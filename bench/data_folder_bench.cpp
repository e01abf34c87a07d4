// The author's data folder (--data-dir) against the archives, and live reload.
//   BM_PlayFromFolder / BM_AnchorPlayFromArchives: the whole sample play (the input of
//   sample_play.sh's grid, headless) from build/sample-stage against the same play from the
//   archives of build/sample-game: the ratio is the folder's cost (goal: at most 1.1).
//   Needs `make sample`; KAGERO_BUILD names another build folder.
//   BM_ReloadWork/100 KB and /1 MB: what a reload of a script of that size costs between two
//   frames (read and convert, the linter's syntax check, labels, the resume place); anchor:
//   reading the file. Counter "frames": frames from the write to the first frame that shows
//   the changed page (the page's picture replaced by the edit), in a running headless game.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/archive/archive_keys.h"
#include "engine/archive/data_folder.h"
#include "game/game_app.h"
#include "game/script/script_lint.h"
#include "game/script/script_parser.h"
#include "game/script/script_resume.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "tools/fixtures/image_files.h"

namespace fs = std::filesystem;

namespace {

fs::path BuildFolder() {
  const char* b = std::getenv("KAGERO_BUILD");
  return fs::absolute(b ? b : "build");
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// One headless play of the sample, from the archives or from the stage.
void Play(benchmark::State& state, bool fromFolder) {
  const fs::path build = BuildFolder();
  const fs::path game = build / "sample-game", stage = build / "sample-stage";
  if (!fs::exists(game / "msg.arc") || !fs::exists(stage / "msg")) {
    state.SkipWithError("no sample (make sample, or KAGERO_BUILD)");
    return;
  }
  const fs::path work = fs::temp_directory_path() / ("kagero-bench-play-" + std::to_string(getpid()));
  fs::create_directories(work / "runtime");
  fs::permissions(work / "runtime", fs::perms::owner_all);
  std::ostringstream input;
  input << "0 mouse 100 465\n";
  for (int i = 0; i < 130; ++i) input << 20 + 12 * i << " click left 100 465\n";
  Write(work / "input.txt", input.str());
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(work / "game");
    fs::create_directories(work / "game");
    fs::copy(game / "movie", work / "game" / "movie", fs::copy_options::recursive);
    if (!fromFolder)
      for (const char* n : CResourceManager::kDefaultArchiveNames) fs::copy(game / n, work / "game" / n);
    state.ResumeTiming();
    const std::string command =
        "XDG_RUNTIME_DIR='" + (work / "runtime").string() + "' '" + (build / "bin" / "kagero_ex_app").string() +
        "' --headless --install-dir '" + (work / "game").string() + "'" +
        (fromFolder ? " --data-dir '" + stage.string() + "'" : std::string()) + " --frames 1640 --seed 1 --input '" +
        (work / "input.txt").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) state.SkipWithError("the play failed");
  }
  fs::remove_all(work);
}

void BM_AnchorPlayFromArchives(benchmark::State& state) { Play(state, false); }
void BM_PlayFromFolder(benchmark::State& state) { Play(state, true); }
BENCHMARK(BM_AnchorPlayFromArchives)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlayFromFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

// A script of about `bytes` bytes (UTF-8): its first page shows picture, then pages follow.
std::string Script(size_t bytes, const char* picture) {
  std::string s =
      std::string("[開始]\n<ImageLoad 0,") + picture + ",0,0>\n<ImageVisible 0,ON>\n一ページ目。<KW>\n[後]\n";
  while (s.size() < bytes) s += "<WinClear>\n【ひより】\n「ここから先は、同じような頁が続いていく。」<KW>\n";
  return s;
}

std::string Bmp(uint32_t rgb) { return imagefiles::MakeSolidBmp(rgb); }

// Frames from the write (after frame 40) to the first frame showing picture b, in a running game.
int ReloadLatencyFrames(size_t bytes) {
  const fs::path root = fs::temp_directory_path() / ("kagero-bench-reload-" + std::to_string(getpid()));
  fs::remove_all(root);
  Write(root / "data" / "msg" / "main.txt", Script(bytes, "a.bmp"));
  Write(root / "data" / "gra" / "a.bmp", Bmp(0x204060));
  Write(root / "data" / "gra" / "b.bmp", Bmp(0xC08020));
  fs::create_directories(root / "install");
  fs::create_directories(root / "runtime");
  fs::permissions(root / "runtime", fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
  CVirtualClock clock;
  CHeadlessMessageBox box;
  box.SetEcho(false);
  CTraceLog trace;
  auto w = std::make_unique<CHeadlessWindow>(clock, std::vector<ScriptEvent>{}, std::vector<ShotRequest>{}, false);
  CHeadlessWindow* window = w.get();
  int shownAt = -1;
  window->presenter().afterFrame = [&](uint64_t frame) {
    if (frame == 40) {
      std::ofstream(root / "data" / "msg" / "main.txt", std::ios::binary | std::ios::trunc) << Script(bytes, "b.bmp");
    } else if (frame > 40 && shownAt < 0) {
      const PixelView v = window->presenter().screen();
      const uint8_t* p = v.pixels + 10 * v.pitch + 10 * 4;
      if ((uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]) == 0xC08020) shownAt = static_cast<int>(frame - 40);
    }
  };
  CGameApp::Settings settings;
  settings.installDir = (root / "install").string();
  settings.dataDir = (root / "data").string();
  settings.seed = 1;
  settings.seedGiven = true;
  settings.script = "main.txt";
  {
    CGameApp app(std::move(w), clock, box, trace, settings);
    app.SetFrameLimit(60);
    app.CheckSingleInstance();
    app.ReadInstallInfo();
    app.Run(800, 600, kSystemMemory, 0, 0);
  }
  fs::remove_all(root);
  return shownAt;
}

void BM_ReloadWork(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("kagero-bench-work-" + std::to_string(getpid()));
  Write(dir / "main.txt", Script(bytes, "a.bmp"));
  CDataFolder folder(dir, CArchiveKeySettings{}.libKeyText);
  folder.Rescan();
  CScriptParser parser;
  ScriptFile old;
  old.fileName = "main.txt";
  old.text = sjis::FromUtf8(Script(bytes, "a.bmp"));
  parser.BuildLabels(old);
  const int position = static_cast<int>(old.text.find("<KW>") + 4);
  int flip = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(dir / "main.txt", std::ios::binary | std::ios::trunc)
        << Script(bytes, ++flip % 2 ? "b.bmp" : "a.bmp");
    state.ResumeTiming();
    ScriptFile fresh;
    fresh.fileName = "main.txt";
    const arc::CArcEntry* e = folder.Find("main.txt");
    fresh.text.assign(e->unpacked, '\0');
    folder.Read("main.txt", fresh.text.data(), fresh.text.size());
    benchmark::DoNotOptimize(LintScripts({{"main.txt", fresh.text}}, ""));
    parser.BuildLabels(fresh);
    benchmark::DoNotOptimize(FindResumePosition(fresh, ResumePointOf(old, position, parser), parser));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.counters["frames"] = ReloadLatencyFrames(bytes);
  fs::remove_all(dir);
}
BENCHMARK(BM_ReloadWork)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_AnchorReadScriptFile(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  const fs::path path = fs::temp_directory_path() / ("kagero-bench-read-" + std::to_string(getpid()) + ".txt");
  Write(path, Script(bytes, "a.bmp"));
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  fs::remove(path);
}
BENCHMARK(BM_AnchorReadScriptFile)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
