/*
 * Draws the strip blind, the fade through noise and the tiled pattern. Blind and noise compose in
 * a work surface lent by the caller, which must stay valid for the whole run, while the pattern is
 * copied straight onto the screen. Each DrawFrame turns the clock into a step with Stepped and
 * ends the run at the last one.
 */
#include <algorithm>

#include "game/effects/update_transitions.h"

void CUpdateBlind::Start(uint32_t ms, int direction, int blend, CDirectDrawSurface& screen,
                         const CDirectDrawSurface& old, const CDirectDrawSurface& next, CDirectDrawSurface& work) {
  Begin(ms, screen, &old, next);
  m_work = &work;
  m_direction = direction ? 1 : 0;
  m_blend = blend ? 1 : 0;
  const int axis = m_direction == 0 ? screen.width() : screen.height();
  // Strip i is complete at step i + 15. A width of 800 gives 50 strips, the last complete at step
  // 64, and 66 steps in all.
  m_steps = (axis + 256) / kStrip;
  m_lastStep = 0;
  // The strips are drawn over this copy, so the work surface must begin as the old picture.
  m_work->Copy(0, 0, m_width, m_height, old, 0, 0);
}

void CUpdateBlind::DrawFrame() {
  const int q = Stepped(m_steps, m_steps);
  const int axis = m_direction == 0 ? m_width : m_height;
  const int across = m_direction == 0 ? m_height : m_width;
  const int strips = (axis + kStrip - 1) / kStrip;
  // Steps missed by a slow frame are made up one by one, because each blend builds on what the
  // previous step left in the work surface.
  for (int k = m_lastStep + 1; k <= q; ++k) {
    for (int j = 0; j < kStrip; ++j) {
      const int strip = k - j;
      if (strip < 0 || strip >= strips) continue;
      const int at = strip * kStrip;
      const int lines = j + 1;
      const int x = m_direction == 0 ? at : 0, y = m_direction == 0 ? 0 : at;
      const int w = m_direction == 0 ? lines : across, h = m_direction == 0 ? across : lines;
      if (m_blend) {
        const int bw = m_direction == 0 ? kStrip : across, bh = m_direction == 0 ? across : kStrip;
        // The weight of the new picture grows with the strip's age j, from 15 at j = 0 to 255 at j
        // = 15, where the strip is fully new.
        m_work->CrossFade(x, y, bw, bh, *m_work, *m_new, x, y, std::min(255, 16 * j + 15));
      } else {
        m_work->Copy(x, y, w, h, *m_new, x, y);
      }
    }
  }
  m_lastStep = std::max(m_lastStep, q);
  if (q >= m_steps) return Finish();
  m_screen->Copy(0, 0, m_width, m_height, *m_work, 0, 0);
}

void CUpdateNoise::Start(uint32_t ms, CDirectDrawSurface& screen, const CDirectDrawSurface& old,
                         const CDirectDrawSurface& next, CDirectDrawSurface& work, uint32_t seed, int x, int y,
                         int width, int height) {
  // Each half lasts half the duration, and at least 1 ms (a 1 ms duration has no half of 0).
  m_total = std::max<uint32_t>(ms, 1);
  // m_duration becomes the length of one half, so Stepped covers 0 to 255 once in each half.
  Begin(std::max<uint32_t>(m_total / 2, 1), screen, &old, next);
  if (width > 0 && height > 0) m_x = x, m_y = y, m_width = width, m_height = height;
  m_work = &work;
  m_half = 0;
  m_noiseState = seed;
}

void CUpdateNoise::DrawFrame() {
  m_work->Noise(m_x, m_y, m_width, m_height, m_noiseState);
  const int q = Stepped(256, 255);
  if (m_half == 0) {
    if (q == 0) return CopyOld();
    m_screen->CrossFade(m_x, m_y, m_width, m_height, *m_old, *m_work, m_x, m_y, q);
    if (q >= 255) {
      m_half = 1;
      // The second half counts from zero again; a late frame in the first half does not shorten
      // it.
      RestartClock();
    }
    return;
  }
  if (q >= 255) return Finish();
  m_screen->CrossFade(m_x, m_y, m_width, m_height, *m_work, *m_new, m_x, m_y, q);
}

bool CUpdatePattern::Start(uint32_t ms, int frames, int cellWidth, int cellHeight, CDirectDrawSurface& screen,
                           const CDirectDrawSurface& next, const CDirectDrawSurface& pattern) {
  Begin(ms, screen, nullptr, next);
  m_pattern = &pattern;
  if (frames < 1 || cellWidth <= 0 || cellHeight <= 0) {
    // Nothing to divide by: the new picture at once.
    Finish();
    return false;
  }
  m_frames = frames;
  m_cw = cellWidth;
  m_ch = cellHeight;
  // The nearest whole number of cells, halves rounded up.
  m_cols = static_cast<int>((2LL * m_width + m_cw) / (2LL * m_cw));
  m_rows = static_cast<int>((2LL * m_height + m_ch) / (2LL * m_ch));
  return true;
}

void CUpdatePattern::DrawPatternFrame(int q) {
  CopyNew();
  // Step 0 is the bare new picture, so the pattern's first cell is never drawn.
  if (q <= 0) return;
  for (int r = 0; r < m_rows; ++r)
    for (int c = 0; c < m_cols; ++c) m_screen->Copy(c * m_cw, r * m_ch, m_cw, m_ch, *m_pattern, q * m_cw, 0, 2);
}

void CUpdatePattern::DrawFrame() {
  const int q = Stepped(m_frames, m_frames - 1);
  DrawPatternFrame(q);
  // Stop rather than Finish, so the last pattern frame stays on the screen. With one frame, the
  // first draw already ends the run.
  if (q >= m_frames - 1) Stop();
}

void CUpdatePattern::Skip() {
  DrawPatternFrame(m_frames - 1);
  Stop();
}
