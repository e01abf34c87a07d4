/*
 * Fades one picture into another through circular ripples. Each frame mixes the old and new
 * surfaces into a work surface, then copies that to the screen in 2x2 blocks shifted sideways by a
 * wave. Start must come first, as it stores the work surface and builds the tables that DrawFrame
 * reads.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/effects/update_transitions.h"

void CUpdateWater::BuildTables(int w, int h) {
  if (m_tableWidth == w && m_tableHeight == h && !m_displacement.empty()) return;
  m_displacement.assign(256 * 256, 0);
  for (int k = 0; k < 256; ++k)
    for (int a = 0; a < 256; ++a)
      m_displacement[static_cast<size_t>(k) * 256 + a] = static_cast<int8_t>(a * (k - 128) / 255);
  for (int i = 0; i < 1024; ++i)
    m_wave[static_cast<size_t>(i)] =
        static_cast<int>(std::trunc((std::sin(i * 2.0 * 3.141592653589793 / 1024.0) + 1) * 127));
  const int cols = w / 2, rows = h / 2;
  m_ring.assign(static_cast<size_t>(cols) * rows, 0);
  for (int by = 0; by < rows; ++by) {
    for (int bx = 0; bx < cols; ++bx) {
      const double dy = 2 * by - h / 2, dx = w / 2 - 2 * bx;
      // 64 pixels from the centre give 32 * 32 = 1024, one whole wave.
      m_ring[static_cast<size_t>(by) * cols + bx] = 32 * static_cast<int>(std::trunc(std::sqrt(dy * dy + dx * dx) / 2));
    }
  }
  m_tableWidth = w;
  m_tableHeight = h;
}

void CUpdateWater::Start(CDirectDrawSurface& screen, const CDirectDrawSurface& old, const CDirectDrawSurface& next,
                         CDirectDrawSurface& work) {
  Begin(kDurationMs, screen, &old, next);
  m_work = &work;
  BuildTables(screen.width(), screen.height());
}

void CUpdateWater::DrawFrame() {
  const int q = Stepped(256, 255);
  if (q >= 255) return Finish();
  m_work->CrossFade(0, 0, m_width, m_height, *m_old, *m_new, 0, 0, q);
  // The strength peaks mid-fade: q = 64 gives 128, 127 gives 254, 200 gives 110.
  const int a = std::min(255, q < 128 ? 2 * q : 2 * (255 - q));
  const int phase = static_cast<int>(-static_cast<int64_t>(Elapsed()) / 10);
  const PixelView src = m_work->View(), dst = m_screen->View();
  // The blocks are copied as raw bytes, so both pixel formats must agree.
  if (src.formatCode != dst.formatCode || src.empty() || dst.empty()) return;
  const int bpp = BytesPerPixel(dst.formatCode);
  const int w = std::min({dst.width, src.width, m_tableWidth}), h = std::min({dst.height, src.height, m_tableHeight});
  const int cols = m_tableWidth / 2;
  const int8_t* disp = m_displacement.data() + a;
  for (int y = 0; y + 1 < h; y += 2) {
    const int* ring = m_ring.data() + static_cast<size_t>(y / 2) * cols;
    uint8_t* d0 = dst.row(y);
    uint8_t* d1 = dst.row(y + 1);
    const uint8_t* s0 = src.row(y);
    const uint8_t* s1 = src.row(y + 1);
    for (int x = 0; x + 1 < w; x += 2) {
      // The mask wraps the negative phase too; as the phase falls, the rings travel outwards.
      const int k = m_wave[static_cast<size_t>((ring[x / 2] + phase) & 1023)];
      // The limit w - 2 keeps the two-pixel copy inside the row.
      const int sx = std::clamp(x + disp[k * 256], 0, w - 2);
      std::memcpy(d0 + x * bpp, s0 + sx * bpp, 2 * static_cast<size_t>(bpp));
      std::memcpy(d1 + x * bpp, s1 + sx * bpp, 2 * static_cast<size_t>(bpp));
    }
  }
  m_screen->MarkDirty(0, 0, w, h);
}
