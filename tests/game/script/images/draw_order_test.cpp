/*
 * Checks the permutation between objects and drawing places, which OrderOf reads by object and
 * list and ObjectAt read by place, after swaps, refused changes and restores.
 */
#include "game/script/images/draw_order.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void ExpectPermutation(const CDrawOrder& o) {
  std::vector<int> sorted = o.orders();
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < o.count(); ++i) {
    EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    EXPECT_EQ(o.ObjectAt(o.OrderOf(i)), i);
  }
}

TEST(DrawOrder, GivingAPlaceSwapsWithItsHolder) {
  CDrawOrder o;
  o.Reset(5);
  ASSERT_TRUE(o.SetOrder(3, 1));
  EXPECT_EQ(o.OrderOf(3), 1);
  EXPECT_EQ(o.OrderOf(1), 3);
  EXPECT_EQ(o.list(), (std::vector<int>{0, 3, 2, 1, 4}));
  ASSERT_TRUE(o.SetOrder(3, 1));  // already there: nothing changes
  ASSERT_TRUE(o.SetOrder(0, 4));
  EXPECT_EQ(o.list(), (std::vector<int>{4, 3, 2, 1, 0}));
  ExpectPermutation(o);
}

TEST(DrawOrder, OutOfRangeIsRefusedAndRestoreChecksThePermutation) {
  CDrawOrder o;
  o.Reset(3);
  for (auto [object, place] : {std::pair{0, 3}, {0, -1}, {3, 0}, {-1, 0}, {1, INT32_MIN}}) {
    EXPECT_FALSE(o.SetOrder(object, place));
    EXPECT_EQ(o.list(), (std::vector<int>{0, 1, 2}));
  }
  // The argument is indexed by object: 0 goes to place 2, 1 to place 0 and 2 to place 1, so the
  // list by place is 1, 2, 0.
  EXPECT_TRUE(o.Restore({2, 0, 1}));
  EXPECT_EQ(o.list(), (std::vector<int>{1, 2, 0}));
  // Place 0 is given twice; the failed restore falls back to the starting order and does not keep
  // 1, 2, 0.
  EXPECT_FALSE(o.Restore({0, 0, 1}));
  EXPECT_EQ(o.list(), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(o.Restore({0, 5}));
  ExpectPermutation(o);
  o.Reset(-3);
  EXPECT_EQ(o.count(), 0);
}

}  // namespace
