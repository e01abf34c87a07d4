/*
 * Fits a picture into an output and converts points between window and picture. Both conversions
 * pass through output pixels, where the viewport lies.
 */
#include "platform/letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

Viewport FitViewport(int outW, int outH, int pictureW, int pictureH, bool integerScaling) {
  Viewport v;
  // An empty size gives an all-zero viewport, which WindowToPicture checks for before dividing.
  if (outW <= 0 || outH <= 0 || pictureW <= 0 || pictureH <= 0) return v;
  if (integerScaling) {
    // When the output is smaller than the picture, k is 0 and the exact fit below is used.
    const int k = std::min(outW / pictureW, outH / pictureH);
    if (k >= 1) {
      v.w = pictureW * k;
      v.h = pictureH * k;
      v.x = (outW - v.w) / 2;
      v.y = (outH - v.h) / 2;
      return v;
    }
  }
  // Compare outW/outH with pictureW/pictureH without rounding.
  if (int64_t(outW) * pictureH <= int64_t(outH) * pictureW) {
    v.w = outW;
    v.h = static_cast<int>((int64_t(outW) * pictureH + pictureW / 2) / pictureW);
  } else {
    // A 640x480 picture in 1920x1080 gets the full height 1080 and width 1440, so x becomes 240.
    v.h = outH;
    v.w = static_cast<int>((int64_t(outH) * pictureW + pictureH / 2) / pictureH);
  }
  v.x = (outW - v.w) / 2;
  v.y = (outH - v.h) / 2;
  return v;
}

void WindowToPicture(const PointerMapping& m, int x, int y, int& px, int& py) {
  if (m.windowW <= 0 || m.windowH <= 0 || m.viewport.w <= 0 || m.viewport.h <= 0) {
    px = x;
    py = y;
    return;
  }
  // Work with the centre of the window pixel so that 1:1 maps each pixel onto itself.
  const double ox = (x + 0.5) * m.outputW / m.windowW;
  const double oy = (y + 0.5) * m.outputH / m.windowH;
  // floor, not a plain cast: -0.5 must give -1, or points just inside the left bar would land on
  // column 0.
  px = static_cast<int>(std::floor((ox - m.viewport.x) * m.pictureW / m.viewport.w));
  py = static_cast<int>(std::floor((oy - m.viewport.y) * m.pictureH / m.viewport.h));
}

void PictureToWindow(const PointerMapping& m, int px, int py, int& x, int& y) {
  if (m.outputW <= 0 || m.outputH <= 0 || m.pictureW <= 0 || m.pictureH <= 0) {
    x = px;
    y = py;
    return;
  }
  const double ox = m.viewport.x + (px + 0.5) * m.viewport.w / m.pictureW;
  const double oy = m.viewport.y + (py + 0.5) * m.viewport.h / m.pictureH;
  x = static_cast<int>(std::floor(ox * m.windowW / m.outputW));
  y = static_cast<int>(std::floor(oy * m.windowH / m.outputH));
}
