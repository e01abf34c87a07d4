/*
 * Clips the panel box to the target, chooses one reduced size, then builds each output row as
 * three bytes per pixel and converts it to the target's format. Picture and alpha previews share
 * the scaling and the final conversion; they differ only in where the three bytes come from.
 */
#include "game/debug/surface_preview.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/pixel_format.h"

Rect DrawSurfacePreview(const PixelView& target, const Rect& box, const PixelView& from, const GreyView& grey,
                        bool alpha) {
  const Rect clipped{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, target.width),
                     std::min(box.bottom, target.height)};
  const int boxW = clipped.right - clipped.left, boxH = clipped.bottom - clipped.top;
  if (from.empty() || target.empty() || boxW <= 0 || boxH <= 0) return {};
  // The alpha map is sampled with coordinates computed from the surface's size, so a smaller map
  // would be read out of bounds.
  if (alpha && (grey.empty() || grey.width < from.width || grey.height < from.height)) return {};
  // The same reduction both ways keeps the proportions; a small surface is shown 1:1.
  int w = from.width, h = from.height;
  if (w > boxW || h > boxH) {
    // Cross-multiplying compares the proportions without fractions. For 800x600 in a 200x200 box,
    // 160000 > 120000, so w = 200 and h = 600 * 200 / 800 = 150.
    if (static_cast<int64_t>(from.width) * boxH > static_cast<int64_t>(from.height) * boxW) {
      w = boxW;
      // A very flat surface would round down to no rows: 1000x2 in 100x100 gives 0, raised to 1.
      h = std::max(1, static_cast<int>(static_cast<int64_t>(from.height) * boxW / from.width));
    } else {
      h = boxH;
      w = std::max(1, static_cast<int>(static_cast<int64_t>(from.width) * boxH / from.height));
    }
  }
  std::vector<uint8_t> sourceRow(static_cast<size_t>(from.width) * 3), row(static_cast<size_t>(w) * 3);
  const int bytes = target.formatCode == kFormatNone ? 3 : BytesPerPixel(target.formatCode);
  for (int y = 0; y < h; ++y) {
    const int sy = static_cast<int>(static_cast<int64_t>(y) * from.height / h);
    if (!alpha) ConvertRowTo24(from.row(sy), sourceRow.data(), from.width, from.formatCode);
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>(static_cast<int64_t>(x) * from.width / w);
      uint8_t* p = row.data() + static_cast<size_t>(x) * 3;
      if (alpha) {
        p[0] = p[1] = p[2] = grey.row(sy)[sx];
      } else {
        const uint8_t* s = sourceRow.data() + static_cast<size_t>(sx) * 3;
        p[0] = s[0], p[1] = s[1], p[2] = s[2];
      }
    }
    ConvertRowFrom24(row.data(), target.row(clipped.top + y) + static_cast<intptr_t>(clipped.left) * bytes, w,
                     target.formatCode);
  }
  return {clipped.left, clipped.top, clipped.left + w, clipped.top + h};
}
