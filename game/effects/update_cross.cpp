/*
 * Draws the plain cross-fade and the transitions steered by a grey mask or a threshold table. The
 * mask cross compares its mask with a moving threshold directly on the screen. The others fill a
 * working mask each frame, where 0 keeps the old picture and 255 shows the new one, and blend
 * through it. Every Start calls Begin before preparing masks, because Begin releases those of a
 * run still going and sets the screen they are sized from.
 */
#include <algorithm>

#include "game/effects/soft_mask_cross.h"
#include "game/effects/update_transitions.h"

namespace {

// A screen-sized copy of a grey map (0 where the source has no pixels).
void ScreenSizedCopy(const CGreyMap* source, int w, int h, CGreyMap& out) {
  out.Release();
  out.Create(w, h);
  // Whatever the source does not cover has to read as 0, including the whole map when there is no
  // source.
  out.Fill(0);
  if (source && !source->empty())
    out.Copy(0, 0, std::min(w, source->width()), std::min(h, source->height()), *source, 0, 0, 0);
}

}  // namespace

void CUpdateCross::Start(uint32_t ms, CDirectDrawSurface& screen, const CDirectDrawSurface& old,
                         const CDirectDrawSurface& next, int x, int y, int width, int height) {
  Begin(ms, screen, &old, next);
  if (width > 0 && height > 0) {
    // Set after Begin, which resets the rectangle to the whole screen.
    m_x = x, m_y = y, m_width = width, m_height = height;
  }
}

void CUpdateCross::DrawFrame() {
  const int q = Stepped(256, 255);
  if (q == 0) return CopyOld();
  if (q >= 255) return Finish();
  m_screen->CrossFade(m_x, m_y, m_width, m_height, *m_old, *m_new, m_x, m_y, q);
}

void CUpdateMaskCross::Start(uint32_t ms, const CGreyMap& mask, CDirectDrawSurface& screen,
                             const CDirectDrawSurface& old, const CDirectDrawSurface& next, int reverse) {
  Begin(ms, screen, &old, next);
  // The run works on its own copy, so the caller's mask is not needed after Start.
  ScreenSizedCopy(&mask, screen.width(), screen.height(), m_mask);
  m_reverse = reverse ? 1 : 0;
}

void CUpdateMaskCross::DrawFrame() {
  const uint64_t elapsed = Elapsed();
  if (elapsed >= m_duration) return Finish();
  // Stays at 254 or below, since elapsed is less than the duration. Halfway b is 127: mask values
  // up to 127 already show the new picture and those above 134 still the old one.
  int b = static_cast<int>(elapsed * 255 / m_duration);
  const CDirectDrawSurface* a = m_old;
  const CDirectDrawSurface* second = m_new;
  // With the pictures swapped and the threshold falling from 255, the bright parts of the mask
  // change first instead of the dark ones.
  if (m_reverse) {
    std::swap(a, second);
    b = 255 - b;
  }
  Rect touched;
  SoftMaskCross(m_screen->View(), a->View(), second->View(), m_mask.View(), b, &touched);
  // The pixels were written through the raw view, so the surface is told here what changed.
  m_screen->MarkDirty(touched.left, touched.top, touched.right, touched.bottom);
}

void CMaskedTransition::PrepareMasks(const CGreyMap* mask) {
  const int w = m_screen->width(), h = m_screen->height();
  ScreenSizedCopy(mask, w, h, m_mask);
  m_work.Release();
  m_work.Create(w, h);
  // CUpdateImageBlind only ever adds 255s to this map, so it has to start at 0.
  m_work.Fill(0);
}

void CMaskedTransition::BlendThroughWork() { m_screen->MaskBlend(*m_old, *m_new, m_work.View()); }

void CUpdateImageCross::Start(uint32_t ms, const CGreyMap& mask, CDirectDrawSurface& screen,
                              const CDirectDrawSurface& old, const CDirectDrawSurface& next) {
  Begin(ms, screen, &old, next);
  PrepareMasks(&mask);
}

void CUpdateImageCross::DrawFrame() {
  const int q = Stepped(512, 511);
  if (q == 0) return CopyOld();
  if (q >= 511) return Finish();
  const size_t n = static_cast<size_t>(m_work.width()) * m_work.height();
  const uint8_t* m = m_mask.data();
  uint8_t* out = m_work.data();
  // One value per mask level, then a lookup per pixel.
  uint8_t level[256];
  for (int v = 0; v < 256; ++v)
    level[v] = static_cast<uint8_t>(q <= 255 ? v * q / 256 : (255 * (q - 256) + v * (512 - q)) / 256);
  for (size_t i = 0; i < n; ++i) out[i] = level[m[i]];
  BlendThroughWork();
}

void CUpdateImageBlind::Start(uint32_t ms, const CGreyMap& mask, CDirectDrawSurface& screen,
                              const CDirectDrawSurface& old, const CDirectDrawSurface& next) {
  Begin(ms, screen, &old, next);
  PrepareMasks(&mask);
}

void CUpdateImageBlind::DrawFrame() {
  const int q = Stepped(256, 255);
  if (q == 0) return CopyOld();
  if (q >= 255) return Finish();
  const size_t n = static_cast<size_t>(m_work.width()) * m_work.height();
  const uint8_t* m = m_mask.data();
  uint8_t* out = m_work.data();
  for (size_t i = 0; i < n; ++i)
    if (m[i] + q >= 255) out[i] = 255;
  BlendThroughWork();
}

void CUpdateImageCross_Direction::Start(uint32_t ms, const CGreyMap& mask, CDirectDrawSurface& screen,
                                        const CDirectDrawSurface& old, const CDirectDrawSurface& next, int direction) {
  Begin(ms, screen, &old, next);
  PrepareMasks(&mask);
  m_direction = std::clamp(direction, 0, 3);
  const int length = (m_direction == kLeft || m_direction == kRight) ? screen.width() : screen.height();
  // The mask image moves 8 pixels a step over three screen lengths. At a width of 800 that is 300
  // steps: it covers the screen exactly at step 100 and has left it at step 200, after which the
  // new picture simply stays.
  m_steps = std::max(1, 3 * length / 8);
}

void CUpdateImageCross_Direction::DrawFrame() {
  const int q = Stepped(m_steps, m_steps);
  if (q >= m_steps) return Finish();
  const int w = m_work.width(), h = m_work.height();
  const int offset = 8 * q;
  // Where the mask image stands, and which side of it the image has already passed.
  int mx = 0, my = 0;
  switch (m_direction) {
    case kLeft:
      mx = offset - w;
      break;
    case kRight:
      mx = w - offset;
      break;
    case kTop:
      my = offset - h;
      break;
    default:
      my = h - offset;
      break;
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* out = m_work.row(y);
    const int ly = y - my;
    for (int x = 0; x < w; ++x) {
      const int lx = x - mx;
      uint8_t v;
      if (lx >= 0 && lx < w && ly >= 0 && ly < h) {
        v = m_mask.row(ly)[lx];
      } else {
        // Only the moving axis can be out of range here. The side the image has left is fully new,
        // the side it has yet to reach fully old.
        bool passed = false;
        switch (m_direction) {
          case kLeft:
            passed = lx < 0;
            break;
          case kRight:
            passed = lx >= w;
            break;
          case kTop:
            passed = ly < 0;
            break;
          default:
            passed = ly >= h;
            break;
        }
        v = passed ? 255 : 0;
      }
      out[x] = v;
    }
  }
  BlendThroughWork();
}

void CUpdateCircle::Start(uint32_t ms, int mode, CDirectDrawSurface& screen, const CDirectDrawSurface& old,
                          const CDirectDrawSurface& next) {
  Begin(ms, screen, &old, next);
  // No grey mask is used; this call is for the working mask.
  PrepareMasks(nullptr);
  m_mode = mode ? 1 : 0;
}

void CUpdateCircle::DrawFrame() {
  const uint64_t t = Elapsed() * 1024 / m_duration;
  int p;
  if (m_mode == 0) {
    p = static_cast<int>(std::min<uint64_t>(t, 1023));
  } else {
    // Mode 1 begins at -512 and so runs half as long again: with a duration of 1000 ms it ends at
    // 1500 ms. The comparison is made in 64 bits, before the narrowing cast.
    p = t >= 512 + 1024 ? 1023 : static_cast<int>(t) - 512;
  }
  const int w = m_work.width(), h = m_work.height();
  const std::vector<int16_t>& table = m_mode == 0 ? m_tables.radialThreshold() : m_tables.angularThreshold();
  // A table built for another screen size is ignored; every block then has threshold 0 and the
  // screen fades evenly.
  const bool haveTable = m_tables.width == w && m_tables.height == h && !table.empty();
  // One value per 4 × 4 block, taken at its top-left pixel.
  for (int by = 0; by < h; by += 4) {
    for (int bx = 0; bx < w; bx += 4) {
      const int threshold = haveTable ? table[static_cast<size_t>(by) * w + bx] : 0;
      // Mode 0 has no lower bound and p starts at 0, so the radial table must hold no negative
      // values.
      const int e = m_mode == 0 ? std::min(threshold + p, 1023) : std::clamp(threshold + p, 0, 1023);
      m_work.FillRect(bx, by, 4, 4, m_tables.rampTable[e]);
    }
  }
  BlendThroughWork();
  // Stop leaves the frame just blended on the screen instead of copying the new picture.
  if (p >= 1023) Stop();
}
