/*
 * Mixes picture A and picture B into dst according to a grey mask and a threshold. The views are
 * checked first, then each row goes whole to a kernel (8888) or through a loop that splits it into
 * runs of A, runs of B and single mixed pixels. Nothing is kept between calls, so any animation
 * comes from the caller moving the threshold.
 */
#include "game/effects/soft_mask_cross.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/blit/kernels.h"
#include "engine/graphics/blit/pixel_ops.h"

namespace {

bool SameShape(const PixelView& x, const PixelView& y) {
  return x.formatCode == y.formatCode && x.width == y.width && x.height == y.height && !x.empty();
}

}  // namespace

int SoftMaskCross(const PixelView& dst, const PixelView& a, const PixelView& b, const GreyView& mask, int threshold,
                  Rect* touched, BlitPath path) {
  // Cleared before the checks, so a refused call reports an empty rectangle.
  if (touched) *touched = Rect{};
  if (!SameShape(dst, a) || !SameShape(dst, b) || !IsBlitFormat(dst.formatCode) || mask.empty()) return 1;
  const int fmt = dst.formatCode;
  const int bpp = BytesPerPixel(fmt);
  // A mask smaller than the picture limits the work; dst keeps its pixels beyond it.
  const int w = std::min(dst.width, mask.width), h = std::min(dst.height, mask.height);
  const BlitKernels& kernels = KernelsFor(path);
  for (int y = 0; y < h; ++y) {
    uint8_t* d = dst.row(y);
    const uint8_t* pa = a.row(y);
    const uint8_t* pb = b.row(y);
    const uint8_t* m = mask.row(y);
    if (fmt == kFormat8888) {
      kernels.softCross32(d, pa, pb, m, threshold, w);
      continue;
    }
    // Runs of A or B are copied whole; only the soft edge is mixed pixel by pixel.
    int x = 0;
    while (x < w) {
      const int diff = m[x] - threshold;
      int end = x + 1;
      if (diff > 7) {
        while (end < w && m[end] - threshold > 7) ++end;
        std::memcpy(d + x * bpp, pa + x * bpp, static_cast<size_t>(end - x) * bpp);
      } else if (diff <= 0) {
        while (end < w && m[end] - threshold <= 0) ++end;
        std::memcpy(d + x * bpp, pb + x * bpp, static_cast<size_t>(end - x) * bpp);
      } else {
        // diff is 1 to 7 here, so f runs from 36 to 252. With diff 3, f is 108, and channels 200
        // and 100 give (21600 + 14700) / 256 = 141.
        const int f = 36 * diff;
        const uint32_t va = ReadPixel(pa + x * bpp, bpp), vb = ReadPixel(pb + x * bpp, bpp);
        const Channels ca = Split(va, fmt), cb = Split(vb, fmt);
        Channels out;
        for (int c = 0; c < 3; ++c) out.c[c] = (ca.c[c] * f + cb.c[c] * (255 - f)) / 256;
        WritePixel(d + x * bpp, bpp, Join(out, fmt, va));
      }
      x = end;
    }
  }
  if (touched) *touched = Rect{0, 0, w, h};
  return 0;
}
