/*
 * Keeps a running 8888 copy of the presented picture and writes it to PNG files at the requested
 * frame numbers. Present counts the frame, converts the changed rows into m_screen, serves due
 * shots from the front of the sorted m_shots, then calls afterFrame. A failure makes Present
 * return false and leaves its text in m_error, which later successes do not clear.
 */
#include "platform/headless/headless_presenter.h"

#include <algorithm>

#include "platform/frame_pixels.h"
#include "platform/png_writer.h"

CHeadlessPresenter::CHeadlessPresenter(std::vector<ShotRequest> shots) : m_shots(std::move(shots)) {
  std::stable_sort(m_shots.begin(), m_shots.end(),
                   [](const ShotRequest& a, const ShotRequest& b) { return a.frame < b.frame; });
}

bool CHeadlessPresenter::Present(const PixelView& frame, const Rect& changed) {
  // Counted before any check, so the first frame is number 1 and a rejected frame still uses up
  // its number.
  ++m_frames;
  m_lastChanged = changed;
  bool ok = true;
  if (frame.empty() || !IsFrameFormat(frame.formatCode)) {
    m_error = "present: no frame in a supported pixel format";
    ok = false;
  } else {
    Rect r = changed;
    if (m_screen.empty() || frame.width != m_width || frame.height != m_height) {
      // A new screen starts black and takes the whole first frame, as the real window does.
      m_width = frame.width;
      m_height = frame.height;
      m_screen.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
      r = {0, 0, m_width, m_height};
    }
    // On a 640x480 screen, {-5, 10, 50, 700} becomes {0, 10, 50, 480}; a rectangle wholly outside
    // ends up inverted or empty and copies nothing.
    r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
    r.right = std::min(r.right, m_width), r.bottom = std::min(r.bottom, m_height);
    for (int y = r.top; y < r.bottom && r.left < r.right; ++y) {
      ConvertRowToBgrx(frame, r.left, y, r.right - r.left,
                       m_screen.data() + (static_cast<size_t>(y) * m_width + r.left) * 4);
    }
  }
  // Shots of this frame (a shot of a frame that failed shows the screen as it stands).
  while (!m_shots.empty() && m_shots.front().frame <= m_frames) {
    const ShotRequest shot = m_shots.front();
    m_shots.erase(m_shots.begin());
    if (shot.frame != m_frames) continue;  // frame 0 or duplicates that were already passed
    std::string why;
    if (m_screen.empty()) {
      m_error = shot.path + ": no frame to write";
      ok = false;
    } else if (!WritePngFile(shot.path, screen(), &why)) {
      m_error = why;
      ok = false;
    }
  }
  if (afterFrame) afterFrame(m_frames);
  return ok;
}

PixelView CHeadlessPresenter::screen() const {
  PixelView v;
  if (m_screen.empty()) return v;
  // The view borrows m_screen, so a frame of another size invalidates it.
  v.pixels = const_cast<uint8_t*>(m_screen.data());
  v.pitch = m_width * 4;
  v.width = m_width;
  v.height = m_height;
  v.formatCode = kFormat8888;
  return v;
}
