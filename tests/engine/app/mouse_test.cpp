/*
 * Feeds mouse messages straight to a CMouse, then checks the position it decodes and the capture
 * it asks of a headless window's cursor.
 */
#include "engine/app/mouse.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/headless/headless_window.h"

TEST(Mouse, PositionsAreSignedAndButtonsCaptureThePointer) {
  CVirtualClock clock;
  CHeadlessWindow window(clock, {}, {}, false);
  CMouse mouse;
  // Set before any button message, since capture reaches the window through this cursor.
  mouse.SetCursor(&window.cursor());

  mouse.OnMessage(nullptr, WM_MOUSEMOVE, 0, MakePointParam(799, 599));
  EXPECT_EQ(mouse.x(), 799);
  EXPECT_EQ(mouse.y(), 599);

  // A drag held past the top-left corner: negative, not 65535.
  mouse.OnMessage(nullptr, WM_LBUTTONDOWN, 0, MakePointParam(10, 10));
  EXPECT_TRUE(window.captured());
  // -20 packs as 0xFFEC and -3 as 0xFFFD, so reading the words unsigned would give 65516 and
  // 65533.
  mouse.OnMessage(nullptr, WM_MOUSEMOVE, 1, MakePointParam(-20, -3));
  EXPECT_EQ(mouse.x(), -20);
  EXPECT_EQ(mouse.y(), -3);
  EXPECT_EQ(CMouse::PointX(mouse.cursorPosition()), -20);
  EXPECT_EQ(CMouse::PointY(mouse.cursorPosition()), -3);

  // The capture holds while either button is.
  mouse.OnMessage(nullptr, WM_RBUTTONDOWN, 0, 0);
  mouse.OnMessage(nullptr, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(window.captured());
  EXPECT_EQ(mouse.leftHeld(), 0);
  EXPECT_EQ(mouse.rightHeld(), 1);
  mouse.OnMessage(nullptr, WM_RBUTTONUP, 0, 0);
  EXPECT_FALSE(window.captured());
}
