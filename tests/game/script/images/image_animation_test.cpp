/*
 * Compares moves and shakes, step by step, with sequences worked out by hand. A Begin call sets up
 * the animation, then one Advance per frame writes the position or offset. The last step still
 * returns true but clears active, and the call after it returns false.
 */
#include "game/script/images/image_animation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Takes a copy, so the caller's animation stays at its start. Step 0 reports the start position,
// so a duration of 10 gives 11 entries.
std::vector<int> Positions(ImageAnimation a) {
  std::vector<int> out;
  int x = 0, y = 0;
  while (a.Advance(x, y)) out.push_back(x);
  return out;
}

TEST(ImageAnimation, StepsLinearAndEasedToTheExactTarget) {
  struct Case {
    int mode;
    std::vector<int> positions;
  };
  const Case cases[] = {
      {kEaseLinear, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {kEaseIn, {0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100}},
      {kEaseOut, {0, 19, 36, 51, 64, 75, 84, 91, 96, 99, 100}},
  };
  for (const Case& c : cases) {
    ImageAnimation a;
    a.Begin(0, 0, 100, 0, 10, c.mode, c.mode);
    EXPECT_EQ(Positions(a), c.positions) << c.mode;
  }
  // Going down truncates toward zero like going up.
  ImageAnimation down;
  // Step 1 of 3 covers 5/9 of the way, -55.5, and step 2 covers 8/9, -88.8; rounding down would
  // give -56 and -89.
  down.Begin(0, 0, -100, 0, 3, kEaseOut, kEaseOut);
  EXPECT_EQ(Positions(down), (std::vector<int>{0, -55, -88, -100}));
}

TEST(ImageAnimation, ZeroOrNegativeDurationLandsAtOnceAndHugeValuesDoNotOverflow) {
  for (int frames : {0, -4}) {
    ImageAnimation a;
    a.Begin(5, 5, 77, -3, frames, kEaseIn, kEaseOut);
    int x = 0, y = 0;
    ASSERT_TRUE(a.Advance(x, y));
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, -3);
    EXPECT_FALSE(a.active);
  }
  // Δ·t² would overflow 32 bits long before these; the midpoint must still be sane.
  EXPECT_EQ(EasedOffset(4000000000LL, 1000000000, 2000000000, kEaseIn), 1000000000);
  // Halfway through, the decelerating curve has covered 3/4 of the distance.
  EXPECT_EQ(EasedOffset(-4000000000LL, 1000000000, 2000000000, kEaseOut), -3000000000LL);
  EXPECT_EQ(EasedOffset(4000000000LL, 1, 2000000000, kEaseLinear), 2);
  ImageAnimation big;
  // The distance of 4000000000 does not fit in 32 bits. One step before the end the offset
  // truncates to 3999999999, one short of the target.
  big.Begin(-2000000000, 0, 2000000000, 0, 2000000000, kEaseOut, kEaseLinear);
  big.step = 1999999999;
  int x = 0, y = 0;
  big.Advance(x, y);
  EXPECT_EQ(x, 1999999999);
}

TEST(ImageShake, RandomShakesOnOddStepsRestsOnEvenAndEndsAtRest) {
  ImageShake s;
  s.BeginRandom(6, 8, 3);
  int calls = 0;
  auto random = [&calls] { return calls++ * 7; };
  std::vector<int> xs, ys;
  int x = 99, y = 99;
  while (s.Advance(x, y, random)) {
    xs.push_back(x);
    ys.push_back(y);
  }
  ASSERT_EQ(xs.size(), 7u);
  for (size_t i = 0; i < 6; ++i) {
    if (i % 2 == 0) {
      EXPECT_EQ(xs[i], 0);
      EXPECT_EQ(ys[i], 0);
    } else {
      EXPECT_GE(std::abs(xs[i]), 1);
      EXPECT_LE(std::abs(xs[i]), 8);
      EXPECT_GE(std::abs(ys[i]), 1);
      EXPECT_LE(std::abs(ys[i]), 3);
    }
  }
  EXPECT_EQ(xs.back(), 0);
  EXPECT_EQ(ys.back(), 0);
  EXPECT_FALSE(s.active);
}

TEST(ImageShake, ZeroAmplitudeAndSineMode) {
  ImageShake s;
  // INT32_MIN has no positive counterpart in 32 bits, so y is only checked on the resting steps.
  s.BeginRandom(4, 0, INT32_MIN);
  int x = 0, y = 0;
  auto random = [] { return 12345; };
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(s.Advance(x, y, random));
    EXPECT_EQ(x, 0);  // amplitude 0: no modulo, no offset
    if (i % 2 == 0) {
      EXPECT_EQ(y, 0);
    }
  }
  ImageShake sine;
  // The angles grow by a quarter turn for x and 30 degrees for y per step. At step 3 y would be
  // near 20, but the last step rests at 0.
  sine.BeginSine(3, 10, 20, 1.5707963267948966, 0.5235987755982988);
  std::vector<std::pair<int, int>> got;
  while (sine.Advance(x, y, random)) got.emplace_back(x, y);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 0}, {10, 9}, {0, 17}, {0, 0}}));
}

}  // namespace
