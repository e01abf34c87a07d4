/*
 * Paints a test card over a whole surface: a vertical gradient, colour bars, a checker strip and
 * an orange frame, built row by row as 24-bit BGR and converted to the surface's own format.
 */
#include "game/placeholder_card.h"

#include <vector>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/graphics/pixel_format.h"

namespace {
struct Bgr {
  uint8_t b, g, r;
};
constexpr Bgr kBars[] = {{192, 192, 192}, {0, 192, 192}, {192, 192, 0}, {0, 192, 0},
                         {192, 0, 192},   {0, 0, 192},   {192, 0, 0},   {16, 16, 16}};
}  // namespace

void PaintPlaceholderCard(CDirectDrawSurface& surface) {
  const PixelView view = surface.View();
  if (view.empty()) return;
  const int w = view.width, h = view.height;
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Bgr c{static_cast<uint8_t>(64 + y * 64 / h), static_cast<uint8_t>(24 + y * 24 / h), 24};
      if (y >= h / 4 && y < h / 2) {
        // x is below w, so the index stays within 0 to 7; at w = 800, x = 250 gives bar 2.
        c = kBars[x * 8 / w];  // colour bars
      } else if (y >= h / 2 && y < h / 2 + h / 12) {
        const bool light = ((x / 20) + (y / 20)) % 2 == 0;  // checker strip
        c = light ? Bgr{224, 224, 224} : Bgr{32, 32, 32};
      }
      // Tested last, so the frame also covers the ends of the bars and the strip.
      if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4) c = {0, 160, 255};  // orange frame
      uint8_t* p = &row[static_cast<size_t>(x) * 3];
      p[0] = c.b, p[1] = c.g, p[2] = c.r;
    }
    ConvertRowFrom24(row.data(), view.row(y), w, view.formatCode);
  }
  surface.MarkDirty(0, 0, w, h);
}
