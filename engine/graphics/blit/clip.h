#pragma once
// Clipping shared by the operations: the destination rectangle is clipped against the target
// and (through the source point) against the source, both offsets moving together.
#include <algorithm>

#include "platform/pixel_view.h"

struct ClipResult {
  int i0 = 0, i1 = 0;  // destination column offsets [i0, i1) from x
  int j0 = 0, j1 = 0;  // destination row offsets [j0, j1) from y
  bool empty() const { return i1 <= i0 || j1 <= j0; }
};

// Source column of destination offset i is sx + i, or sx + W - 1 - i when mirrored.
inline void ClipAxis(int dstSize, int srcSize, int x, int W, int sx, bool mirror, int& lo, int& hi) {
  lo = std::max(0, -x);
  hi = std::min(W, dstSize - x);
  if (!mirror) {
    lo = std::max(lo, -sx);
    hi = std::min(hi, srcSize - sx);
  } else {
    lo = std::max(lo, sx + W - srcSize);
    hi = std::min(hi, sx + W);
  }
}

inline ClipResult ClipCopy(int dstW, int dstH, int srcW, int srcH, int x, int y, int W, int H, int sx, int sy,
                           bool mx = false, bool my = false) {
  ClipResult c;
  if (W <= 0 || H <= 0) return c;
  ClipAxis(dstW, srcW, x, W, sx, mx, c.i0, c.i1);
  ClipAxis(dstH, srcH, y, H, sy, my, c.j0, c.j1);
  return c;
}

inline void SetTouched(Rect* touched, int l, int t, int r, int b) {
  if (touched) *touched = Rect{l, t, r, b};
}
inline void ClearTouched(Rect* touched) { SetTouched(touched, 0, 0, 0, 0); }
