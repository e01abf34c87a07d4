/*
 * Checks the lookup tables of CMathTables: blending, sine and cosine, the ramp and the two
 * per-pixel threshold maps. The spot checks share one 800 by 600 set, built on first use, and pin
 * the rounding at chosen entries. The last test builds fresh sets in seven sizes and recomputes
 * every pixel in doubles.
 */
#include "engine/tables/math_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const CMathTables& Screen() {
  static const CMathTables t = [] {
    CMathTables m;
    m.Build(800, 600);
    return m;
  }();
  return t;
}

// The maps are stored row by row, so the stride of 800 here must match the width that Screen()
// builds with.
int Angular(int x, int y) { return Screen().angularThreshold()[static_cast<size_t>(y) * 800 + x]; }
int Radial(int x, int y) { return Screen().radialThreshold()[static_cast<size_t>(y) * 800 + x]; }

TEST(MathTables, BlendTablesAreFloorAndComplement) {
  const CMathTables& t = Screen();
  for (int x = 0; x < 256; ++x)
    for (int a = 0; a < 256; ++a) {
      // Floor division, with Inv taking the rest, so the two parts add up to x: for x 200 and a
      // 100, 78 and 122.
      ASSERT_EQ(t.Mul(x, a), x * a / 255);
      ASSERT_EQ(t.Mul(x, a) + t.Inv(x, a), x);
    }
  EXPECT_EQ(t.Mul(255, 255), 255);
  EXPECT_EQ(t.Mul(128, 128), 64);  // 16384 / 255 = 64.25
}

TEST(MathTables, SineCosineTruncateTowardZero) {
  const CMathTables& t = Screen();
  EXPECT_EQ(t.sin1024[0], 0);
  EXPECT_EQ(t.sin1024[256], 1024);
  EXPECT_EQ(t.sin1024[768], -1024);
  EXPECT_EQ(t.cos1024[0], 1024);
  EXPECT_EQ(t.cos1024[512], -1024);
  EXPECT_EQ(t.sin1024[1], 6);      // 6.283...
  EXPECT_EQ(t.sin1024[1023], -6);  // toward zero, not -7
  EXPECT_EQ(t.sin1024[128], 724);  // 724.077
}

TEST(MathTables, Ramp) {
  const CMathTables& t = Screen();
  EXPECT_EQ(t.rampTable[0], 0);
  // The checked values fit (i - 512) / 2, held at 0 below 512: 1023 gives 511 / 2 = 255.
  EXPECT_EQ(t.rampTable[511], 0);
  EXPECT_EQ(t.rampTable[512], 0);
  EXPECT_EQ(t.rampTable[514], 1);
  EXPECT_EQ(t.rampTable[1023], 255);
}

TEST(MathTables, AngularThresholdByDirection) {
  EXPECT_EQ(Angular(400, 300), 0);
  EXPECT_EQ(Angular(700, 300), 0);     // straight right
  EXPECT_EQ(Angular(400, 500), 490);   // straight below
  // The angle pi divided by pi is 1, and 1024 sin 1 = 861.67. One row higher the angle jumps to
  // nearly -pi, hence the 162 below.
  EXPECT_EQ(Angular(100, 300), 861);   // straight left
  EXPECT_EQ(Angular(400, 100), 533);   // straight above
  EXPECT_EQ(Angular(100, 299), 162);   // just above the left direction
  EXPECT_EQ(Angular(700, 299), 1022);  // 1024 - 1.087
  EXPECT_GE(Angular(700, 290), 990);
}

TEST(MathTables, RadialThresholdByDistance) {
  EXPECT_EQ(Radial(400, 300), 861);
  EXPECT_EQ(Radial(405, 300), 861);  // inside pi^2 pixels
  EXPECT_EQ(Radial(500, 300), 100);
  EXPECT_EQ(Radial(0, 0), 20);
  EXPECT_EQ(Screen().angularThreshold().size(), 800u * 600u);
}

// The maps are built from their symmetries; they must equal the formula worked out for every
// pixel, for even and odd sizes (a centre row or column with and without a mirror partner).
TEST(MathTables, ThresholdMapsEqualTheFormulaAtEveryPixel) {
  constexpr double kTwoPi = 6.283185307179586, kPi = kTwoPi / 2;
  // Negative values move up by 1024 before the cut: straight above, -490.9 becomes 533.07 and then
  // 533.
  auto wrap = [](double v) {
    const double w = v < 0 ? v + 1024.0 : std::fmod(v, 1024.0);
    return static_cast<int16_t>(std::trunc(w));
  };
  for (auto [w, h] : {std::pair{800, 600}, std::pair{7, 5}, std::pair{6, 9}, std::pair{1, 1}, std::pair{2, 1},
                      std::pair{1, 4}, std::pair{641, 479}}) {
    CMathTables t;
    t.Build(w, h);
    ASSERT_EQ(t.angularThreshold().size(), size_t(w) * h);
    const int cx = w / 2, cy = h / 2;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
        const size_t i = size_t(y) * w + x;
        ASSERT_EQ(t.angularThreshold()[i], wrap(1024.0 * std::sin(std::atan2(dy, dx) / kPi)))
            << w << "x" << h << " " << x << "," << y;
        // The max keeps the divisor at 2 pi or more, so the centre, where r is 0, gives sin 1 and
        // not a division by zero.
        ASSERT_EQ(t.radialThreshold()[i], wrap(1024.0 * std::sin(kTwoPi / std::max(r * 2.0 / kPi, kTwoPi))))
            << w << "x" << h << " " << x << "," << y;
      }
  }
}

}  // namespace
