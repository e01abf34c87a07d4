/*
 * Checks drawing a picture object onto a target: plain, processed, as a cycle of variants, and as
 * a blinking eye overlay. A picture is loaded first; ApplyAttributes derives a processed picture
 * for DrawProcessed, while DrawPlain keeps using the loaded one. SetRate and the opacity argument
 * shape the draw. PictureFixture supplies pictures and data files by name and collects error
 * messages, so a test registers what it needs, draws, and reads back pixels and the changed
 * rectangle.
 */
#include "engine/graphics/object_surface.h"

#include <gtest/gtest.h>

#include "engine/graphics/blit/blit.h"
#include "support/picture_fixture.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};

class ObjectSurfaceTest : public ::testing::Test {
 protected:
  // Declared before surface, which is built from its host and services; members are created in
  // this order and destroyed in reverse.
  PictureFixture fx;
  CObjectSurface surface{fx.host, fx.services};
};

TEST_F(ObjectSurfaceTest, MirroredPartLandsAtWidthMinusXMinusPartWidth) {
  // Left half red, right half white, so the mirror shows too.
  fx.pictures["body"] = TestPicture{300, 20, [](int x, int) { return x < 150 ? kRed : kWhite; }, {}};
  // The part covers only the top 10 rows, so row 15 still shows the picture beneath.
  fx.WithAlpha("face", 50, 10, kBlue, 255);
  ASSERT_EQ(surface.LoadPicture("body"), 1);
  ImageAttributes a;
  a.SetPart("face", 10, 0);
  for (int mirror : {0, 1}) {
    a.mirror = mirror;
    surface.ApplyAttributes(a);
    ASSERT_EQ(surface.processed(), 1);
    auto target = fx.Target(300, 20);
    surface.DrawProcessed(*target, 0, 0, 255);
    // Mirrored, the part starts at 300 - 10 - 50 = 240, keeping its distance of 10 from the
    // opposite edge.
    const int partLeft = mirror ? 240 : 10;
    EXPECT_EQ(PictureFixture::Get(*target, partLeft, 5), kBlue) << mirror;
    EXPECT_EQ(PictureFixture::Get(*target, partLeft + 49, 9), kBlue) << mirror;
    EXPECT_NE(PictureFixture::Get(*target, partLeft - 1, 5), kBlue) << mirror;
    EXPECT_NE(PictureFixture::Get(*target, partLeft + 50, 5), kBlue) << mirror;
    // Mirroring brings source column 299 - 100 = 199 here, which lies in the white half.
    EXPECT_EQ(PictureFixture::Get(*target, 100, 15), mirror ? kWhite : kRed);
    EXPECT_EQ(PictureFixture::Get(*target, 200, 15), mirror ? kRed : kWhite);
    EXPECT_EQ(target->GetDirty().right, 300);
  }
  // The plain picture is untouched by the processing.
  auto target = fx.Target(300, 20);
  surface.DrawPlain(*target, 0, 0, 255);
  EXPECT_EQ(PictureFixture::Get(*target, 10, 5), kRed);
}

TEST_F(ObjectSurfaceTest, ColourValuesZeroMeanPlainAnyOtherTintsWithAllFour) {
  fx.Solid("p", 4, 4, Rgb{200, 100, 50});
  surface.LoadPicture("p");
  surface.ApplyAttributes(ImageAttributes{});
  EXPECT_EQ(surface.processed(), 0);
  EXPECT_EQ(surface.variant0(), nullptr);

  ImageAttributes a;
  a.colour = {128, 10, 20, 30};  // strength, red, green, blue
  surface.ApplyAttributes(a);
  ASSERT_EQ(surface.processed(), 1);
  auto target = fx.Target(4, 4);
  surface.DrawProcessed(*target, 0, 0, 255);
  const CMathTables& t = fx.tables;
  // Strength 128 mixes picture and tint: red takes 200 through Inv and 10 through Mul. Using the
  // tables here keeps their rounding in the expected value.
  EXPECT_EQ(PictureFixture::Get(*target, 1, 1),
            (Rgb{t.Inv(200, 128) + t.Mul(10, 128), t.Inv(100, 128) + t.Mul(20, 128), t.Inv(50, 128) + t.Mul(30, 128)}));
}

TEST_F(ObjectSurfaceTest, NegativeAndMonochrome) {
  fx.Solid("p", 4, 4, kRed);
  surface.LoadPicture("p");
  ImageAttributes a;
  a.monochrome = 1;
  surface.ApplyAttributes(a);
  auto target = fx.Target(4, 4);
  surface.DrawProcessed(*target, 0, 0, 255);
  // The channels count equally: (255 + 0 + 0) / 3 = 85.
  EXPECT_EQ(PictureFixture::Get(*target, 0, 0), (Rgb{85, 85, 85}));
  a.monochrome = 0;
  a.negative = 1;
  // Processing starts again from the loaded picture; negating the earlier grey would give 255 - 85
  // = 170 in each channel.
  surface.ApplyAttributes(a);
  surface.DrawProcessed(*target, 0, 0, 255);
  EXPECT_EQ(PictureFixture::Get(*target, 3, 3), (Rgb{0, 255, 255}));
}

TEST_F(ObjectSurfaceTest, RateScalesWithOrWithoutAlphaAndZeroDrawsNothing) {
  for (int withAlpha : {0, 1}) {
    if (withAlpha)
      fx.WithAlpha("p", 40, 20, kRed, 255);
    else
      fx.Solid("p", 40, 20, kRed);
    surface.LoadPicture("p");
    surface.SetRate(50);
    auto target = fx.Target(100, 100);
    // At 50 percent, 40 × 20 becomes 20 × 10, nominally columns 10 to 29 and rows 10 to 19; the
    // checks leave a little room for rounding at the far edges.
    surface.DrawPlain(*target, 10, 10, 255);
    EXPECT_EQ(PictureFixture::Get(*target, 10, 10), kRed) << withAlpha;
    EXPECT_EQ(PictureFixture::Get(*target, 27, 17), kRed) << withAlpha;
    EXPECT_EQ(PictureFixture::Get(*target, 31, 12), kBlack) << withAlpha;
    EXPECT_EQ(PictureFixture::Get(*target, 12, 21), kBlack) << withAlpha;
    ASSERT_TRUE(target->HasDirty()) << withAlpha;
    EXPECT_LE(target->GetDirty().right, 31) << withAlpha;
    EXPECT_LE(target->GetDirty().bottom, 21) << withAlpha;

    surface.SetRate(0);
    auto untouched = fx.Target(100, 100);
    // Rate 0 is tried at full opacity and faded, since neither may touch the target.
    surface.DrawPlain(*untouched, 10, 10, 255);
    surface.DrawPlain(*untouched, 10, 10, 128);
    EXPECT_FALSE(untouched->HasDirty());
    EXPECT_EQ(PictureFixture::Get(*untouched, 10, 10), kBlack);
  }
}

TEST_F(ObjectSurfaceTest, OpacityBlendsAPictureWithoutAlphaToo) {
  // A picture without an alpha plane is opaque: a fade must show it, not skip every pixel.
  fx.Solid("bg", 8, 8, Rgb{200, 100, 50});
  fx.WithAlpha("half", 8, 8, Rgb{200, 100, 50}, 255);
  for (const char* name : {"bg", "half"}) {
    surface.LoadPicture(name);
    auto target = fx.Target(8, 8);
    surface.DrawPlain(*target, 0, 0, 128);
    const Rgb c = PictureFixture::Get(*target, 4, 4);
    // Over black, opacity 128 leaves about half of 200, 100 and 50; the tolerance of 2 allows for
    // rounding.
    EXPECT_NEAR(c.r, 100, 2) << name;
    EXPECT_NEAR(c.g, 50, 2) << name;
    EXPECT_NEAR(c.b, 25, 2) << name;
    EXPECT_TRUE(target->HasDirty());
  }
}

TEST_F(ObjectSurfaceTest, UnscaledFadeGivesTheScaledBlendsBytes) {
  fx.pictures["p"] = TestPicture{37, 9,
                                 [](int x, int y) {
                                   return Rgb{x * 7 % 256, y * 29 % 256, (x * y) % 256};
                                 },
                                 [](int x, int y) { return (x * 13 + y * 71) % 256; }};
  ASSERT_EQ(surface.LoadPicture("p"), 1);
  for (int opacity : {1, 77, 128, 254}) {
    auto fast = fx.Target(40, 12), reference = fx.Target(40, 12);
    // Both targets start with the same varied colours and alpha, because a blend depends on what
    // lies underneath.
    for (auto* t : {fast.get(), reference.get()})
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x) {
          PictureFixture::Set(*t, x, y, Rgb{(x * 31) % 256, (y * 17) % 256, 200});
          t->alphaMap().row(y)[x] = static_cast<uint8_t>(x * 5);
        }
    surface.DrawPlain(*fast, 2, -1, opacity);
    Rect touched;
    ScaledBlendBlit(reference->View(), reference->AlphaView(), 2, -1, surface.picture().View(),
                    surface.picture().AlphaView(), Rect{0, 0, 37, 9}, 1024, opacity, fx.tables, &touched);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(PictureFixture::Get(*fast, x, y), PictureFixture::Get(*reference, x, y))
            << opacity << " " << x << "," << y;
        ASSERT_EQ(fast->alphaMap().row(y)[x], reference->alphaMap().row(y)[x]) << opacity << " " << x << "," << y;
      }
    // Columns run from 2 to 2 + 37 = 39, rows from -1, cut to 0, up to -1 + 9 = 8; right and
    // bottom are one past the last pixel.
    EXPECT_EQ(fast->GetDirty().left, 2);
    EXPECT_EQ(fast->GetDirty().top, 0);
    EXPECT_EQ(fast->GetDirty().right, 39);
    EXPECT_EQ(fast->GetDirty().bottom, 8);
  }
}

TEST_F(ObjectSurfaceTest, ExtremePositionsAndRatesStayInRange) {
  fx.WithAlpha("a", 6, 6, kRed, 255);
  fx.Solid("o", 6, 6, kRed);
  auto target = fx.Target(8, 8);
  for (const char* name : {"a", "o"}) {
    surface.LoadPicture(name);
    for (int rate : {100, 50, 1, 250, INT32_MAX})
      for (int alpha : {255, 100}) {
        surface.SetRate(rate);
        // At the ends of the int range, adding a picture size to the position could overflow. Each
        // value is used once as x and once as y.
        for (int pos : {INT32_MIN, -INT32_MAX, INT32_MAX, -(1 << 29)}) {
          surface.DrawPlain(*target, pos, 0, alpha);
          surface.DrawPlain(*target, 0, pos, alpha);
        }
      }
  }
  // No draw above reaches the 8 × 8 target, even at the largest scale, so the corner must still be
  // black.
  EXPECT_EQ(PictureFixture::Get(*target, 0, 0), kBlack);
  ImageAttributes a;
  for (int mirror : {0, 1})
    for (int pos : {INT32_MIN, INT32_MAX}) {
      a.mirror = mirror;
      a.SetPart("a", pos, -pos - 1);
      surface.ApplyAttributes(a);
      EXPECT_EQ(surface.processed(), 1);
    }
  surface.SetRate(INT32_MAX);  // drawn at the largest scale kept: covers the target
  surface.DrawPlain(*target, 0, 0, 255);
  EXPECT_EQ(PictureFixture::Get(*target, 7, 7), kRed);
}

TEST_F(ObjectSurfaceTest, BlankIsOpaqueAndResetEmpties) {
  ASSERT_EQ(surface.CreateBlank(8, 4), 1);
  const CGreyMap& alpha = surface.picture().alphaMap();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(alpha.row(y)[x], 255);
  // Any rate other than 100 will do, so that the check after Reset shows it was restored.
  surface.SetRate(30);
  surface.Reset();
  EXPECT_TRUE(surface.empty());
  EXPECT_EQ(surface.rate(), 100);
  EXPECT_TRUE(surface.fileName().empty());
}

TEST_F(ObjectSurfaceTest, MissingPicturesLeaveItEmptyAndMissingPartsAreLeftOut) {
  EXPECT_EQ(surface.LoadPicture("nothing"), 0);
  EXPECT_TRUE(surface.empty());
  auto target = fx.Target(4, 4);
  surface.DrawPlain(*target, 0, 0, 255);
  EXPECT_FALSE(target->HasDirty());

  fx.Solid("p", 4, 4, kRed);
  surface.LoadPicture("p");
  ImageAttributes a;
  a.SetPart("no-part", 0, 0);
  // A part that cannot be loaded is reported and skipped; the rest of the picture is still drawn.
  surface.ApplyAttributes(a);
  surface.DrawProcessed(*target, 0, 0, 255);
  EXPECT_EQ(PictureFixture::Get(*target, 0, 0), kRed);
  EXPECT_EQ(fx.errors.back(), "[x] no-part");
}

TEST_F(ObjectSurfaceTest, MultiPictureCyclesAndDrawsNothingWithoutFrames) {
  fx.Solid("p", 2, 2, kRed);
  surface.LoadPicture("p");
  auto target = fx.Target(2, 2);
  surface.DrawMultiPicture(*target, 0, 0, 255);  // no frames: no draw, no division
  EXPECT_FALSE(target->HasDirty());
  ImageAttributes neg;
  neg.negative = 1;
  ASSERT_EQ(surface.AddVariant(ImageAttributes{}, 1), 1);
  ASSERT_EQ(surface.AddVariant(neg, 1), 1);
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    surface.DrawMultiPicture(*target, 0, 0, 255);
    seen += PictureFixture::Get(*target, 0, 0) == kRed ? 'r' : 'n';
  }
  // The first draw already shows the second variant, and with 1 as AddVariant's second argument
  // each variant lasts one draw.
  EXPECT_EQ(seen, "nrnr");
}

class EyeBlinkSurfaceTest : public ObjectSurfaceTest {
 protected:
  void SetUp() override {
    // The overlay is red on the left and blue on the right, and each frame cuts out one half, so
    // the colour tells which frame was drawn.
    fx.pictures["eyes"] =
        TestPicture{20, 5, [](int x, int) { return x < 10 ? kRed : kBlue; }, [](int, int) { return 255; }};
    // With display time 0 a frame lasts for a single draw.
    file.frames[0] = {0, 0, 10, 5, 0, 0, 0};
    file.frames[1] = {10, 0, 10, 5, 0, 0, 0};
    file.overlay = "eyes";
  }
  CEyeBlinkFile file;
};

TEST_F(EyeBlinkSurfaceTest, DrawsTheCurrentFrameAtTheOffsetThenSteps) {
  fx.data["eye.dat"] = file.Encode();
  ASSERT_EQ(surface.SetEye("eye.dat", 2, 3), 1);
  auto target = fx.Target(40, 20);
  // (5, 5) plus the offset (2, 3) gives (7, 8), so the 10 × 5 frame ends at column 16 and row 12.
  surface.DrawEye(*target, 5, 5);
  EXPECT_EQ(PictureFixture::Get(*target, 7, 8), kRed);
  EXPECT_EQ(PictureFixture::Get(*target, 16, 12), kRed);
  EXPECT_EQ(PictureFixture::Get(*target, 17, 8), kBlack);
  EXPECT_EQ(PictureFixture::Get(*target, 6, 8), kBlack);
  surface.DrawEye(*target, 5, 5);
  EXPECT_EQ(PictureFixture::Get(*target, 7, 8), kBlue);
  surface.ClearEye();
  EXPECT_FALSE(surface.eyeActive());
}

TEST_F(EyeBlinkSurfaceTest, ScreenBlendBrightens) {
  file.screenBlend = 1;
  fx.data["eye.dat"] = file.Encode();
  ASSERT_EQ(surface.SetEye("eye.dat", 0, 0), 1);
  auto target = fx.Target(20, 5, Rgb{100, 100, 100});
  surface.DrawEye(*target, 0, 0);
  // The overlay is scaled by the room left up to 255 and added: red gains 255 × 155 / 256 = 154
  // and becomes 254, while overlay values of 0 leave green and blue at 100.
  EXPECT_EQ(PictureFixture::Get(*target, 0, 0), (Rgb{100 + 255 * 155 / 256, 100, 100}));
}

TEST_F(EyeBlinkSurfaceTest, BadFilesLeaveItInactiveAndRectanglesAreClipped) {
  std::string bytes = file.Encode();
  fx.data["short.dat"] = bytes.substr(0, 1391);
  // Adding a char appends one zero byte, for 1393 in all; a string literal holding only a NUL
  // would append nothing.
  fx.data["long.dat"] = bytes + '\0';
  CEyeBlinkFile empty = file;
  // Only these two frames had a width, so nothing is left to show.
  empty.frames[0].width = empty.frames[1].width = 0;
  fx.data["empty.dat"] = empty.Encode();
  CEyeBlinkFile noOverlay = file;
  noOverlay.overlay = "gone";
  fx.data["gone.dat"] = noOverlay.Encode();
  for (const char* name : {"short.dat", "long.dat", "empty.dat", "gone.dat", "missing.dat"}) {
    fx.errors.clear();
    EXPECT_EQ(surface.SetEye(name, 0, 0), 0) << name;
    EXPECT_FALSE(surface.eyeActive()) << name;
    // The list is cleared for each name, so this means one message per failed SetEye.
    EXPECT_EQ(fx.errors.size(), 1u) << name;
  }
  // Rectangles reaching outside the overlay or the target only draw what exists.
  CEyeBlinkFile wild = file;
  wild.frames[0] = {0, 3, 100000, 100000, 0, 0, 0};
  // sx + width does not fit an int here, and the frame starts far outside the 20-column overlay.
  wild.frames[1] = {INT32_MAX, INT32_MIN, INT32_MAX, 7, 0, 0, 0};
  fx.data["wild.dat"] = wild.Encode();
  // The offset INT32_MAX and the draw position -INT32_MAX below cancel out to x = 0, although each
  // is extreme by itself.
  ASSERT_EQ(surface.SetEye("wild.dat", INT32_MAX, -3), 1);
  auto target = fx.Target(20, 20);
  // Display times are 0, so four draws go through both frames twice.
  for (int i = 0; i < 4; ++i) surface.DrawEye(*target, -INT32_MAX, 0);
  // A fresh target makes sure the pixels checked below come from the next draw alone.
  target = fx.Target(20, 20);
  surface.SetEye("wild.dat", 0, 0);
  surface.DrawEye(*target, 0, 0);
  EXPECT_EQ(PictureFixture::Get(*target, 0, 0), kRed);  // overlay row 3, drawn at y = 0
  EXPECT_EQ(PictureFixture::Get(*target, 0, 1), kRed);
  EXPECT_EQ(PictureFixture::Get(*target, 19, 1), kBlue);
  EXPECT_EQ(PictureFixture::Get(*target, 0, 2), kBlack);  // the overlay has only 5 rows
}

}  // namespace
