// Hand-computed results of the operations, per format, with clipping and result codes.
#include <gtest/gtest.h>

#include "blit_support.h"

namespace {

constexpr int kFormats[] = {kFormat555, kFormat565, kFormat888, kFormat8888};
// Tests that loop over these expect identical pixels from each path, so a change to one
// implementation must keep the rounding of the others.
constexpr BlitPath kPaths[] = {BlitPath::kScalar, BlitPath::kSse2, BlitPath::kAvx2};

// Packs 8-bit channels by dropping their low bits, the same truncation the tests expect of the
// operations. Green 255 becomes 31 << 5 in 555, 63 << 5 in 565 and 0x00FF00 otherwise; for 8888
// the fourth byte is left 0.
uint32_t Colour(int fmt, int r, int g, int b) {
  switch (fmt) {
    case kFormat555:
      return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case kFormat565:
      return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    default:
      return uint32_t(r) << 16 | g << 8 | b;
  }
}

// Writes pixel by pixel through Set instead of calling Fill, so the starting picture does not
// depend on an operation under test.
void FillAll(TestImage& img, uint32_t v) {
  for (int y = 0; y < img.view.height; ++y)
    for (int x = 0; x < img.view.width; ++x) img.Set(x, y, v);
}

TEST(BlitOps, FillRectConvertsAndClips) {
  for (int fmt : kFormats) {
    TestImage img(4, 3, fmt);
    FillAll(img, 0);
    Rect r;
    // Columns -1..1 and rows 1..5 are asked for; on a 4x3 image columns 0..1 and rows 1..2 remain.
    // The reported rectangle has exclusive right and bottom edges, hence 2 and 3.
    EXPECT_EQ(FillRect(img.view, -1, 1, 3, 5, 0xFF, 0x80, 0x10, &r), kBlitOk);
    // For 555 this is 31 << 10 | 16 << 5 | 2, for 565 it is 31 << 11 | 32 << 5 | 2.
    const uint32_t v = fmt == kFormat555 ? 0x7E02 : fmt == kFormat565 ? 0xFC02 : 0xFF8010;
    EXPECT_EQ(img.Get(0, 1), v) << fmt;
    EXPECT_EQ(img.Get(1, 2), v);
    EXPECT_EQ(img.Get(2, 1), 0u);
    EXPECT_EQ(img.Get(0, 0), 0u);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, 3);
    EXPECT_EQ(FillRect(img.view, 0, 0, 0, 3, 1, 2, 3, &r), kBlitNoSource);
    // A rectangle starting at the right edge has nothing left after clipping. It gives the same
    // code as a zero width, and the rectangle is reset rather than keeping the earlier result.
    EXPECT_EQ(FillRect(img.view, 4, 0, 2, 3, 1, 2, 3, &r), kBlitNoSource);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(Fill(img.view, 0, 0, 0xFF, nullptr), kBlitOk);
    EXPECT_EQ(img.Get(3, 2), fmt == kFormat555 || fmt == kFormat565 ? 0x1Fu : 0xFFu);
  }
}

// Each call breaks one precondition, so the code it returns is unambiguous. Callers can tell a
// missing target, a missing or fully clipped source, an unusable or mismatched format and a
// forbidden self-blend apart.
TEST(BlitOps, ResultCodes) {
  TestImage a(4, 4, kFormat565), b(4, 4, kFormat565), c888(4, 4, kFormat888);
  TestMap m(4, 4, 255);
  PixelView none;
  PixelView gdiOnly = a.view;
  // The view still has its pixels and size; only the format code is removed, which is enough for
  // the draw to be refused.
  gdiOnly.formatCode = kFormatNone;
  EXPECT_EQ(Copy(none, 0, 0, 4, 4, a.view, 0, 0, 0, m.view, Tables(), nullptr), kBlitNoTarget);
  EXPECT_EQ(Copy(a.view, 0, 0, 4, 4, none, 0, 0, 0, m.view, Tables(), nullptr), kBlitNoSource);
  EXPECT_EQ(Copy(gdiOnly, 0, 0, 4, 4, b.view, 0, 0, 0, m.view, Tables(), nullptr), kBlitNoSurface);
  EXPECT_EQ(Copy(a.view, 0, 0, 4, 4, c888.view, 0, 0, 0, m.view, Tables(), nullptr), kBlitNoSurface);
  // InnerAlphaBlt refuses to draw a surface onto itself, whereas Copy accepts that and handles the
  // overlap, as the overlapping copy tests below rely on.
  EXPECT_EQ(InnerAlphaBlt(a.view, 0, 0, 4, 4, a.view, m.view, 0, 0, Tables(), nullptr), kBlitSameSurface);
  // The alpha map is a required input here, so an empty one counts as a missing source.
  EXPECT_EQ(InnerAlphaBlt(a.view, 0, 0, 4, 4, b.view, GreyView{}, 0, 0, Tables(), nullptr), kBlitNoSource);
  EXPECT_EQ(Copy(a.view, 0, 0, 4, 4, b.view, 4, 0, 0, m.view, Tables(), nullptr), kBlitNoSource);
  EXPECT_EQ(Copy(a.view, 0, 0, 4, -1, b.view, 0, 0, 0, m.view, Tables(), nullptr), kBlitNoSource);
}

TEST(BlitOps, NegativeOriginMovesTheSourceStart) {
  for (int fmt : kFormats) {
    TestImage dst(30, 1, fmt), src(30, 1, fmt);
    FillAll(dst, 0);
    // Steps of 8 survive the cut to five bits, so each of the 30 columns has its own colour in the
    // 16-bit formats too and a shift by one column would show.
    for (int x = 0; x < 30; ++x) src.Set(x, 0, Colour(fmt, 8 * x, 0, 0));
    Rect r;
    // Clipping ten columns off the left must advance the source by ten as well: it starts at 2 +
    // 10 = 12, and 10 of the 20 columns are drawn.
    ASSERT_EQ(Copy(dst.view, -10, 0, 20, 1, src.view, 2, 0, 0, GreyView{}, Tables(), &r), kBlitOk);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(dst.Get(x, 0), Colour(fmt, 8 * (x + 12), 0, 0)) << fmt << " " << x;
    EXPECT_EQ(dst.Get(10, 0), 0u);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 10);
    // Beyond the right and bottom edges of the target: only the part inside is drawn.
    ASSERT_EQ(Copy(dst.view, 25, 0, 20, 5, src.view, 0, 0, 0, GreyView{}, Tables(), &r), kBlitOk);
    // Target column 29 is the fifth one drawn from x = 25, so it shows source column 4, whose red
    // is 8 * 4 = 32.
    EXPECT_EQ(dst.Get(29, 0), Colour(fmt, 32, 0, 0));
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 1);
  }
}

// Mode 1 of Copy leaves the target alone where the source is the key colour. A neighbouring green
// must still be drawn, so the comparison has to be exact in the surface's own format.
TEST(BlitOps, ColourKeySkipsPureGreenOnly) {
  for (int fmt : kFormats)
    for (BlitPath path : kPaths) {
      TestImage dst(3, 1, fmt), src(3, 1, fmt);
      FillAll(dst, Colour(fmt, 255, 255, 255));
      src.Set(0, 0, Colour(fmt, 0, 255, 0));
      // A green just off the key. In 555, 248 already gives the full field 31, so one field step
      // (0x20) is taken off to reach 30; in 565 the same step goes from 62 to 61.
      src.Set(1, 0,
              fmt == kFormat888 || fmt == kFormat8888 ? 0x00FE00
                                                      : Colour(fmt, 0, 248, 0) - (fmt == kFormat565 ? 0x20 : 0x20));
      src.Set(2, 0, Colour(fmt, 16, 16, 16));
      if (fmt == kFormat8888) src.Set(0, 0, 0x7F00FF00);  // the fourth byte does not count
      ASSERT_EQ(Copy(dst.view, 0, 0, 3, 1, src.view, 0, 0, 1, GreyView{}, Tables(), nullptr, path), kBlitOk);
      EXPECT_EQ(dst.Get(0, 0), Colour(fmt, 255, 255, 255)) << fmt;
      EXPECT_EQ(dst.Get(1, 0), src.Get(1, 0)) << fmt;
      EXPECT_EQ(dst.Get(2, 0), src.Get(2, 0)) << fmt;
    }
}

TEST(BlitOps, InnerAlphaBltWeights) {
  for (BlitPath path : kPaths) {
    // 565, alpha 1: (2 * source + 254 * target) >> 8 per field.
    TestImage dst(5, 1, kFormat565), src(5, 1, kFormat565);
    FillAll(dst, 10 << 11 | 40 << 5 | 20);
    FillAll(src, 31 << 11 | 63 << 5 | 0);
    TestMap m(5, 1);
    // Alpha 0 must keep the target and 255 must copy the source exactly, so those two are special
    // cases beside the general weights of alpha + 1 and 255 - alpha.
    m.bytes = {1, 0, 255, 128, 1};
    ASSERT_EQ(InnerAlphaBlt(dst.view, 0, 0, 5, 1, src.view, m.view, 0, 0, Tables(), nullptr, path), kBlitOk);
    // Works out to 10, 40 and 19: even at alpha 1 the blue field drops from 20 to 19, because 254
    // * 20 >> 8 truncates.
    const int r1 = (2 * 31 + 254 * 10) >> 8, g1 = (2 * 63 + 254 * 40) >> 8, b1 = (254 * 20) >> 8;
    EXPECT_EQ(dst.Get(0, 0), uint32_t(r1 << 11 | g1 << 5 | b1));
    EXPECT_EQ(dst.Get(1, 0), uint32_t(10 << 11 | 40 << 5 | 20));
    EXPECT_EQ(dst.Get(2, 0), src.Get(2, 0));
    // The weights are 129 and 127, giving 20, 51 and 9.
    const int r2 = (129 * 31 + 127 * 10) >> 8, g2 = (129 * 63 + 127 * 40) >> 8, b2 = (127 * 20) >> 8;
    EXPECT_EQ(dst.Get(3, 0), uint32_t(r2 << 11 | g2 << 5 | b2));

    // 888: mul[s][a] + inv[t][a] per byte; 255 copies, 0 keeps, even next to each other.
    TestImage d3(4, 1, kFormat888), s3(4, 1, kFormat888);
    FillAll(d3, 0x102030);
    FillAll(s3, 0xF0E0D0);
    TestMap m3(4, 1);
    m3.bytes = {255, 128, 0, 255};
    ASSERT_EQ(InnerAlphaBlt(d3.view, 0, 0, 4, 1, s3.view, m3.view, 0, 0, Tables(), nullptr, path), kBlitOk);
    EXPECT_EQ(d3.Get(0, 0), 0xF0E0D0u);
    // Source and target parts are truncated separately, as table lookups would do it; merging them
    // into one division could change the last bit. For red, 240 * 128 / 255 = 120 and 16 - 16 *
    // 128 / 255 = 8, together 0x80.
    auto mix = [](int s, int t, int a) { return s * a / 255 + (t - t * a / 255); };
    EXPECT_EQ(d3.Get(1, 0), uint32_t(mix(0xF0, 0x10, 128) << 16 | mix(0xE0, 0x20, 128) << 8 | mix(0xD0, 0x30, 128)));
    EXPECT_EQ(d3.Get(2, 0), 0x102030u);
    EXPECT_EQ(d3.Get(3, 0), 0xF0E0D0u);
  }
}

TEST(BlitOps, BitBltAlphaOpacity) {
  for (BlitPath path : kPaths) {
    for (int fmt : kFormats) {
      TestImage dst(6, 2, fmt), src(6, 2, fmt), inner(6, 2, fmt);
      // The seed is the format code, so a failing case repeats with the same pixels.
      std::mt19937 rng(fmt);
      dst.Randomize(rng), src.Randomize(rng);
      // Both operations must start from the same target, since blending depends on what is already
      // there.
      inner.bytes = dst.bytes;
      TestImage zero = dst;
      TestMap m(6, 2);
      m.Randomize(rng);
      // Opacity 0 is still a success, not an empty draw, but it must not change a single byte.
      ASSERT_EQ(BitBltAlpha(zero.view, 0, 0, 6, 2, src.view, m.view, 0, 0, 0, Tables(), nullptr, path), kBlitOk);
      EXPECT_EQ(zero.bytes, dst.bytes);
      BitBltAlpha(dst.view, 0, 0, 6, 2, src.view, m.view, 0, 0, 255, Tables(), nullptr, path);
      InnerAlphaBlt(inner.view, 0, 0, 6, 2, src.view, m.view, 0, 0, Tables(), nullptr, path);
      // Full opacity equals InnerAlphaBlt only in the 16-bit formats. The wider formats weigh
      // alpha 128 as 129 here but as 128 there, so their results may differ by a step.
      if (fmt == kFormat555 || fmt == kFormat565) {
        EXPECT_EQ(dst.bytes, inner.bytes) << fmt;
      }
    }
    // 888 at opacity 255 uses min(alpha + 1, 255): alpha 128 weighs as 129.
    TestImage d(1, 1, kFormat888), s(1, 1, kFormat888);
    d.Set(0, 0, 0x000000);
    s.Set(0, 0, 0xFFFFFF);
    TestMap m(1, 1, 128);
    BitBltAlpha(d.view, 0, 0, 1, 1, s.view, m.view, 0, 0, 255, Tables(), nullptr, path);
    EXPECT_EQ(d.Get(0, 0), 0x818181u);
    // Opacity 128: O = 129, alpha 255: H = (129 * 256) >> 8 = 129.
    d.Set(0, 0, 0);
    m.bytes[0] = 255;
    BitBltAlpha(d.view, 0, 0, 1, 1, s.view, m.view, 0, 0, 128, Tables(), nullptr, path);
    EXPECT_EQ(d.Get(0, 0), 0x818181u);
  }
}

TEST(BlitOps, TintGreyNegative) {
  for (BlitPath path : kPaths) {
    TestImage img(3, 1, kFormat888);
    img.Set(0, 0, 0x123456), img.Set(1, 0, 0xFF0000), img.Set(2, 0, 0x000000);
    TestImage same = img;
    // Strength 0 must return the picture unchanged and strength 255 must give exactly the tint
    // colour, without rounding loss at either end.
    Tint(same.view, 0, 10, 20, 30, Tables(), nullptr, path);
    EXPECT_EQ(same.bytes, img.bytes);
    Tint(same.view, 255, 10, 20, 30, Tables(), nullptr, path);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(same.Get(x, 0), 0x0A141Eu);
    // 8888: the fourth byte moves towards the strength itself.
    TestImage q(1, 1, kFormat8888);
    q.Set(0, 0, 0x00000000);
    Tint(q.view, 255, 1, 2, 3, Tables(), nullptr, path);
    EXPECT_EQ(q.Get(0, 0), 0xFF010203u);
    // 565: (a * colour + field * (256 - a)) >> 8 with a = 128.
    TestImage h(1, 1, kFormat565);
    h.Set(0, 0, 0);
    Tint(h.view, 128, 255, 255, 255, Tables(), nullptr, path);
    // The fields come to 15, 31 and 15, the truncated halves of 31, 63 and 31.
    EXPECT_EQ(h.Get(0, 0), uint32_t((128 * 31 >> 8) << 11 | (128 * 63 >> 8) << 5 | (128 * 31 >> 8)));
  }
  TestImage g(2, 1, kFormat888);
  g.Set(0, 0, 0xFF0000), g.Set(1, 0, 0x0102FF);
  // Grey is the plain mean of the three channels, not a weighted brightness, so pure red gives 255
  // / 3 = 85 = 0x55.
  Grey(g.view, nullptr);
  EXPECT_EQ(g.Get(0, 0), 0x555555u);
  EXPECT_EQ(g.Get(1, 0), 0x565656u);  // 258 / 3
  TestImage g16(1, 1, kFormat565);
  g16.Set(0, 0, 0xF800);  // r8 248: v = 82
  Grey(g16.view, nullptr);
  // The mean is taken on channels widened to 8 bits and then packed again: 248 / 3 = 82, which
  // gives fields 10, 20 and 10.
  EXPECT_EQ(g16.Get(0, 0), uint32_t((82 >> 3) << 11 | (82 >> 2) << 5 | (82 >> 3)));
  TestImage g32(1, 1, kFormat8888);
  g32.Set(0, 0, 0xAB030303);
  Grey(g32.view, nullptr);
  // The mean of 3, 3 and 3 stays 3, while the fourth byte 0xAB is cleared.
  EXPECT_EQ(g32.Get(0, 0), 0x030303u);

  TestImage n555(1, 1, kFormat555), n32(1, 1, kFormat8888);
  n555.Set(0, 0, 0x8000 | 0x1234);
  n32.Set(0, 0, 0xAA123456);
  Negative(n555.view, nullptr), Negative(n32.view, nullptr);
  // Only the 15 colour bits are inverted; the unused top bit comes out 0. The 8888 case likewise
  // clears its fourth byte instead of inverting it.
  EXPECT_EQ(n555.Get(0, 0), uint32_t(~0x1234 & 0x7FFF));
  EXPECT_EQ(n32.Get(0, 0), 0x00EDCBA9u);
}

// Each channel becomes t + s * (max - t) / (max + 1), so it can never exceed its maximum, and a
// pure green source pixel is skipped.
TEST(BlitOps, ScreenBlendBrightensAndKeys) {
  for (BlitPath path : kPaths) {
    TestImage d(2, 1, kFormat565), s(2, 1, kFormat565);
    d.Set(0, 0, 10 << 11 | 20 << 5 | 31), d.Set(1, 0, 0);
    s.Set(0, 0, 16 << 11 | 32 << 5 | 5), s.Set(1, 0, 0x07E0);
    ScreenBlend(d.view, 0, 0, 2, 1, s.view, 0, 0, nullptr, path);
    // Red is 10 + 336 / 32 = 20 and green 20 + 1376 / 64 = 41. Blue is already at its maximum and
    // has no room left to rise.
    EXPECT_EQ(d.Get(0, 0), uint32_t((10 + 16 * 21 / 32) << 11 | (20 + 32 * 43 / 64) << 5 | 31));
    EXPECT_EQ(d.Get(1, 0), 0u);
    TestImage d4(2, 1, kFormat8888), s4(2, 1, kFormat8888);
    d4.Set(0, 0, 0x55102030), d4.Set(1, 0, 0x66000000);
    s4.Set(0, 0, 0xAAFF0080), s4.Set(1, 0, 0xFF00FF00);
    ScreenBlend(d4.view, 0, 0, 2, 1, s4.view, 0, 0, nullptr, path);
    // Dividing by 256 means that even a source of 255 stops just short of white: 16 + 60945 / 256
    // = 254. The fourth byte stays the target's 0x55, whatever the source holds.
    EXPECT_EQ(d4.Get(0, 0), uint32_t(0x55000000 | (0x10 + 255 * (255 - 0x10) / 256) << 16 | 0x20 << 8 |
                                     (0x30 + 0x80 * (255 - 0x30) / 256)));
    // The source's fourth byte is 0xFF here, yet the pixel still matches the green key and is
    // skipped.
    EXPECT_EQ(d4.Get(1, 0), 0x66000000u);
  }
  TestImage d3(1, 1, kFormat888), s3(1, 1, kFormat888);
  d3.Set(0, 0, 0x80FF00), s3.Set(0, 0, 0xFF10FF);
  ScreenBlend(d3.view, 0, 0, 1, 1, s3.view, 0, 0, nullptr);
  EXPECT_EQ(d3.Get(0, 0), uint32_t((0x80 + 255 * 127 / 256) << 16 | 0xFF << 8 | 255 * 255 / 256));
}

TEST(BlitOps, AddBlitSaturatesPerField) {
  TestImage d(2, 1, kFormat565), s(2, 1, kFormat565);
  d.Set(0, 0, 20 << 11 | 60 << 5 | 1), d.Set(1, 0, 0);
  s.Set(0, 0, 20 << 11 | 10 << 5 | 1), s.Set(1, 0, 0x001F);
  // Scale 1024 stands for original size. Red 20 + 20 and green 60 + 10 both pass their maximum and
  // must stop at 31 and 63.
  ASSERT_EQ(AddBlit(d.view, 0, 0, s.view, 1024, nullptr), kBlitOk);
  EXPECT_EQ(d.Get(0, 0), uint32_t(31 << 11 | 63 << 5 | 2));  // no carry into the next field
  EXPECT_EQ(d.Get(1, 0), 0x001Fu);
  TestImage d3(4, 2, kFormat888), s3(2, 1, kFormat888);
  FillAll(d3, 0x808080);
  s3.Set(0, 0, 0x10F000), s3.Set(1, 0, 0x000001);
  Rect r;
  ASSERT_EQ(AddBlit(d3.view, 0, 0, s3.view, 2048, &r), kBlitOk);  // twice the size
  // Doubling maps target columns 0..1 to source column 0 and both rows to source row 0. Green is
  // 0x80 + 0xF0, which stops at 0xFF, while red adds up to 0x90.
  EXPECT_EQ(d3.Get(1, 1), 0x90FF80u);
  EXPECT_EQ(d3.Get(2, 0), 0x808081u);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.bottom, 2);
}

TEST(BlitOps, MaskBlendClipsToTheSmallestInput) {
  for (BlitPath path : kPaths) {
    TestImage d(4, 3, kFormat8888), a(4, 3, kFormat8888), b(4, 3, kFormat8888);
    FillAll(d, 0x11111111), FillAll(a, 0), FillAll(b, 0x00FFFFFF);
    // The 2x2 mask limits the draw although the three images are 4x3; pixels beyond it keep their
    // old value instead of being read with a mask that is not there.
    TestMap m(2, 2, 127);  // smaller than the screen
    m.bytes[1] = 0;
    Rect r;
    ASSERT_EQ(MaskBlend(d.view, a.view, b.view, m.view, &r, path), kBlitOk);
    EXPECT_EQ(d.Get(0, 0), 0x007F7F7Fu);  // (255 * 128) >> 8
    EXPECT_EQ(d.Get(1, 0), 0u);
    EXPECT_EQ(d.Get(2, 0), 0x11111111u);
    EXPECT_EQ(d.Get(0, 2), 0x11111111u);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, 2);
  }
}

TEST(BlitOps, CrossFadeWeights) {
  for (BlitPath path : kPaths) {
    TestImage d(2, 1, kFormat555), a(2, 1, kFormat555), b(4, 1, kFormat555);
    FillAll(d, 0x1111), FillAll(a, 0), FillAll(b, 0x7FFF);
    b.Set(2, 0, 0x1234);
    TestImage keep = d;
    // Weight 0 leaves the target as it was; it does not copy the first picture, which is 0 here
    // while the target stays 0x1111.
    CrossFade(keep.view, 0, 0, 2, 1, a.view, b.view, 2, 0, 0, nullptr, path);
    EXPECT_EQ(keep.bytes, d.bytes);
    CrossFade(keep.view, 0, 0, 2, 1, a.view, b.view, 2, 0, 255, nullptr, path);
    // The second picture is read from column 2 on, so target column 0 shows the marked pixel,
    // unblended at weight 255.
    EXPECT_EQ(keep.Get(0, 0), 0x1234u);
    CrossFade(d.view, 0, 0, 2, 1, a.view, b.view, 2, 0, 100, nullptr, path);
    // 31 * 101 >> 8 = 12; the first picture is black and adds nothing.
    const int f = 31 * 101 >> 8;  // (first * 155 + second * 101) >> 8
    EXPECT_EQ(d.Get(1, 0), uint32_t(f << 10 | f << 5 | f));
  }
}

// Noise is drawn in pairs of neighbouring pixels that share one random grey. A pixel without a
// partner is left alone, and the generator moves only when a pair is drawn, so the sequence
// depends on the width.
TEST(BlitOps, NoisePairs) {
  TestImage one(1, 2, kFormat888), two(3, 1, kFormat565);
  FillAll(one, 0x123456), FillAll(two, 0x1111);
  uint32_t state = 1;
  ASSERT_EQ(Noise(one.view, 0, 0, 1, 2, state, nullptr), kBlitOk);
  EXPECT_EQ(one.Get(0, 0), 0x123456u);
  EXPECT_EQ(state, 1u);
  Noise(two.view, 0, 0, 3, 1, state, nullptr);
  // The grey comes from bits 16 to 23 of the new state. Starting from 1 that is 198, packed as 24,
  // 49 and 24.
  const uint32_t s1 = 1u * 1103515245u + 12345u, v = (s1 >> 16) & 255;
  EXPECT_EQ(state, s1);
  const uint32_t px = (v >> 3) << 11 | (v >> 2) << 5 | (v >> 3);
  EXPECT_EQ(two.Get(0, 0), px);
  EXPECT_EQ(two.Get(1, 0), px);
  EXPECT_EQ(two.Get(2, 0), 0x1111u);
}

TEST(BlitOps, LinesClipAndWorkPerChannel) {
  TestImage d(5, 5, kFormat888);
  FillAll(d, 0x000080);
  TestMap mask(5, 5);
  // A nonzero mask value blocks the line at that pixel, so (2, 2) must keep its colour.
  mask.bytes[2 * 5 + 2] = 1;
  Rect r;
  ASSERT_EQ(Line(d.view, -5, 2, 10, 2, 128, &mask.view, Tables(), &r), kBlitOk);
  // The line lightens each channel towards white: 128 + 128 - 16384 / 255 = 192 for blue, and 128
  // for the channels that were 0.
  const int lifted = 0x80 + 128 - 0x80 * 128 / 255, zero = 128;
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(d.Get(x, 2), x == 2 ? 0x000080u : uint32_t(zero << 16 | zero << 8 | lifted)) << x;
  EXPECT_EQ(d.Get(0, 1), 0x000080u);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.bottom, 3);
  // Both ends lie left of the image, so no pixel of the line can be inside it.
  EXPECT_EQ(Line(d.view, -5, -5, -1, 10, 10, nullptr, Tables(), nullptr), kBlitNoSource);
  // A diagonal touches one pixel per step.
  TestImage g(4, 4, kFormat565);
  FillAll(g, 0);
  AddLine(g.view, 0, 0, 3, 3, 255, nullptr, nullptr);
  EXPECT_EQ(g.Get(2, 2), 0xFFFFu);
  EXPECT_EQ(g.Get(2, 1), 0u);
  // 565 saturates each field on its own.
  g.Set(0, 0, 30 << 11 | 62 << 5 | 30);
  AddLine(g.view, 0, 0, 0, 0, 16, nullptr, nullptr);
  EXPECT_EQ(g.Get(0, 0), uint32_t(31 << 11 | 63 << 5 | 31));
  g.Set(1, 0, 0);
  // A line whose two ends coincide still draws its one pixel.
  Line(g.view, 1, 0, 1, 0, 255, nullptr, Tables(), nullptr);
  EXPECT_EQ(g.Get(1, 0), 0xFFFFu);
}

// At scale 1024 or angle 0 the general samplers have to reproduce the plain draws bit for bit. Any
// half-pixel error in their coordinates would show up here.
TEST(BlitOps, ScaledAndRotatedAtIdentityEqualThePlainDraws) {
  for (int fmt : kFormats) {
    std::mt19937 rng(fmt + 1);
    TestImage base(9, 7, fmt), src(5, 4, fmt);
    base.Randomize(rng), src.Randomize(rng);
    TestMap alpha(5, 4);
    alpha.Randomize(rng);
    TestImage a = base, b = base;
    TestMap dstAlpha(9, 7, 200);
    ASSERT_EQ(ScaledAlphaBlit(a.view, dstAlpha.view, 2, 1, src.view, alpha.view, 1024, Tables(), nullptr), kBlitOk);
    InnerAlphaBlt(b.view, 2, 1, 5, 4, src.view, alpha.view, 0, 0, Tables(), nullptr);
    EXPECT_EQ(a.bytes, b.bytes) << fmt;
    // Index 1 * 9 + 2 is target pixel (2, 1), where source pixel (0, 0) lands. The target's own
    // alpha map gains the source alpha and stops at 255.
    EXPECT_EQ(dstAlpha.bytes[1 * 9 + 2], std::min(255, 200 + alpha.bytes[0]));
    // The bilinear sampling itself at 1:1 (opacity 255 keeps the alpha: mul[a][255] = a).
    TestMap dstAlpha2(9, 7, 200);
    for (BlitPath path : kPaths) {
      TestImage bl = base;
      ASSERT_EQ(ScaledBlendBlit(bl.view, dstAlpha2.view, 2, 1, src.view, alpha.view, Rect{0, 0, 5, 4}, 1024, 255,
                                Tables(), nullptr, path),
                kBlitOk);
      EXPECT_EQ(bl.bytes, b.bytes) << fmt << " path " << int(path);
    }
    // The image is reset for each path but this map is not, so the alpha has been added three
    // times, once per entry of kPaths; changing that list changes this number.
    EXPECT_EQ(dstAlpha2.bytes[1 * 9 + 2], std::min(255, 200 + 3 * alpha.bytes[0]));

    TestImage c = base, e = base;
    Rect r;
    ASSERT_EQ(StretchCopy(c.view, -1, 2, 5, 4, src.view, 0, 0, 5, 4, &r), kBlitOk);
    Copy(e.view, -1, 2, 5, 4, src.view, 0, 0, 0, GreyView{}, Tables(), nullptr);
    EXPECT_EQ(c.bytes, e.bytes) << fmt;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 6);

    TestImage f = base, h = base;
    // RotateBlit is given the centre, not the corner: a 4x4 rectangle around (4, 3) begins at (2,
    // 1), where the plain copy is placed.
    ASSERT_EQ(RotateBlit(f.view, 4, 3, src.view, GreyView{}, Rect{0, 0, 4, 4}, 0, 1.0, Tables(), nullptr), kBlitOk);
    Copy(h.view, 2, 1, 4, 4, src.view, 0, 0, 0, GreyView{}, Tables(), nullptr);
    EXPECT_EQ(f.bytes, h.bytes) << fmt;
  }
}

TEST(BlitOps, ScaledBilinearStaysInsideTheSource) {
  // A 2x2 source at 3x reads its right and lower neighbours clamped to the edge; ASan checks
  // the reads, the corners check the values.
  TestImage d(6, 6, kFormat888), s(2, 2, kFormat888);
  FillAll(d, 0);
  s.Set(0, 0, 0x000000), s.Set(1, 0, 0x0000FF), s.Set(0, 1, 0x00FF00), s.Set(1, 1, 0xFF0000);
  TestMap alpha(2, 2, 255);
  ASSERT_EQ(ScaledAlphaBlit(d.view, GreyView{}, 0, 0, s.view, alpha.view, 3072, Tables(), nullptr), kBlitOk);
  EXPECT_EQ(d.Get(0, 0), 0x000000u);
  EXPECT_EQ(d.Get(5, 5), 0xFF0000u);
  EXPECT_EQ(d.Get(5, 0), 0x0000FFu);  // the right neighbour of the last column is itself
  TestImage e(4, 4, kFormat565);
  Rect r;
  // The target is 565 and the source 888; scaling does not convert between formats.
  EXPECT_EQ(ScaledBlendBlit(e.view, GreyView{}, 0, 0, s.view, alpha.view, Rect{0, 0, 2, 2}, 1024, 128, Tables(), &r),
            kBlitNoSurface);
}

TEST(BlitOps, OverlappingCopiesWithinOneSurface) {
  for (int fmt : kFormats) {
    TestImage img(6, 3, fmt);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) img.Set(x, y, Colour(fmt, 8 * (x + 1), 8 * (y + 1), 0));
    TestImage want = img;
    for (int y = 0; y < 3; ++y)
      for (int x = 1; x < 6; ++x) want.Set(x, y, img.Get(x - 1, y));
    // The move is one pixel to the right, so copying left to right would read pixels already
    // overwritten and smear column 0 over the row.
    Copy(img.view, 1, 0, 5, 3, img.view, 0, 0, 0, GreyView{}, Tables(), nullptr);
    EXPECT_EQ(img.bytes, want.bytes) << fmt;
    // Down one row, keyed: the rows are taken bottom-up.
    TestImage k = want;
    TestImage want2 = k;
    for (int y = 1; y < 3; ++y)
      for (int x = 0; x < 6; ++x) want2.Set(x, y, k.Get(x, y - 1));
    // Each pixel here has some red, so none matches the key and the keyed copy must move them all.
    Copy(k.view, 0, 1, 6, 2, k.view, 0, 0, 1, GreyView{}, Tables(), nullptr);
    EXPECT_EQ(k.bytes, want2.bytes) << fmt;
    // Mirrored onto itself.
    TestImage m = want;
    TestImage want3 = m;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) want3.Set(x, y, m.Get(5 - x, 2 - y));
    // Negative sizes flip both axes. Each pixel trades places with another one, so writing
    // straight into the surface would destroy values that are still to be read.
    CopyMirrored(m.view, 0, 0, -6, -3, m.view, 0, 0, 0, GreyView{}, Tables(), nullptr);
    EXPECT_EQ(m.bytes, want3.bytes) << fmt;
  }
}

// Views whose rows touch (pitch = row bytes) are copied as one block: the same pixels as row by
// row, within one surface too, and nothing outside the clipped rows.
TEST(BlitOps, UnpaddedWholeRowCopies) {
  std::mt19937 rng(5);
  for (int fmt : kFormats) {
    const int w = 7, h = 6;
    TestImage src(w, h, fmt, 0), dst(w, h, fmt, 0);
    src.Randomize(rng), dst.Randomize(rng);
    struct Move {
      int x, y, cw, ch, sx, sy;
    };
    // The moves go down two rows, up with both ends clipped, and down one row with a width past
    // the edge. Within one surface, up and down need opposite row orders. In the second, target
    // row 0 takes source row 2, and rows 0..3 are filled.
    for (const Move& mv : {Move{0, 2, w, 3, 0, 0}, Move{0, -1, w, 9, 0, 1}, Move{0, 1, w + 3, h, 0, 0}}) {
      // Expected: pixel by pixel from a snapshot of the source (what a copy through a buffer gives).
      for (bool same : {false, true}) {
        TestImage out = same ? src : dst;
        // A separate copy is needed because out may be source and target at once.
        const TestImage from = src;
        TestImage want = out;
        for (int j = 0; j < mv.ch; ++j)
          for (int i = 0; i < mv.cw; ++i) {
            const int tx = mv.x + i, ty = mv.y + j, fx = mv.sx + i, fy = mv.sy + j;
            if (tx >= 0 && tx < w && ty >= 0 && ty < h && fx >= 0 && fx < w && fy >= 0 && fy < h)
              want.Set(tx, ty, from.Get(fx, fy));
          }
        Rect r;
        ASSERT_EQ(Copy(out.view, mv.x, mv.y, mv.cw, mv.ch, same ? out.view : from.view, mv.sx, mv.sy, 0, GreyView{},
                       Tables(), &r),
                  kBlitOk);
        EXPECT_EQ(out.bytes, want.bytes) << fmt << " same " << same << " y " << mv.y;
      }
    }
  }
}

TEST(BlitOps, MirroredAlphaUsesTheMirroredMap) {
  TestImage d(3, 1, kFormat8888), s(3, 1, kFormat8888);
  FillAll(d, 0);
  s.Set(0, 0, 0x111111), s.Set(1, 0, 0x222222), s.Set(2, 0, 0x333333);
  TestMap m(3, 1);
  m.bytes = {255, 0, 255};
  m.bytes[2] = 0;
  Rect r;
  // Mode 2 blends with the map, which now holds 255, 0, 0. The map has to be mirrored along with
  // the pixels, otherwise the wrong columns would be hidden.
  ASSERT_EQ(CopyMirrored(d.view, -1, 0, -3, 1, s.view, 0, 0, 2, m.view, Tables(), &r), kBlitOk);
  // Destination x = -1, 0, 1 take source 2, 1, 0; x = -1 is clipped.
  EXPECT_EQ(d.Get(0, 0), 0u);         // source 1, alpha 0
  EXPECT_EQ(d.Get(1, 0), 0x111111u);  // source 0, alpha 255
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 2);
}

TEST(BlitOps, WideMirroredCopiesMatchAMirroredSource) {
  // Long rows take the shuffled reversal; the result must equal drawing a source mirrored by hand.
  for (int fmt : kFormats) {
    std::mt19937 rng(fmt + 9);
    // A width of 203 is no multiple of 16 or 32 pixels, so each row also leaves a remainder after
    // whole vector steps.
    const int w = 203, h = 3;
    TestImage src(w, h, fmt), flipped(w, h, fmt), base(w, h, fmt);
    TestMap alpha(w, h), flippedAlpha(w, h);
    src.Randomize(rng), base.Randomize(rng), alpha.Randomize(rng);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        flipped.Set(x, y, src.Get(w - 1 - x, h - 1 - y));
        // The map is turned by the same rule as the pixels, so that mode 2 compares like with
        // like.
        flippedAlpha.bytes[y * w + x] = alpha.bytes[(h - 1 - y) * w + (w - 1 - x)];
      }
    for (int mode = 0; mode < 3; ++mode) {
      TestImage a = base, b = base;
      ASSERT_EQ(CopyMirrored(a.view, 0, 0, -w, -h, src.view, 0, 0, mode, alpha.view, Tables(), nullptr), kBlitOk);
      ASSERT_EQ(Copy(b.view, 0, 0, w, h, flipped.view, 0, 0, mode, flippedAlpha.view, Tables(), nullptr), kBlitOk);
      EXPECT_EQ(a.bytes, b.bytes) << fmt << " mode " << mode;
    }
  }
}

TEST(BlitOps, StretchCopyNearestAndClipped) {
  for (int fmt : kFormats) {
    TestImage src(3, 1, fmt), dst(5, 2, fmt);
    src.Set(0, 0, 1), src.Set(1, 0, 2), src.Set(2, 0, 3);
    FillAll(dst, 9);
    Rect r;
    // Source columns 1..2 onto 4 pixels starting at x = -1: floor((i + 0.5) * 2 / 4) = 0, 0, 1, 1.
    ASSERT_EQ(StretchCopy(dst.view, -1, 0, 4, 2, src.view, 1, 0, 2, 1, &r), kBlitOk);
    EXPECT_EQ(dst.Get(0, 0), 2u);
    EXPECT_EQ(dst.Get(1, 0), 3u);
    EXPECT_EQ(dst.Get(2, 0), 3u);
    EXPECT_EQ(dst.Get(3, 0), 9u);
    EXPECT_EQ(dst.Get(0, 1), 2u);  // one source row stretched over two
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 2);
    // A source rectangle reaching past the source: only the pixels that map inside are drawn.
    FillAll(dst, 9);
    // Source column 3 does not exist. Target columns 0..1 map to column 2 and are drawn; columns
    // 2..3 would map to column 3 and keep their 9.
    ASSERT_EQ(StretchCopy(dst.view, 0, 0, 4, 1, src.view, 2, 0, 2, 1, &r), kBlitOk);
    EXPECT_EQ(dst.Get(1, 0), 3u);
    EXPECT_EQ(dst.Get(2, 0), 9u);
    EXPECT_EQ(r.right, 2);
  }
}

TEST(BlitOps, RotateBlitQuarterTurn) {
  // A quarter turn (index 256): target (cx + dx, cy + dy) shows source (2 + dy, 2 - dx) of a 4x4.
  TestImage src(4, 4, kFormat8888), dst(12, 12, kFormat8888);
  // The value spells out its own coordinates, 0x100 + 16 * y + x, so a wrong source pixel is easy
  // to name. The 0x100 keeps pixel (0, 0) distinct from the black background.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.Set(x, y, uint32_t(0x100 + 16 * y + x));
  FillAll(dst, 0);
  Rect r;
  ASSERT_EQ(RotateBlit(dst.view, 6, 6, src.view, GreyView{}, Rect{0, 0, 4, 4}, 256, 1.0, Tables(), &r), kBlitOk);
  EXPECT_EQ(dst.Get(6, 6), src.Get(2, 2));
  EXPECT_EQ(dst.Get(7, 6), src.Get(2, 1));
  EXPECT_EQ(dst.Get(6, 7), src.Get(3, 2));
  // Here dx = -1 and dy = -2, so the source pixel is (2 - 2, 2 + 1) = (0, 3), still just inside
  // the rectangle.
  EXPECT_EQ(dst.Get(5, 4), src.Get(0, 3));
  EXPECT_EQ(dst.Get(4, 4), 0u);  // source (0, 4): outside the rectangle, left alone
  EXPECT_EQ(dst.Get(8, 8), 0u);  // source (4, 0)
  // The scanned square: side ceil(sqrt(2) * 4) + 1 = 7 around the centre.
  EXPECT_EQ(r.left, 3);
  // The reported rectangle covers the whole scanned square, 3 + 7 = 10, not just the pixels that
  // were drawn.
  EXPECT_EQ(r.right, 10);
}

}  // namespace
