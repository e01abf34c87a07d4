/*
 * Walks through one entry's pictures and works out the view's offset at a given time. Begin comes
 * first; Next then yields a name and SetScroll resets the pan state for it. Click starts the pan,
 * Step ends it, and Offset only reads.
 */
#include "game/screens/gallery_viewer.h"

#include <algorithm>

void CGalleryViewer::Begin(const GalleryEntry& entry) {
  m_entry = &entry;
  m_position = 0;
  SetScroll(nullptr);
}

const std::string* CGalleryViewer::Next(const SeenTest& seen) {
  if (!m_entry) return nullptr;
  const int count = static_cast<int>(m_entry->pictures.size());
  while (m_position < count) {
    const std::string& name = m_entry->pictures[static_cast<size_t>(m_position++)];
    // Under kSeenOnly an empty seen function skips every picture.
    if (m_entry->rule != GalleryEntry::kSeenOnly || (seen && seen(name))) return &name;
  }
  return nullptr;
}

void CGalleryViewer::SetScroll(const GalleryScroll* scroll) {
  m_hasScroll = m_canPan = scroll != nullptr;
  m_scroll = scroll ? *scroll : GalleryScroll{};
  m_panning = m_panned = false;
}

bool CGalleryViewer::Click(uint32_t now) {
  if (m_canPan && !m_panning) {
    m_panning = true;
    m_panStart = now;
    return true;
  }
  m_panning = false;
  return false;
}

void CGalleryViewer::Step(uint32_t now) {
  // Unsigned subtraction keeps the elapsed time right when the tick counter wraps.
  if (!m_panning || now - m_panStart < static_cast<uint32_t>(m_scroll.durationMs)) return;
  m_panning = m_canPan = false;
  m_panned = true;
}

std::pair<int, int> CGalleryViewer::Offset(uint32_t now) const {
  if (!m_hasScroll) return {0, 0};
  const GalleryScroll& s = m_scroll;
  if (m_panned) return {s.endX, s.endY};
  if (!m_panning) return {s.startX, s.startY};
  const int64_t duration = s.durationMs;
  const int64_t t = std::min<int64_t>(now - m_panStart, duration);
  if (duration <= 0) return {s.endX, s.endY};
  auto along = [&](int from, int to) {
    // From 0 to 200 over 1000 ms, t = 250 gives 50. The 64-bit product avoids overflow.
    return static_cast<int>(from + (static_cast<int64_t>(to) - from) * t / duration);
  };
  return {along(s.startX, s.endX), along(s.startY, s.endY)};
}
