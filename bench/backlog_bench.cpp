// The backlog as it fills up to full (99 pages kept of a 100-slot ring): adding a page, opening
// the backlog screen (its first frame drawn, then closed), one frame of the open screen, and a
// page turn at the oldest pages, where the screen shows as many pages as fit. Each at 6, 20, 50
// and 99 pages; the ring promises every one of them flat (nothing walks the stored pages, and
// the screen composes only what fits on it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/screens/history.h"
#include "game/script/backlog.h"
#include "game/script/message/message_layout.h"
#include "game/script/message/message_text.h"
#include "game/text/text_renderer.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

namespace {

// Three lines of text at the window's usual 26 characters a line.
const char* const kLines[] = {
    "「湊くん、こっちこっち！　ほら、あそこの橋の上から見ると、川の向こうまでずっと灯りが並んでいて、"
    "まるで夜空が二つあるみたいなんだよ。ね、きれいでしょう？」",
    "ひよりはそう言って、欄干から身を乗り出した。風が少し冷たい。夏の終わりの夜は、いつもこんなふうに"
    "静かで、どこか寂しい匂いがする。僕は黙ってその背中を見ていた。",
};

struct Fixture {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
  CTextRenderer renderer;
  CMathTables tables;  // the game's: its message text blends through them
  std::unique_ptr<CMessageText> text;
  std::unique_ptr<CBacklog> backlog = std::make_unique<CBacklog>();
  std::unique_ptr<MessageWindow> window = std::make_unique<MessageWindow>();
  std::vector<message_tables::Speaker> speakers =
      message_tables::ParseSpeakers(SJ("名前,予備1,予備2,予備3,X,Y,幅,高さ\r\nひより,0,0,0,0,36,200,36\r\n"));
  std::unique_ptr<CHistory> history;
  int page = 0;

  Fixture() {
    surfaces.SetFormatCode(kFormat8888);
    surfaces.CreateSurface(back, 800, 600);
    renderer.Init();
    text = std::make_unique<CMessageText>(renderer);
    tables.Build(800, 600);
    text->SetTables(&tables);
    ScreenParts parts{.loadSurface =
                          [this](CDirectDrawSurface& s, const std::string& name) {
                            surfaces.CreateSurface(s, name == "name_chip.bmp" ? 200 : 128,
                                                   name == "name_chip.bmp" ? 144 : 512);
                            s.Fill(90, 60, 120);
                            s.alphaMap().Fill(255);
                            return 1;
                          },
                      .target = [this]() -> CDirectDrawSurface& { return back; },
                      .createSurface = [this](CDirectDrawSurface& s, int w,
                                              int h) { return surfaces.CreateSurface(s, w, h) == 0 ? 1 : 0; },
                      .drawGame = [](CDirectDrawSurface& into) { into.Fill(120, 160, 200); }};
    history = std::make_unique<CHistory>(
        host, std::move(parts),
        HistoryParts{.backlog = backlog.get(),
                     .text = text.get(),
                     .speakers = [this]() -> const std::vector<message_tables::Speaker>& { return speakers; }});
  }
  // The next page of the story enters the backlog: the speakers take turns (one with a plate,
  // one drawn by name, the narration with none), every other page with a voice.
  void AddPage() {
    const int n = page++;
    window->Reset();
    message_layout::AppendText(*window, MessageTextState{}, SJ(kLines[n % 2]));
    window->SetSpeaker(n % 3 == 0 ? SJ("ひより") : n % 3 == 1 ? SJ("湊") : "");
    if (n % 2 == 0) backlog->Record(5, "v_hiyori_" + std::to_string(n) + ".ogg");
    backlog->AddPage(*window);
  }
  void Fill(int pages) {
    backlog->Clear();
    for (int i = 0; i < pages; ++i) AddPage();
  }
  void Frame() {
    tasks.RunPhase(CTask::kUpdatePhase);
    tasks.RunPhase(CTask::kDrawPhase);
    tasks.Sweep();
  }
  void Key(WPARAM key) { history->OnMessage(nullptr, WM_KEYDOWN, key, 0); }
  // The screen opened over a backlog of pages, its first frame drawn, scrolled to the oldest.
  bool OpenAtOldest(int pages) {
    Fill(pages);
    if (history->Open(nullptr, {}) != 1) return false;
    Frame();
    for (int i = 0; i < pages; ++i) Key(VK_PRIOR);
    return history->scroll() == 0;
  }
};

// range(0) pages kept. Below full the page added is taken out again (the backlog filled anew
// outside the timing), so every add finds the same count; at 99 the ring is full and every add
// replaces the oldest page, as in a long game.
void BM_BacklogAddPage(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  Fixture f;
  f.Fill(pages);
  for (auto _ : state) {
    if (f.backlog->count() != pages) f.Fill(pages);
    const auto start = std::chrono::steady_clock::now();
    f.AddPage();
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
// Fixed counts: below full each timed add costs as many untimed ones to fill the backlog again.
BENCHMARK(BM_BacklogAddPage)
    ->Arg(6)
    ->Arg(20)
    ->Arg(50)
    ->Arg(99)
    ->Iterations(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The backlog screen opened over the scene at the newest page, its first frame drawn, closed.
void BM_BacklogOpen(benchmark::State& state) {
  Fixture f;
  f.Fill(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (f.history->Open(nullptr, {}) != 1) {
      state.SkipWithError("the backlog screen did not open");
      break;
    }
    f.Frame();
    f.history->CloseNow();
    f.tasks.Sweep();
  }
}
BENCHMARK(BM_BacklogOpen)->Arg(6)->Arg(20)->Arg(50)->Arg(99)->Unit(benchmark::kMicrosecond);

// One frame of the open screen, scrolled to the oldest page (as many pages shown as fit).
void BM_BacklogFrame(benchmark::State& state) {
  Fixture f;
  if (!f.OpenAtOldest(static_cast<int>(state.range(0)))) state.SkipWithError("not open at the oldest page");
  for (auto _ : state) f.Frame();
  state.counters["shown"] = static_cast<double>(f.history->pageHeights().size());
}
BENCHMARK(BM_BacklogFrame)->Arg(6)->Arg(20)->Arg(50)->Arg(99)->Unit(benchmark::kMicrosecond);

// A page turn at the oldest pages (Page Up to the oldest, Down to the next): the screen's pages
// laid out again, then drawn.
void BM_BacklogPageTurn(benchmark::State& state) {
  Fixture f;
  if (!f.OpenAtOldest(static_cast<int>(state.range(0)))) state.SkipWithError("not open at the oldest page");
  bool back = false;
  for (auto _ : state) {
    f.Key(back ? VK_PRIOR : VK_DOWN);
    back = !back;
    f.Frame();
  }
  if (f.history->scroll() > 1) state.SkipWithError("not at the oldest pages");
  state.counters["shown"] = static_cast<double>(f.history->pageHeights().size());
}
BENCHMARK(BM_BacklogPageTurn)->Arg(6)->Arg(20)->Arg(50)->Arg(99)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
