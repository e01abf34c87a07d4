// A picture drawn scaled frame after frame is scaled once into a copy and drawn from there: the
// target's bytes, alpha map and changed rectangle are those of the scaled blend drawn each
// time, in every format, at every opacity, clipped at the target's edges, drawn in bands of
// rows, and when the picture, the scale or the cycle's picture changes between frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/graphics/object_surface.h"
#include "support/picture_fixture.h"

namespace {

constexpr int kTW = 151, kTH = 97;  // the target
constexpr int kPW = 83, kPH = 71;   // the picture

// Runs of 0 and 255 with soft and random edges, as a cut-out character has.
int Silhouette(int x, int y, uint32_t noise) {
  const int dx = x - kPW / 2, dy = y - kPH / 2;
  const int d = 30 * 30 - (dx * dx + dy * dy * 3 / 4);
  if (d > 120) return 255;
  if (d < -120) return (x + y) % 17 == 0 ? static_cast<int>(noise & 255) : 0;
  return static_cast<int>(noise & 255);
}

void FillPicture(CDirectDrawSurface& p, uint32_t seed) {
  std::mt19937 rng(seed);
  const int bytes = p.width() * BytesPerPixel(p.formatCode());
  for (int y = 0; y < p.height(); ++y) {
    uint8_t* row = p.View().row(y);
    for (int i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(rng());
    for (int x = 0; x < p.width(); ++x) p.alphaMap().row(y)[x] = static_cast<uint8_t>(Silhouette(x, y, rng()));
  }
  p.SetHasAlpha(1);
  p.ClearDirty();
}

struct Step {
  int rate, opacity, x, y;
  enum What { kDraw, kHidden, kNewPicture, kBands } what = kDraw;
};

class ScaledCopy : public ::testing::TestWithParam<int> {
 protected:
  ScaledCopy() { fx.manager.SetFormatCode(GetParam()); }

  std::unique_ptr<CDirectDrawSurface> Target(uint32_t seed) {
    auto t = std::make_unique<CDirectDrawSurface>();
    EXPECT_EQ(fx.manager.CreateSurface(*t, kTW, kTH), 0);
    FillPicture(*t, seed);  // random colour and alpha under the draws
    return t;
  }

  static void ExpectSame(const CDirectDrawSurface& a, const CDirectDrawSurface& b, size_t step) {
    const size_t bytes = static_cast<size_t>(a.width()) * BytesPerPixel(a.formatCode());
    for (int y = 0; y < a.height(); ++y) {
      ASSERT_EQ(std::memcmp(a.View().row(y), b.View().row(y), bytes), 0) << "step " << step << " row " << y;
      ASSERT_EQ(std::memcmp(a.alphaMap().row(y), b.alphaMap().row(y), static_cast<size_t>(a.width())), 0)
          << "step " << step << " alpha row " << y;
    }
    ASSERT_EQ(a.HasDirty(), b.HasDirty()) << "step " << step;
    if (a.HasDirty()) {
      const Rect da = a.GetDirty(), db = b.GetDirty();
      EXPECT_EQ(da.left, db.left) << step;
      EXPECT_EQ(da.top, db.top) << step;
      EXPECT_EQ(da.right, db.right) << step;
      EXPECT_EQ(da.bottom, db.bottom) << step;
    }
  }

  PictureFixture fx;
};

TEST_P(ScaledCopy, DrawsTheBytesOfTheScaledBlendFrameAfterFrame) {
  // cached: told of every frame; reference: never told, so it draws the scaled blend each time.
  CObjectSurface cached{fx.host, fx.services}, reference{fx.host, fx.services};
  for (CObjectSurface* s : {&cached, &reference}) {
    ASSERT_EQ(s->CreateBlank(kPW, kPH), 1);
    FillPicture(s->picture(), 7);
  }
  auto tc = Target(3), tr = Target(3);
  const Step steps[] = {{80, 255, 10, 5},
                        {80, 255, 10, 5},
                        {80, 255, 12, 6},
                        {80, 200, 12, 6},
                        {80, 1, 12, 6},
                        {80, 128, -17, -9},
                        {80, 255, 100, 40},
                        {80, 0, 0, 0},
                        {80, 255, 3, 3, Step::kBands},
                        {80, 97, 3, 3, Step::kBands},
                        {80, 255, 0, 0, Step::kHidden},
                        {80, 255, 20, 1},
                        {80, 255, 20, 1},
                        {80, 255, 20, 1, Step::kNewPicture},
                        {80, 255, 20, 1},
                        {80, 255, 20, 1},
                        {125, 255, -5, 2},
                        {125, 255, -5, 2},
                        {125, 180, 90, 60},
                        {50, 255, 1, 1},
                        {33, 255, 1, 1},
                        {49, 255, 1, 1},
                        {49, 255, 1, 1},
                        {150, 140, -40, -30},
                        {150, 255, -40, -30},
                        {99, 255, 60, 30},
                        {99, 255, 60, 30},
                        {99, 255, 60, 30}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& st = steps[i];
    for (CObjectSurface* s : {&cached, &reference}) s->SetRate(st.rate);
    if (st.what == Step::kNewPicture)
      for (CObjectSurface* s : {&cached, &reference}) FillPicture(s->picture(), 11);
    if (st.what != Step::kHidden) {
      reference.DrawPlain(*tr, st.x, st.y, st.opacity);
      if (st.what == Step::kBands) {  // as the scene draws: the same picture a few rows at a time
        CDirectDrawSurface band;
        for (int top = 0; top < kTH; top += 7) {
          ASSERT_TRUE(band.ShowRows(*tc, top, std::min(top + 7, kTH)));
          cached.DrawPlain(band, st.x, st.y - top, st.opacity);
          if (band.HasDirty()) {
            const Rect d = band.GetDirty();
            tc->MarkDirty(d.left, d.top + top, d.right, d.bottom + top);
          }
        }
      } else {
        cached.DrawPlain(*tc, st.x, st.y, st.opacity);
      }
    }
    cached.FrameDrawn();
    ExpectSame(*tc, *tr, i);
    tc->ClearDirty();
    tr->ClearDirty();
  }
}

TEST_P(ScaledCopy, ACycleDrawsEachOfItsPicturesAsTheScaledBlendDoes) {
  CObjectSurface cached{fx.host, fx.services}, reference{fx.host, fx.services};
  ImageAttributes negative, grey;
  negative.negative = 1;
  grey.monochrome = 1;
  for (CObjectSurface* s : {&cached, &reference}) {
    ASSERT_EQ(s->CreateBlank(kPW, kPH), 1);
    FillPicture(s->picture(), 5);
    ASSERT_EQ(s->AddVariant(negative, 3), 1);
    ASSERT_EQ(s->AddVariant(grey, 1), 1);
    s->SetRate(80);
  }
  auto tc = Target(9), tr = Target(9);
  for (int frame = 0; frame < 12; ++frame) {
    const int opacity = frame % 4 == 3 ? 170 : 255;
    reference.Draw(*tr, 7 - frame, 4, opacity);
    cached.Draw(*tc, 7 - frame, 4, opacity);
    cached.FrameDrawn();
    ExpectSame(*tc, *tr, static_cast<size_t>(frame));
  }
}

TEST_P(ScaledCopy, IsKeptOnlyWhileTheSameScaleIsDrawnFrameAfterFrame) {
  CObjectSurface s{fx.host, fx.services};
  ASSERT_EQ(s.CreateBlank(kPW, kPH), 1);
  FillPicture(s.picture(), 1);
  auto t = Target(2);
  auto frame = [&](int rate) {
    s.SetRate(rate);
    s.DrawPlain(*t, 0, 0, 255);
    s.FrameDrawn();
    return s.scaledCached();
  };
  // A zoom, a new scale every frame, never builds a copy.
  for (int rate = 60; rate < 90; rate += 3) EXPECT_FALSE(frame(rate)) << rate;
  EXPECT_TRUE(frame(87));    // the second frame at 87
  EXPECT_FALSE(frame(100));  // unscaled: no copy
  EXPECT_FALSE(frame(80));   // first frame at 80
  EXPECT_TRUE(frame(80));
  s.FrameDrawn();  // a frame without the draw (hidden)
  EXPECT_FALSE(s.scaledCached());
  EXPECT_FALSE(frame(80));
  EXPECT_TRUE(frame(80));
  FillPicture(s.picture(), 4);  // handing out the picture forgets the copy
  EXPECT_FALSE(s.scaledCached());
  EXPECT_FALSE(frame(80));
  EXPECT_TRUE(frame(80));
  s.Reset();
  EXPECT_FALSE(s.scaledCached());
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ScaledCopy, ::testing::Values(kFormat555, kFormat565, kFormat888, kFormat8888));

}  // namespace
