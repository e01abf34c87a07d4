// A message-window page: 400 distinct kanji at size 24, drawn one character per call as the
// message window does, in the smooth style into an 800 × 600 layer with alpha.
// Anchor: FreeType's own FT_Load_Char + FT_Render_Glyph (monochrome) of the same characters at
// the doubled size the smooth style rasterises at. With every character new, FreeType's time is
// a floor for a first-time page: report ours as a multiple of it (goal at most 1.2x).
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "game/text/text_renderer.h"
#include "platform/sjis.h"

namespace {

constexpr int kPageChars = 400;
constexpr int kSize = 24;

struct Page {
  std::vector<std::string> chars;  // Shift-JIS, one character each
  std::vector<char32_t> unicode;
};

char32_t FromUtf8One(const std::string& u) {
  const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(u[k])); };
  if (u.size() == 1) return b(0);
  if (u.size() == 2) return (b(0) & 31) << 6 | (b(1) & 63);
  return (b(0) & 15) << 12 | (b(1) & 63) << 6 | (b(2) & 63);
}

// 400 distinct characters: the first 400 kanji of JIS level 1 in Shift-JIS order (0x889F on),
// so a first-time page rasterises every one of them, as a page of a new scene does.
const Page& ThePage() {
  static Page page = [] {
    Page p;
    for (unsigned code = 0x889F; static_cast<int>(p.chars.size()) < kPageChars; ++code) {
      const unsigned lo = code & 0xFF;
      if (lo < 0x40 || lo == 0x7F || lo > 0xFC) continue;
      const std::string c = {static_cast<char>(code >> 8), static_cast<char>(lo)};
      std::string utf8;
      if (!sjis::TryToUtf8(c, utf8) || utf8.empty()) continue;
      p.chars.push_back(c);
      p.unicode.push_back(FromUtf8One(utf8));
    }
    return p;
  }();
  return page;
}

struct Layer {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(800 * 600 * 4);
  std::vector<uint8_t> alpha = std::vector<uint8_t>(800 * 600);
  PixelView View() { return PixelView{pixels.data(), 800 * 4, 800, 600, kFormat8888}; }
  GreyView Alpha() { return GreyView{alpha.data(), 800, 800, 600}; }
};

// vertical: the same page in columns from the right, in the vertical face (its vertical forms).
void DrawPage(CTextRenderer& r, Layer& layer, bool vertical = false) {
  const Page& page = ThePage();
  r.SetStyle(2);
  r.SetFaceName(SJ(vertical ? "@ＭＳ 明朝" : "ＭＳ 明朝"));
  r.SetWeight(10);
  r.SetAngle(vertical ? 270 : 0);  // degrees: the renderer holds tenths (2700)
  for (int i = 0; i < kPageChars; ++i) {
    r.SetColor(255, 255, 255);
    r.SetSize(kSize, kSize);
    if (vertical)
      r.SetPosition(760 - (i / 20) * (kSize + 14), 20 + (i % 20) * (kSize + 2));
    else
      r.SetPosition(20 + (i % 26) * (kSize + 2), 20 + (i / 26) * (kSize + 14));
    r.DrawText(layer.View(), layer.Alpha(), page.chars[i]);
  }
}

void BM_PageCached(benchmark::State& state) {
  CTextRenderer r;
  r.Init();
  Layer layer;
  DrawPage(r, layer);  // warm the cache
  for (auto _ : state) {
    DrawPage(r, layer);
    benchmark::DoNotOptimize(layer.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kPageChars);
}
BENCHMARK(BM_PageCached)->Unit(benchmark::kMillisecond);

void BM_PageFirstTime(benchmark::State& state) {
  CTextRenderer r;
  r.Init();
  Layer layer;
  for (auto _ : state) {
    r.ClearGlyphCache();
    DrawPage(r, layer);
    benchmark::DoNotOptimize(layer.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kPageChars);
}
BENCHMARK(BM_PageFirstTime)->Unit(benchmark::kMillisecond);

// The vertical page looks up each character's vertical form the first time it is drawn.
void BM_VerticalPageFirstTime(benchmark::State& state) {
  CTextRenderer r;
  r.Init();
  Layer layer;
  for (auto _ : state) {
    r.ClearGlyphCache();
    DrawPage(r, layer, true);
    benchmark::DoNotOptimize(layer.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kPageChars);
}
BENCHMARK(BM_VerticalPageFirstTime)->Unit(benchmark::kMillisecond);

// The anchor: rasterising the page's characters with FreeType alone.
void BM_FreeTypeAnchor(benchmark::State& state) {
  FcInit();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("IPAMincho"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  FcPatternGetString(match, FC_FILE, 0, &file);
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  if (!file || FT_New_Face(library, reinterpret_cast<const char*>(file), 0, &face) != 0) {
    state.SkipWithError("no IPAMincho");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, 2 * kSize);
  const Page& page = ThePage();
  for (auto _ : state) {
    for (char32_t c : page.unicode) {
      FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPageChars);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  FcPatternDestroy(match);
  FcPatternDestroy(pattern);
}
BENCHMARK(BM_FreeTypeAnchor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
