#pragma once
// Where the fixed-size picture goes inside a window or screen of any size: scaled to fit,
// aspect ratio kept, centred with black bars; and the way back from a pointer position to
// picture coordinates. Pure arithmetic, shared by the SDL window and its tests.

struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Viewport&) const = default;
};

// The picture's place in an output of outW x outH pixels. With integerScaling the scale is a
// whole number when the output holds at least one full picture; otherwise it fits exactly.
Viewport FitViewport(int outW, int outH, int pictureW, int pictureH, bool integerScaling);

struct PointerMapping {
  int windowW = 0, windowH = 0;  // the window in pointer (window) coordinates
  int outputW = 0, outputH = 0;  // the same window in output pixels (differs on high-density screens)
  Viewport viewport;             // in output pixels
  int pictureW = 0, pictureH = 0;
};

// Picture coordinates of the window point (x, y). Not clamped: a point over the bars or
// outside the window gives coordinates below 0 or at or past the picture's size.
void WindowToPicture(const PointerMapping& m, int x, int y, int& px, int& py);
// The window point at the centre of picture pixel (px, py) (for moving the pointer).
void PictureToWindow(const PointerMapping& m, int px, int py, int& x, int& y);
