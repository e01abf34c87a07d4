#include "game/text/text_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/log/engine_log.h"
#include "platform/sjis.h"

namespace {

// A target surface with a guard band of known bytes on every side, so that a write outside the
// view shows.
struct TestSurface {
  static constexpr int kGuard = 64;
  static constexpr uint8_t kFill = 0xA5;
  int width, height, format, bytes;
  std::vector<uint8_t> pixels, alpha;

  TestSurface(int w, int h, int fmt)
      : width(w), height(h), format(fmt), bytes(fmt == kFormatNone ? 3 : BytesPerPixel(fmt)) {
    pixels.assign(static_cast<size_t>(Pitch()) * (h + 2 * kGuard), kFill);
    alpha.assign(static_cast<size_t>(AlphaPitch()) * (h + 2 * kGuard), kFill);
    for (int y = 0; y < h; ++y) {
      std::fill_n(Pixel(0, y), w * bytes, 0);
      std::fill_n(AlphaAt(0, y), w, 0);
    }
  }
  int Pitch() const { return (width + 2 * kGuard) * bytes; }
  int AlphaPitch() const { return width + 2 * kGuard; }
  uint8_t* Pixel(int x, int y) {
    return pixels.data() + static_cast<size_t>(y + kGuard) * Pitch() + (x + kGuard) * bytes;
  }
  uint8_t* AlphaAt(int x, int y) { return alpha.data() + static_cast<size_t>(y + kGuard) * AlphaPitch() + x + kGuard; }
  PixelView View() { return PixelView{Pixel(0, 0), Pitch(), width, height, format}; }
  GreyView Alpha() { return GreyView{AlphaAt(0, 0), AlphaPitch(), width, height}; }
  uint32_t Value(int x, int y) {
    uint8_t* p = Pixel(x, y);
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
  }
  int A(int x, int y) { return *AlphaAt(x, y); }
  // Pixels outside the view that are not the fill byte.
  int GuardDamage() {
    int damage = 0;
    for (int y = -kGuard; y < height + kGuard; ++y)
      for (int x = -kGuard; x < width + kGuard; ++x) {
        if (x >= 0 && y >= 0 && x < width && y < height) continue;
        for (int i = 0; i < bytes; ++i) damage += Pixel(x, y)[i] != kFill;
        damage += *AlphaAt(x, y) != kFill;
      }
    return damage;
  }
  int Touched() {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += Value(x, y) != 0 || A(x, y) != 0;
    return n;
  }
  bool SameAs(TestSurface& o) { return pixels == o.pixels && alpha == o.alpha; }
};

class TextRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    renderer = new CTextRenderer;
    ASSERT_TRUE(renderer->Init());
  }
  static void TearDownTestSuite() {
    delete renderer;
    renderer = nullptr;
  }
  void SetUp() override {
    CTextRenderer& r = *renderer;
    r.SetFaceName(SJ("ＭＳ ゴシック"));
    r.SetWeight(4);
    r.SetAngle(0);
    r.SetColor(255, 255, 255);
    r.SetStyle(0);
    r.SetSize(24, 24);
    r.SetPosition(0, 0);
  }
  bool Draw(TestSurface& s, const std::string& text, int x, int y) {
    renderer->SetPosition(x, y);
    return renderer->DrawText(s.View(), s.Alpha(), text);
  }
  bool DrawOpaque(TestSurface& s, const std::string& text, int x, int y) {
    renderer->SetPosition(x, y);
    return renderer->DrawTextOpaque(s.View(), text);
  }
  static CTextRenderer* renderer;
};
CTextRenderer* TextRendererTest::renderer = nullptr;

const std::string kSquare = SJ("■");

TEST_F(TextRendererTest, InitListsIpaFontsWithVerticalTwins) {
  const auto& fonts = renderer->FontList();
  const auto& vertical = renderer->VerticalFontList();
  ASSERT_EQ(fonts.size(), vertical.size());
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "IPAMincho"), fonts.end());
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "IPAGothic"), fonts.end());
  for (size_t i = 0; i < fonts.size(); ++i) EXPECT_EQ(vertical[i], "@" + fonts[i]);
  CTextRenderer fresh;
  fresh.Init();
  EXPECT_EQ(fresh.faceName(), SJ("ＭＳ 明朝"));
  EXPECT_EQ(fresh.weight(), 400);
  EXPECT_EQ(fresh.charWidth(), 20);
  EXPECT_EQ(fresh.height(), 20);
  EXPECT_EQ(fresh.red() + fresh.green() + fresh.blue(), 3 * 255);
}

TEST_F(TextRendererTest, SettersClampAndStyleRejectsUnknownValues) {
  CTextRenderer& r = *renderer;
  r.SetColor(-5, 300, 128);
  EXPECT_EQ(r.red(), 0);
  EXPECT_EQ(r.green(), 255);
  EXPECT_EQ(r.blue(), 128);
  r.SetSize(-1, -2);
  EXPECT_EQ(r.charWidth(), 0);
  EXPECT_EQ(r.height(), 0);
  r.SetWeight(11);
  EXPECT_EQ(r.weight(), 1000);
  r.SetWeight(-3);
  EXPECT_EQ(r.weight(), 0);
  r.SetAngle(270);
  EXPECT_EQ(r.angle(), 2700);
  EXPECT_TRUE(r.SetStyle(5));
  EXPECT_FALSE(r.SetStyle(6));
  EXPECT_FALSE(r.SetStyle(-1));
  EXPECT_EQ(r.style(), 5);
  r.SetFaceName(std::string(40, 'F'));
  EXPECT_EQ(r.faceName().size(), 31u);
  r.SetFaceName(std::string(30, 'F') + SJ("明"));  // never cut inside a character
  EXPECT_EQ(r.faceName().size(), 30u);
}

// Drawing the glyph after a prefix at x equals drawing the prefix at x, then the glyph alone at
// x + the prefix's advance.
TEST_F(TextRendererTest, CharactersAdvanceOnTheCellGrid) {
  struct Case {
    std::string prefix;
    int advance;
  } cases[] = {
      {SJ("　"), 21},    // a two-byte character: char width
      {" ", 10},         // a one-byte character: half of it, rounded down
      {"  ", 20},        // two of them
      {SJ("ｱ"), 10},     // half-width katakana is one byte
      {"\x85\x40", 21},  // a pair that does not convert: a blank full-width cell
      {"\x80", 10},      // a single byte that does not convert: a blank half cell
  };
  renderer->SetSize(21, 24);
  for (const Case& c : cases) {
    TestSurface a(160, 40, kFormat8888), b(160, 40, kFormat8888);
    ASSERT_TRUE(Draw(a, c.prefix + kSquare, 5, 5));
    ASSERT_TRUE(Draw(b, c.prefix, 5, 5));
    ASSERT_TRUE(Draw(b, kSquare, 5 + c.advance, 5));
    EXPECT_GT(b.Touched(), 100);
    EXPECT_TRUE(a.SameAs(b)) << "prefix of " << c.prefix.size() << " bytes";
  }
  // A lead byte at the very end draws nothing and reads nothing past the string.
  TestSurface s(160, 40, kFormat8888);
  EXPECT_TRUE(Draw(s, std::string("\x82"), 5, 5));
  EXPECT_EQ(s.Touched(), 0);
}

TEST_F(TextRendererTest, PlainColourLandsInEveryFormat) {
  struct Case {
    int format;
    uint32_t expected;
  } cases[] = {
      {kFormat8888, 0x00C86432},
      {kFormat888, 0xC86432},
      {kFormatNone, 0xC86432},
      {kFormat565, (200u >> 3) << 11 | (100u >> 2) << 5 | 50u >> 3},
      {kFormat555, (200u >> 3) << 10 | (100u >> 3) << 5 | 50u >> 3},
  };
  renderer->SetColor(200, 100, 50);
  for (const Case& c : cases) {
    TestSurface s(64, 40, c.format);
    ASSERT_TRUE(Draw(s, kSquare, 4, 4));
    EXPECT_EQ(s.Value(4 + 12, 4 + 12), c.expected) << c.format;
    EXPECT_EQ(s.A(4 + 12, 4 + 12), 255);
    EXPECT_EQ(s.Value(60, 36), 0u);
    EXPECT_EQ(s.A(60, 36), 0);
    if (c.format == kFormat8888) {
      EXPECT_EQ(s.Pixel(16, 16)[3], 0) << "top byte written as 0";
    }
    TestSurface o(64, 40, c.format);
    ASSERT_TRUE(DrawOpaque(o, kSquare, 4, 4));
    EXPECT_EQ(o.Value(16, 16), c.expected);
    EXPECT_EQ(o.A(16, 16), 0) << "the opaque form leaves alpha alone";
  }
}

TEST_F(TextRendererTest, SmoothStyleComposesOverTheAlphaPlane) {
  renderer->SetStyle(2);
  renderer->SetColor(255, 0, 0);
  TestSurface clear(64, 40, kFormat8888);
  ASSERT_TRUE(Draw(clear, kSquare, 4, 4));
  EXPECT_EQ(clear.Value(16, 16), 0xFF0000u);
  EXPECT_EQ(clear.A(16, 16), 255);
  // Onto alpha 0 every touched pixel keeps exactly the text colour; the edge is partly covered.
  int partial = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      if (clear.A(x, y) == 0) continue;
      EXPECT_EQ(clear.Value(x, y), 0xFF0000u);
      partial += clear.A(x, y) < 255;
    }
  EXPECT_GT(partial, 0);
  // Onto an opaque black area alpha stays 255 and edge colours are mixed by coverage.
  TestSurface solid(64, 40, kFormat8888);
  for (int y = 0; y < 40; ++y) std::fill_n(solid.AlphaAt(0, y), 64, 255);
  ASSERT_TRUE(Draw(solid, kSquare, 4, 4));
  int mixed = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      EXPECT_EQ(solid.A(x, y), 255);
      uint32_t red = solid.Value(x, y) >> 16;
      mixed += red > 0 && red < 255;
    }
  EXPECT_EQ(mixed, partial);
}

// The outline grey shows in the green channel of a pure red glyph.
int GreyPixels(TestSurface& s) {
  int n = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) n += (s.Value(x, y) >> 8 & 0xFF) > 0;
  return n;
}

TEST_F(TextRendererTest, OutlinedStylesRingTheGlyph) {
  renderer->SetColor(255, 0, 0);
  for (int style : {3, 4}) {
    renderer->SetStyle(style);
    TestSurface s(64, 40, kFormat8888);
    ASSERT_TRUE(Draw(s, kSquare, 4, 4));
    EXPECT_EQ(s.Value(16, 16), 0xFF0000u) << style;
    EXPECT_EQ(s.A(16, 16), 255);
    EXPECT_GT(GreyPixels(s), 20) << style;
    // Along the middle row, the left edge of the square goes grey-ish before it turns red.
    int x = 0;
    while (x < 64 && s.A(x, 16) == 0) ++x;
    ASSERT_LT(x, 16);
    // Style 4's rim lies two samples out, so its edge always mixes black and grey; style 3's
    // one-sample ring shows only where the 2 × 2 blocks fall across it.
    if (style == 4) {
      EXPECT_GT(s.Value(x, 16) >> 8 & 0xFF, 0u) << "first touched pixel carries grey";
    }
    for (int k = 0; k < x; ++k) EXPECT_EQ(s.A(k, 16), 0);
  }
  // Style 4 composes: its rim is partly transparent.
  renderer->SetStyle(4);
  TestSurface s(64, 40, kFormat8888);
  ASSERT_TRUE(Draw(s, kSquare, 4, 4));
  int partial = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) partial += s.A(x, y) > 0 && s.A(x, y) < 255;
  EXPECT_GT(partial, 0);
}

TEST_F(TextRendererTest, OutlineGreyDependsOnTheFormat) {
  // Black text: along the square's straight edges a target pixel averages two outline samples
  // and two black ones, so the brightest pixel is half the format's outline grey.
  renderer->SetStyle(3);
  renderer->SetColor(0, 0, 0);
  struct Case {
    int format;
    uint32_t halfGrey;
  } cases[] = {
      {kFormat8888, 0x555555},                 // (170, 170, 170) / 2
      {kFormat888, 0x404040},                  // (128, 128, 128) / 2
      {kFormat565, 7u << 11 | 15u << 5 | 7u},  // 0x7BEF, each field halved
      {kFormat555, 7u << 10 | 7u << 5 | 7u},   // 0x3DEF, each field halved
  };
  for (const Case& c : cases) {
    TestSurface s(64, 40, c.format);
    ASSERT_TRUE(Draw(s, kSquare, 4, 4));
    uint32_t brightest = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) brightest = std::max(brightest, s.Value(x, y));
    EXPECT_EQ(brightest, c.halfGrey) << c.format;
  }
}

// On a plate of one colour: the opaque styles keep the plate away from the glyph, mark the
// glyph's surroundings as each style says, and never touch alpha.
TEST_F(TextRendererTest, OpaqueStylesOnAPlate) {
  renderer->SetColor(255, 0, 0);
  const uint32_t plate = 0x0000FF;  // blue
  struct Case {
    int style;
    bool blackRim;                                                      // pure black pixels
    bool greyRing;                                                      // pixels carrying outline grey (green > 0)
  } cases[] = {{2, false, false}, {3, true, false}, {4, false, true}};  // style 4 averages its rim
  for (const Case& c : cases) {
    renderer->SetStyle(c.style);
    TestSurface s(64, 40, kFormat8888);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) s.Pixel(x, y)[0] = 0xFF;
    ASSERT_TRUE(DrawOpaque(s, kSquare, 4, 4));
    EXPECT_EQ(s.Value(16, 16), 0xFF0000u) << c.style;
    EXPECT_EQ(s.Value(60, 36), plate);
    int black = 0, grey = 0, mixed = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) {
        uint32_t v = s.Value(x, y);
        black += v == 0;
        grey += (v >> 8 & 0xFF) > 0;
        mixed += (v & 0xFF) > 0 && (v >> 16) > 0;
        EXPECT_EQ(s.A(x, y), 0);
      }
    EXPECT_EQ(black > 0, c.blackRim) << c.style;
    EXPECT_EQ(grey > 0, c.greyRing) << c.style;
    if (c.style == 2) {
      EXPECT_GT(mixed, 0) << "edges blend text colour with the plate";
    }
  }
}

TEST_F(TextRendererTest, SmallTextIsPlainWhateverTheStyle) {
  renderer->SetColor(255, 0, 0);
  for (int height : {12, 13}) {
    renderer->SetSize(height, height);
    TestSurface plain(40, 30, kFormat8888), outlined(40, 30, kFormat8888);
    renderer->SetStyle(0);
    ASSERT_TRUE(Draw(plain, kSquare, 2, 2));
    renderer->SetStyle(3);
    ASSERT_TRUE(Draw(outlined, kSquare, 2, 2));
    EXPECT_EQ(plain.SameAs(outlined), height == 12) << height;
  }
}

TEST_F(TextRendererTest, Styles1And5DrawNothing) {
  for (int style : {1, 5}) {
    renderer->SetStyle(style);
    TestSurface s(64, 40, kFormat8888);
    EXPECT_TRUE(Draw(s, kSquare, 4, 4));
    EXPECT_TRUE(DrawOpaque(s, kSquare, 4, 4));
    EXPECT_EQ(s.Touched(), 0);
  }
}

TEST_F(TextRendererTest, BoundsTestOnTheStartPosition) {
  struct Case {
    int x, y;
    bool drawn;
  } cases[] = {
      {0, 0, true},       {-1, 0, false},      {0, -1, false},     {64 - 24, 0, false},
      {64 - 25, 0, true}, {0, 40 - 24, false}, {0, 40 - 25, true},
  };
  renderer->SetColor(10, 20, 30);
  for (const Case& c : cases) {
    TestSurface s(64, 40, kFormat8888);
    EXPECT_EQ(Draw(s, kSquare, c.x, c.y), c.drawn) << c.x << "," << c.y;
    EXPECT_EQ(s.Touched() > 0, c.drawn);
    EXPECT_EQ(renderer->x(), c.x) << "position restored";
    EXPECT_EQ(renderer->y(), c.y);
    EXPECT_EQ(renderer->red(), 10);
    EXPECT_EQ(Draw(s, "", c.x, c.y), c.drawn) << "an empty string is tested too";
  }
}

TEST_F(TextRendererTest, SizesBeyondTheWorkAreaRefuseToDraw) {
  struct Case {
    int style, width, height;
    bool drawn, drawnOpaque;  // the opaque outlined style works at single resolution
  } cases[] = {
      {2, 156, 24, true, true},   {2, 157, 24, false, false},     {3, 24, 232, true, true},   {3, 24, 233, false, true},
      {3, 24, 473, false, false}, {0, 316, 24, true, true},       {0, 317, 24, false, false}, {0, 24, 472, true, true},
      {0, 24, 473, false, false}, {4, 1 << 30, 24, false, false},  // no overflow in the area sums
  };
  for (const Case& c : cases) {
    renderer->SetStyle(c.style);
    renderer->SetSize(c.width, c.height);
    TestSurface s(700, 500, kFormat565);
    EXPECT_EQ(Draw(s, kSquare, 0, 0), c.drawn) << c.style << " " << c.width << "x" << c.height;
    EXPECT_EQ(DrawOpaque(s, kSquare, 0, 0), c.drawnOpaque);
    EXPECT_EQ(s.GuardDamage(), 0);
  }
}

// Characters partly or wholly off the surface write only inside it, in every style and format.
TEST_F(TextRendererTest, ClipsAtEverySurfaceEdge) {
  const std::string text = SJ("■あＡ") + "Ag";
  for (int format : {kFormat8888, kFormat888, kFormat565, kFormat555, kFormatNone}) {
    for (int style : {0, 2, 3, 4}) {
      renderer->SetStyle(style);
      TestSurface s(48, 36, format);
      for (auto [x, y] : {std::pair{-30, -30}, {-3, 2}, {2, -3}, {30, 20}, {-60, 5}, {47, 35}}) {
        EXPECT_TRUE(DrawOpaque(s, text, x, y));
        // The bounds test keeps DrawText away from edges; only a string running off the right end.
        if (x >= 0 && y >= 0) {
          Draw(s, text, x, std::min(y, 10));
        }
      }
      EXPECT_EQ(s.GuardDamage(), 0) << "format " << format << " style " << style;
      EXPECT_GT(s.Touched(), 0);
    }
  }
}

TEST_F(TextRendererTest, CachedGlyphsDrawTheSame) {
  renderer->SetStyle(4);
  renderer->SetSize(30, 30);
  const std::string text = SJ("陽炎の頁");
  TestSurface first(200, 50, kFormat565), second(200, 50, kFormat565);
  ASSERT_TRUE(Draw(first, text, 3, 3));
  uint64_t misses = renderer->glyphCache().misses();
  ASSERT_TRUE(Draw(second, text, 3, 3));
  EXPECT_EQ(renderer->glyphCache().misses(), misses);
  EXPECT_TRUE(first.SameAs(second));
}

TEST_F(TextRendererTest, BoldIsWider) {
  TestSurface normal(64, 40, kFormat8888), bold(64, 40, kFormat8888);
  ASSERT_TRUE(Draw(normal, SJ("Ａ"), 4, 4));
  renderer->SetWeight(10);
  ASSERT_TRUE(Draw(bold, SJ("Ａ"), 4, 4));
  EXPECT_GT(bold.Touched(), normal.Touched());
}

TEST_F(TextRendererTest, VerticalWritingTurnsTheCharacter) {
  auto extent = [](TestSurface& s) {
    int x0 = s.width, x1 = -1, y0 = s.height, y1 = -1;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (s.A(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    return std::pair{x1 - x0 + 1, y1 - y0 + 1};
  };
  renderer->SetSize(32, 32);
  TestSurface upright(80, 50, kFormat8888), turned(80, 50, kFormat8888);
  ASSERT_TRUE(Draw(upright, SJ("ー"), 4, 4));  // a long horizontal bar
  renderer->SetAngle(270);
  ASSERT_TRUE(Draw(turned, SJ("ー"), 4, 4));
  auto [uw, uh] = extent(upright);
  auto [tw, th] = extent(turned);
  EXPECT_GT(uw, 2 * uh);
  EXPECT_GT(th, 2 * tw);
  // A vertical face keeps full-width characters upright in the column, in the face's vertical
  // forms: the long vowel mark runs down the column, a kana without such a form is as written
  // across.
  renderer->SetFaceName(SJ("@ＭＳ ゴシック"));
  TestSurface column(80, 50, kFormat8888), kana(80, 50, kFormat8888), acrossKana(80, 50, kFormat8888);
  ASSERT_TRUE(Draw(column, SJ("ー"), 4, 4));
  auto [cw, ch] = extent(column);
  EXPECT_GT(ch, 2 * cw);
  ASSERT_TRUE(Draw(kana, SJ("あ"), 4, 4));
  renderer->SetAngle(0);
  ASSERT_TRUE(Draw(acrossKana, SJ("あ"), 4, 4));
  EXPECT_TRUE(kana.SameAs(acrossKana));
  renderer->SetAngle(270);
  // The turned cell lies within the box (x .. x + height).
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 80; ++x)
      if (turned.A(x, y)) {
        EXPECT_TRUE(x >= 4 && x < 4 + 32 && y >= 4 && y < 4 + 32) << x << "," << y;
      }
}

// Where the ink of a character lies in its cell: the centre of its alpha, relative to the cell.
struct InkCentre {
  double x = 0, y = 0;
};
InkCentre CentreOfInk(TestSurface& s, int cellX, int cellY) {
  double sx = 0, sy = 0, sum = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      int a = s.A(x, y);
      sx += a * (x - cellX), sy += a * (y - cellY), sum += a;
    }
  return sum > 0 ? InkCentre{sx / sum, sy / sum} : InkCentre{-1, -1};
}

// Punctuation and small kana stand in their vertical forms in a vertical face's column: 、 and 。
// move from the lower left of the cell to the upper right, small kana up and to the right.
TEST_F(TextRendererTest, VerticalFaceDrawsVerticalForms) {
  struct Case {
    const char* text;
    bool punctuation;
  } cases[] = {{"、", true}, {"。", true}, {"ゃ", false}, {"っ", false}, {"ァ", false}, {"ォ", false}};
  const int size = 32, half = size / 2;
  renderer->SetSize(size, size);
  for (const char* face : {"ＭＳ 明朝", "ＭＳ ゴシック"}) {
    for (const Case& c : cases) {
      TestSurface across(48, 48, kFormat8888), column(48, 48, kFormat8888);
      renderer->SetFaceName(SJ(face));
      renderer->SetAngle(0);
      ASSERT_TRUE(Draw(across, SJ(c.text), 8, 8));
      renderer->SetFaceName("@" + SJ(face));
      renderer->SetAngle(270);
      ASSERT_TRUE(Draw(column, SJ(c.text), 8, 8));
      InkCentre a = CentreOfInk(across, 8, 8), v = CentreOfInk(column, 8, 8);
      SCOPED_TRACE(std::string(face) + " " + c.text);
      EXPECT_GT(v.x, a.x + 1);
      EXPECT_LT(v.y, a.y - 1);
      if (c.punctuation) {
        EXPECT_TRUE(a.x < half && a.y > half) << "across: lower left, at " << a.x << "," << a.y;
        EXPECT_TRUE(v.x > half && v.y < half) << "in the column: upper right, at " << v.x << "," << v.y;
      }
    }
  }
}

// Two dashes (0x815C) make one unbroken rule, across and down the column, in every style that
// draws: no gap where the cells meet.
TEST_F(TextRendererTest, ConsecutiveDashesJoin) {
  struct Case {
    const char* face;
    bool vertical;
    int style;
  } cases[] = {
      {"ＭＳ 明朝", false, 0}, {"ＭＳ ゴシック", false, 2}, {"ＭＳ 明朝", false, 4},  // across
      {"@ＭＳ 明朝", true, 0}, {"@ＭＳ ゴシック", true, 2},                           // vertical form
      {"ＭＳ 明朝", true, 0},  {"ＭＳ ゴシック", true, 3},                            // turned
  };
  const std::string dash = "\x81\x5C";
  for (int size : {22, 32}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.face) + (c.vertical ? " vertical" : " across") + " style " + std::to_string(c.style) +
                   " size " + std::to_string(size));
      renderer->SetFaceName(SJ(c.face));
      renderer->SetStyle(c.style);
      renderer->SetSize(size, size);
      renderer->SetAngle(c.vertical ? 270 : 0);
      TestSurface s(100, 100, kFormat8888);
      const int x = 10, y = 10;
      if (c.vertical) {
        ASSERT_TRUE(Draw(s, dash, x, y));
        ASSERT_TRUE(Draw(s, dash, x, y + size));
      } else {
        ASSERT_TRUE(Draw(s, dash + dash, x, y));
      }
      // The line of pixels along the rule with the most ink, and its inked run.
      auto ink = [&](int line, int pos) { return c.vertical ? s.A(line, pos) : s.A(pos, line); };
      int best = -1, bestCount = -1;
      for (int line = 0; line < 100; ++line) {
        int count = 0;
        for (int pos = 0; pos < 100; ++pos) count += ink(line, pos) > 0;
        if (count > bestCount) best = line, bestCount = count;
      }
      int first = 0, last = 99;
      while (first < 100 && !ink(best, first)) ++first;
      while (last >= 0 && !ink(best, last)) --last;
      EXPECT_EQ(bestCount, last - first + 1) << "a gap in the rule";
      EXPECT_GE(last - first + 1, 2 * size - 2) << "the rule spans both cells";
      EXPECT_LE(last - first + 1, 2 * size + 2);
    }
  }
  renderer->SetStyle(0);
}

TEST_F(TextRendererTest, OneCallDrawsAtMost1024Characters) {
  renderer->SetSize(2, 20);
  std::string text;
  for (int i = 0; i < 1100; ++i) text += kSquare;
  TestSurface s(2300, 30, kFormat8888);
  ASSERT_TRUE(DrawOpaque(s, text, 0, 4));
  auto columnTouched = [&](int x) {
    for (int y = 0; y < 30; ++y)
      if (s.Value(x, y)) return true;
    return false;
  };
  EXPECT_TRUE(columnTouched(2 * 1023 + 1));
  EXPECT_FALSE(columnTouched(2 * 1030 + 1));
}

TEST_F(TextRendererTest, MissingFaceFallsBackAndSaysSoOnce) {
  renderer->SetFaceName(SJ("存在しない書体"));
  TestSurface s(64, 40, kFormat8888);
  ASSERT_TRUE(Draw(s, kSquare, 4, 4));
  EXPECT_GT(s.Touched(), 100);
  EXPECT_NE(EngineLog().LastMessage().find("not found"), std::string::npos);
  EngineLog().Write("marker");
  renderer->SetFaceName(SJ("ＭＳ 明朝"));
  ASSERT_TRUE(Draw(s, kSquare, 4, 4));
  renderer->SetFaceName(SJ("存在しない書体"));
  ASSERT_TRUE(Draw(s, kSquare, 4, 4));
  EXPECT_EQ(EngineLog().LastMessage(), "marker");
}

}  // namespace
