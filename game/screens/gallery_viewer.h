#pragma once
// The gallery's picture viewer, without its pictures: which picture of an entry comes next
// (pictures not seen yet are skipped under the rule "閲覧済みのみ表示"), and the pan of the shown
// picture, whose 800 by 600 view moves from the pan record's start offsets to its end offsets.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "game/screens/gallery_tables.h"

class CGalleryViewer {
 public:
  using SeenTest = std::function<bool(const std::string& picture)>;

  // Starts at the entry's first picture; the entry must outlive the viewing.
  void Begin(const GalleryEntry& entry);
  // The next picture to show, with the position moved past it; null past the last one.
  const std::string* Next(const SeenTest& seen);
  // The shown picture's pan record (null: the view stays at 0, 0).
  void SetScroll(const GalleryScroll* scroll);

  // A click: true when it starts the pan; false when it asks for the next picture (a pan
  // that runs is cut short).
  bool Click(uint32_t now);
  // Ends a pan whose time is up (its view stays at the end offsets).
  void Step(uint32_t now);
  void StopPan() { m_panning = false; }
  std::pair<int, int> Offset(uint32_t now) const;

  bool canPan() const { return m_canPan; }
  bool panning() const { return m_panning; }
  int position() const { return m_position; }
  const GalleryScroll& scroll() const { return m_scroll; }

 private:
  const GalleryEntry* m_entry = nullptr;
  int m_position = 0;
  GalleryScroll m_scroll;
  bool m_hasScroll = false, m_canPan = false, m_panning = false, m_panned = false;
  uint32_t m_panStart = 0;
};
