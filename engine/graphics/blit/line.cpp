// Lines: Cohen-Sutherland clipping to the surface, integer Bresenham along the longer axis.
#include <cstdlib>

#include "engine/graphics/blit/blit.h"
#include "engine/graphics/blit/clip.h"
#include "engine/graphics/blit/pixel_ops.h"

namespace {

// One bit for each side: 1 left, 2 right, 4 above, 8 below, and 0 when the point is inside.
// ClipLine relies on separate bits to combine the codes of two points.
int OutCode(int x, int y, int w, int h) {
  int c = 0;
  if (x < 0)
    c |= 1;
  else if (x >= w)
    c |= 2;
  if (y < 0)
    c |= 4;
  else if (y >= h)
    c |= 8;
  return c;
}

// Moves one outside end at a time onto an edge and writes the arguments back only on success. The
// 64-bit copies keep differences of int coordinates from overflowing. On a 100 by 100 surface the
// line (-10, 0) to (10, 20) has its start moved to (0, 10).
bool ClipLine(int& x1, int& y1, int& x2, int& y2, int w, int h) {
  int64_t ax = x1, ay = y1, bx = x2, by = y2;
  int ca = OutCode(x1, y1, w, h), cb = OutCode(x2, y2, w, h);
  for (int guard = 0; guard < 8; ++guard) {
    if (!(ca | cb)) {
      x1 = int(ax), y1 = int(ay), x2 = int(bx), y2 = int(by);
      return true;
    }
    // A shared bit means that both ends lie beyond the same side, so nothing is visible. Past this
    // test the other end lacks the bit being clipped, which keeps the divisors below from being
    // zero.
    if (ca & cb) return false;
    const int out = ca ? ca : cb;
    int64_t nx, ny;
    if (out & 8)
      ny = h - 1, nx = ax + (bx - ax) * (ny - ay) / (by - ay);
    else if (out & 4)
      ny = 0, nx = ax + (bx - ax) * (ny - ay) / (by - ay);
    else if (out & 2)
      nx = w - 1, ny = ay + (by - ay) * (nx - ax) / (bx - ax);
    else
      nx = 0, ny = ay + (by - ay) * (nx - ax) / (bx - ax);
    if (out == ca)
      ax = nx, ay = ny, ca = OutCode(int(ax), int(ay), w, h);
    else
      bx = nx, by = ny, cb = OutCode(int(bx), int(by), w, h);
  }
  return false;
}

template <typename F>
int WalkLine(const PixelView& dst, int x1, int y1, int x2, int y2, const GreyView* mask, Rect* touched, F apply) {
  ClearTouched(touched);
  if (dst.empty()) return kBlitNoTarget;
  if (!IsBlitFormat(dst.formatCode)) return kBlitNoSurface;
  if (!ClipLine(x1, y1, x2, y2, dst.width, dst.height)) return kBlitNoSource;
  const int bpp = BytesPerPixel(dst.formatCode);
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1), stx = x1 < x2 ? 1 : -1, sty = y1 < y2 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int steps = xMajor ? dx : dy;
  // err starts at half the longer side, which centres the steps of the shorter axis. From (0, 0)
  // to (4, 2) it visits (0, 0), (1, 0), (2, 1), (3, 1), (4, 2).
  int err = (xMajor ? dx : dy) / 2, x = x1, y = y1;
  for (int s = 0; s <= steps; ++s) {
    // A nonzero mask byte blocks the pixel; pixels beyond the mask's size are drawn. Clipping has
    // already made x and y non-negative.
    const bool masked = mask && !mask->empty() && x < mask->width && y < mask->height && mask->row(y)[x] != 0;
    if (!masked) apply(dst.row(y) + x * bpp);
    if (xMajor) {
      x += stx, err -= dy;
      if (err < 0) y += sty, err += dx;
    } else {
      y += sty, err -= dx;
      if (err < 0) x += stx, err += dy;
    }
  }
  // The box spans both clipped ends, with right and bottom exclusive, and includes pixels that the
  // mask held back.
  SetTouched(touched, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
  return kBlitOk;
}

}  // namespace

int Line(const PixelView& dst, int x1, int y1, int x2, int y2, int level, const GreyView* mask, const CMathTables& t,
         Rect* touched) {
  const int L = std::clamp(level, 0, 255), fmt = dst.formatCode;
  // Closes a share L of the distance to 255, so the result needs no clamp: level 255 gives 255 for
  // every b.
  auto bright = [&](int b) { return b + L - t.Mul(b, L); };
  return WalkLine(dst, x1, y1, x2, y2, mask, touched, [&](uint8_t* p) {
    if (fmt == kFormat888 || fmt == kFormat8888) {
      for (int k = 0; k < BytesPerPixel(fmt); ++k) p[k] = static_cast<uint8_t>(bright(p[k]));
      return;
    }
    // 16-bit: each field widened to 8 bits, brightened, narrowed back.
    int mx[3];
    ChannelMax(fmt, mx);
    Channels ch = Split(ReadPixel(p, 2), fmt);
    for (int k = 0; k < 3; ++k) {
      const int bits = mx[k] == 63 ? 6 : 5;
      // The top bits are repeated below the field so that its maximum widens to 255: 31 becomes
      // 248 | 7 and 63 becomes 252 | 3.
      const int b8 = (ch.c[k] << (8 - bits)) | (ch.c[k] >> (2 * bits - 8));
      ch.c[k] = bright(b8) >> (8 - bits);
    }
    WritePixel(p, 2, Join(ch, fmt, ReadPixel(p, 2)));
  });
}

int AddLine(const PixelView& dst, int x1, int y1, int x2, int y2, int level, const GreyView* mask, Rect* touched) {
  const int L = std::clamp(level, 0, 255), fmt = dst.formatCode;
  return WalkLine(dst, x1, y1, x2, y2, mask, touched, [&](uint8_t* p) {
    if (fmt == kFormat888 || fmt == kFormat8888) {
      for (int k = 0; k < BytesPerPixel(fmt); ++k) p[k] = static_cast<uint8_t>(std::min(255, p[k] + L));
      return;
    }
    int mx[3];
    ChannelMax(fmt, mx);
    Channels ch = Split(ReadPixel(p, 2), fmt);
    // The level is cut to each field's width: 20 adds 2 to a 5-bit field and 5 to 6-bit green, and
    // a level below 8 leaves 5-bit fields unchanged.
    for (int k = 0; k < 3; ++k) ch.c[k] = std::min(mx[k], ch.c[k] + (L >> (mx[k] == 63 ? 2 : 3)));
    WritePixel(p, 2, Join(ch, fmt, ReadPixel(p, 2)));
  });
}
