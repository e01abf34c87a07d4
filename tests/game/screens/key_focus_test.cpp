#include "game/screens/key_focus.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "game/screens/key_focus.h"

namespace {

// Two columns of three, like the save screen's slots, and a wide button under them.
const std::vector<FocusRect> kGrid = {
    {1, 60, 110, 324, 76}, {2, 416, 110, 324, 76}, {3, 60, 206, 324, 76}, {4, 416, 206, 324, 76},
    {5, 60, 302, 324, 76}, {6, 416, 302, 324, 76}, {7, 660, 540, 96, 32},
};

// The arrows go to the nearest item that way; an item straight on beats a nearer one aside,
// and nothing that way keeps the focus.
TEST(KeyFocus, ArrowsReachTheNearestItemThatWay) {
  const struct {
    int from, dx, dy, to;
  } table[] = {
      {1, 0, 1, 3},  {1, 1, 0, 2}, {2, -1, 0, 1},
      {3, 0, -1, 1}, {4, 0, 1, 6}, {5, 0, 1, 7},  // the button below, though far aside
      {6, 0, 1, 7},                               // the button is nearer straight on from the right column
      {1, 0, -1, 1},                              // nothing above
      {2, 1, 0, 2},                               // nothing to the right
      {7, 0, -1, 6},                              // up from the button: the column above it
      {9, 0, 1, 9},                               // not an item: stays
  };
  for (const auto& row : table)
    EXPECT_EQ(NeighbourFocus(kGrid, row.from, row.dx, row.dy), row.to) << row.from << " " << row.dx << "," << row.dy;
}

// The first arrow shows the focus where it was (or at the start) without moving, unless the
// pointer is on an item: it steps from there. A pointer move hands back to the pointer and
// keeps the focus for the next arrow.
TEST(KeyFocus, TheFirstArrowShowsTheFocusOrStepsFromThePointer) {
  CKeyFocus f;
  EXPECT_EQ(f.item(), CKeyFocus::kNone);
  EXPECT_TRUE(f.Arrow(kGrid, 0, 1, CKeyFocus::kNone, 1));
  EXPECT_EQ(f.item(), 1);  // shown, not moved
  EXPECT_TRUE(f.Arrow(kGrid, 0, 1, CKeyFocus::kNone, 1));
  EXPECT_EQ(f.item(), 3);
  EXPECT_FALSE(f.Arrow(kGrid, -1, 0, CKeyFocus::kNone, 1));  // nothing to the left
  EXPECT_EQ(f.item(), 3);
  f.PointerUsed();
  EXPECT_EQ(f.item(), CKeyFocus::kNone);
  EXPECT_FALSE(f.keyboard());
  f.Arrow(kGrid, 1, 0, CKeyFocus::kNone, 1);
  EXPECT_EQ(f.item(), 3);  // the kept focus shows again
  f.PointerUsed();
  f.Arrow(kGrid, 1, 0, 5, 1);
  EXPECT_EQ(f.item(), 6);  // from the pointer's item, one step
  EXPECT_NE(f.Shown(kGrid), nullptr);
  EXPECT_EQ(f.Shown(kGrid)->x, 416);
  f.Reset();
  EXPECT_EQ(f.Shown(kGrid), nullptr);
  EXPECT_TRUE(f.Arrow({}, 0, 1, CKeyFocus::kNone, 1) == false && f.item() == CKeyFocus::kNone);
}

TEST(KeyFocus, CycleWrapsAtBothEnds) {
  const std::vector<int> order = {0, 1, 5};
  const struct {
    std::vector<int> steps;
    int to;
  } table[] = {{{1}, 0}, {{-1}, 5}, {{1, 1, 1}, 5}, {{1, 1, 1, 1}, 0}, {{-1, -1}, 1}, {{1, -1}, 5}};
  for (const auto& row : table) {
    CKeyFocus f;
    for (int s : row.steps) f.Cycle(order, s, CKeyFocus::kNone, s > 0 ? order.front() : order.back());
    EXPECT_EQ(f.item(), row.to) << row.steps.size();
  }
}

// The frame lies outside the item: a pixel left as it was, two of yellow, one of black; the item
// itself untouched; clipped at the screen's edge.
TEST(KeyFocus, TheFrameRingsTheItem) {
  CDirectDrawManager surfaces;
  surfaces.SetFormatCode(kFormat8888);
  CDirectDrawSurface s;
  ASSERT_EQ(surfaces.CreateSurface(s, 100, 60), 0);
  s.Fill(10, 20, 30);
  DrawFocusFrame(s, 20, 20, 30, 10);
  DrawFocusFrame(s, 0, 0, 10, 10);  // at the corner: clipped
  auto at = [&](int x, int y) {
    const uint8_t* p = s.View().row(y) + x * 4;
    return std::vector<int>{p[2], p[1], p[0]};
  };
  const std::vector<int> yellow{255, 214, 0}, black{0, 0, 0}, ground{10, 20, 30};
  EXPECT_EQ(at(20, 25), ground);  // inside
  EXPECT_EQ(at(19, 25), ground);  // the gap
  EXPECT_EQ(at(18, 25), yellow);
  EXPECT_EQ(at(17, 25), yellow);
  EXPECT_EQ(at(16, 25), black);
  EXPECT_EQ(at(15, 25), ground);
  EXPECT_EQ(at(35, 31), yellow);  // two below the bottom row
  EXPECT_EQ(at(53, 33), black);   // the outer corner
  EXPECT_EQ(at(11, 5), yellow);
  EXPECT_EQ(at(5, 5), ground);
}

}  // namespace
