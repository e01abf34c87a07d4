/*
 * Checks how an 800x600 picture is fitted into a window of another shape, and how pointer
 * positions are carried between the two. The viewport is computed in output pixels, while the
 * pointer is given in window units, and the two differ on a high-density display. Both directions
 * of the mapping use the same PointerMapping, so they must agree on scale, offset and rounding.
 */
#include "platform/letterbox.h"

#include <gtest/gtest.h>

namespace {

// An output size of 0 means the same as the window. The viewport is fitted to the output size, not
// the window's.
PointerMapping Mapping(int w, int h, bool integer, int outW = 0, int outH = 0) {
  PointerMapping m;
  m.windowW = w, m.windowH = h;
  m.outputW = outW ? outW : w, m.outputH = outH ? outH : h;
  m.pictureW = 800, m.pictureH = 600;
  m.viewport = FitViewport(m.outputW, m.outputH, 800, 600, integer);
  return m;
}

}  // namespace

TEST(Letterbox, ViewportAtSeveralSizes) {
  struct Case {
    int w, h;
    bool integer;
    Viewport expected;
  } cases[] = {
      {800, 600, false, {0, 0, 800, 600}},
      {1600, 1200, false, {0, 0, 1600, 1200}},
      {1920, 1080, false, {240, 0, 1440, 1080}},  // pillarbox
      {1024, 1024, false, {0, 128, 1024, 768}},   // letterbox
      {1366, 768, false, {171, 0, 1024, 768}},
      {1000, 700, false, {33, 0, 933, 700}},     // 933.33 rounds down, centred
      {400, 300, false, {0, 0, 400, 300}},       // smaller than the picture
      {1920, 1080, true, {560, 240, 800, 600}},  // only 1x fits vertically
      {2560, 1440, true, {480, 120, 1600, 1200}},
      {1000, 700, true, {100, 50, 800, 600}},
      {640, 480, true, {0, 0, 640, 480}},  // below 1x: falls back to fitting
      {0, 600, false, {0, 0, 0, 0}},
  };
  // For 1366x768 the height is the limit: 768 * 4 / 3 = 1024 wide, and (1366 - 1024) / 2 = 171 on
  // the left. In integer mode 2560x1440 would allow 3x across but only 2x down, so the picture is
  // 1600x1200. A window with no width gives an empty viewport.
  for (const Case& c : cases) {
    EXPECT_EQ(FitViewport(c.w, c.h, 800, 600, c.integer), c.expected)
        << c.w << "x" << c.h << (c.integer ? " integer" : "");
  }
}

TEST(Letterbox, PointerMapsBackIntoThePicture) {
  struct Case {
    PointerMapping m;
    int x, y, px, py;
  } cases[] = {
      {Mapping(800, 600, false), 0, 0, 0, 0},
      {Mapping(800, 600, false), 799, 599, 799, 599},
      {Mapping(800, 600, false), 437, 211, 437, 211},
      {Mapping(1600, 1200, false), 1, 1, 0, 0},
      {Mapping(1600, 1200, false), 2, 3, 1, 1},
      {Mapping(1600, 1200, false), 1599, 1199, 799, 599},
      {Mapping(1920, 1080, false), 240, 0, 0, 0},
      {Mapping(1920, 1080, false), 1679, 1079, 799, 599},
      {Mapping(1920, 1080, false), 239, 540, -1, 300},    // over the left bar: negative, not clamped
      {Mapping(1920, 1080, false), 1700, 540, 811, 300},  // over the right bar: past the edge
      {Mapping(1920, 1080, true), 560, 240, 0, 0},
      {Mapping(1920, 1080, true), 1359, 839, 799, 599},
      {Mapping(1920, 1080, true), 100, 100, -460, -140},
      {Mapping(800, 600, false, 1600, 1200), 400, 300, 400, 300},  // high-density output
      {Mapping(800, 600, false), -30, -5, -30, -5},                // captured drag past the corner
  };
  for (const Case& c : cases) {
    int px, py;
    // At 1920x1080, x = 1700 gives (1700 - 240) * 800 / 1440 = 811. One pixel left of the picture
    // gives -0.56, which must round down to -1; cutting it to 0 would put the pointer inside the
    // picture.
    WindowToPicture(c.m, c.x, c.y, px, py);
    EXPECT_EQ(px, c.px) << c.m.windowW << "x" << c.m.windowH << " at " << c.x << "," << c.y;
    EXPECT_EQ(py, c.py) << c.m.windowW << "x" << c.m.windowH << " at " << c.x << "," << c.y;
  }
}

TEST(Letterbox, PictureToWindowRoundTrips) {
  for (const PointerMapping& m : {Mapping(800, 600, false), Mapping(1920, 1080, false), Mapping(2560, 1440, true),
                                  Mapping(1366, 768, false), Mapping(800, 600, false, 1600, 1200)}) {
    for (auto [px, py] : {std::pair{0, 0}, {799, 599}, {123, 456}, {400, 300}}) {
      int x, y, bx, by;
      // The window point has to fall inside the scaled pixel. At 1366x768 the scale is 1.28, so
      // column 123 starts at 157.44: offset 157 would map back to 122, 158 to 123.
      PictureToWindow(m, px, py, x, y);
      WindowToPicture(m, x, y, bx, by);
      EXPECT_EQ(bx, px) << m.windowW << "x" << m.windowH;
      EXPECT_EQ(by, py) << m.windowW << "x" << m.windowH;
    }
  }
}

TEST(Letterbox, EmptyWindowLeavesPointsAlone) {
  // The viewport here has no size to divide by, so the point must come back unchanged.
  PointerMapping m = Mapping(0, 0, false);
  int px, py;
  WindowToPicture(m, 12, 34, px, py);
  EXPECT_EQ(px, 12);
  EXPECT_EQ(py, 34);
}
