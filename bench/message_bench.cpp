// One frame of a full message window: 399 revealed cells (16 lines) blended from the window's
// 800 × 600 text layer onto the scene, as CDrawMessage does every frame. Anchor: memcpy of the
// same cell rectangles row by row (the least any per-frame copy could cost).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/tables/math_tables.h"
#include "game/script/message/message_layer.h"
#include "game/script/message/message_layout.h"
#include "game/script/message/message_text.h"
#include "game/text/text_renderer.h"
#include "platform/sjis.h"

namespace {

struct Fixture {
  CTextRenderer renderer;
  std::unique_ptr<CMessageText> text;
  std::unique_ptr<MessageWindow> window = std::make_unique<MessageWindow>();
  CMessageLayer layer, scene;
  CMathTables tables;

  Fixture(int format, bool engineBlend) {
    renderer.Init();
    text = std::make_unique<CMessageText>(renderer);
    tables.Build(800, 600);
    if (engineBlend) text->SetTables(&tables);
    window->Reset();
    text->state().charsPerLine = 24;
    std::string page;
    for (int i = 0; i < 384; ++i) page += "\x88\x9F";  // 亜: 16 lines of 24, and 15 breaks
    text->AppendText(*window, page);
    layer.Create(800, 600, format);
    scene.Create(800, 600, format);
    text->StartDisplay(*window, layer.View(), layer.Alpha(), 0);
    text->CompleteDisplay(*window);
  }
};

// range(1): 1 through the engine's vector blend, 0 the plain loop.
void BM_WindowFrame(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    f.text->DrawWindowText(*f.window, f.scene.View(), 0, 0, f.layer.View(), f.layer.Alpha(), 255, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * f.window->count);
}
BENCHMARK(BM_WindowFrame)
    ->Args({8888, 1})
    ->Args({8888, 0})
    ->Args({565, 1})
    ->Args({565, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_MemcpyAnchor(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)), false);
  const PixelView src = f.layer.View(), dst = f.scene.View();
  const int bytes = BytesPerPixel(src.formatCode);
  static CellPlace places[MessageWindow::kMaxCells];
  for (auto _ : state) {
    message_layout::PlaceAll(*f.window, f.text->state(), places);
    for (int i = 0; i < f.window->count; ++i) {
      const CharCell& c = f.window->cells[i];
      if (c.IsBreak()) continue;
      const CellPlace p = places[i];
      for (int row = 0; row < c.size + 2; ++row)
        std::memcpy(dst.row(p.y + row) + p.x * bytes, src.row(p.y + row) + p.x * bytes,
                    static_cast<size_t>(c.size + 2) * bytes);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * f.window->count);
}
BENCHMARK(BM_MemcpyAnchor)->Arg(8888)->Arg(565)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
