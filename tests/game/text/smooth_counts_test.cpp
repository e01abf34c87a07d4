#include "game/text/smooth_counts.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The row form gives the counts of the one-pixel form for every length (the eight-pixel steps
// and the tail), start and density of ink, and says whether any is not 0.
TEST(SmoothCounts, TheRowGivesTheCountOfEachPixel) {
  constexpr int kStride = 100, kRows = 5;
  std::mt19937 rng(11);
  for (int density : {0, 1, 2, 4, 8}) {  // in eighths: none, sparse, ..., all ink
    std::vector<uint8_t> plane(static_cast<size_t>(kStride) * kRows);
    for (auto& s : plane) s = static_cast<uint8_t>(static_cast<int>(rng() % 8) < density);
    for (int start = 1; start <= 3; ++start)
      for (int n = 0; n <= 40; ++n) {
        SCOPED_TRACE(::testing::Message() << "density " << density << " start " << start << " n " << n);
        const uint8_t* s = plane.data() + 2 * kStride + start;
        std::vector<uint8_t> counts(static_cast<size_t>(n) + 1, 99);
        const bool any = text_counts::Counts16(s, kStride, n, counts.data());
        bool expectAny = false;
        for (int i = 0; i < n; ++i) {
          const int k = text_counts::Count16(s + 2 * i, kStride);
          EXPECT_EQ(counts[static_cast<size_t>(i)], k) << "pixel " << i;
          expectAny |= k != 0;
        }
        EXPECT_EQ(any, expectAny);
        EXPECT_EQ(counts[static_cast<size_t>(n)], 99);  // nothing written past the row
      }
  }
}

TEST(SmoothCounts, TheCountWeighsTheCentreAndItsLines) {
  constexpr int kStride = 8;
  auto count = [](std::vector<uint8_t> nine) {  // rows of three around the centre
    std::vector<uint8_t> plane(static_cast<size_t>(kStride) * 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) plane[static_cast<size_t>(r) * kStride + c] = nine[static_cast<size_t>(3 * r + c)];
    return text_counts::Count16(plane.data() + kStride + 1, kStride);
  };
  EXPECT_EQ(count({0, 0, 0, 0, 1, 0, 0, 0, 0}), 4);
  EXPECT_EQ(count({0, 1, 0, 0, 1, 0, 0, 1, 0}), 8);  // a vertical line through the centre: 4 + 2 + 2
  EXPECT_EQ(count({0, 0, 0, 1, 1, 1, 0, 0, 0}), 8);
  EXPECT_EQ(count({1, 1, 1, 1, 1, 1, 1, 1, 1}), 16);
  EXPECT_EQ(count({1, 1, 1, 1, 0, 1, 1, 1, 1}), 8);  // no centre: the ring alone
}

}  // namespace
