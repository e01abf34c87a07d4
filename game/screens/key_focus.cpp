/*
 * Moves a keyboard focus between the items of a screen and draws the frame around the focused one.
 * A screen passes its items with each call; CKeyFocus keeps only an item's number and whether the
 * keyboard leads. Arrow() and Cycle() differ just in how they find the next item and share Move(),
 * which settles where the focus starts when the keyboard takes over from the pointer.
 */
#include "game/screens/key_focus.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/graphics/direct_draw_surface.h"

namespace {
const FocusRect* Find(const std::vector<FocusRect>& items, int id) {
  for (const FocusRect& r : items)
    if (r.id == id) return &r;
  return nullptr;
}
// Centres doubled: no rounding between items of odd and even sizes.
int CentreX2(const FocusRect& r) { return 2 * r.x + r.width; }
int CentreY2(const FocusRect& r) { return 2 * r.y + r.height; }
}  // namespace

bool ArrowStep(WPARAM key, int& dx, int& dy) {
  dx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
  dy = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
  return dx != 0 || dy != 0;
}

int NeighbourFocus(const std::vector<FocusRect>& items, int from, int dx, int dy) {
  const FocusRect* origin = Find(items, from);
  if (!origin) return from;
  // Starting from the origin itself leaves the focus in place when no item lies that way.
  int best = from, bestScore = INT_MAX;
  for (const FocusRect& r : items) {
    if (r.id == from) continue;
    // Only an item wholly past the origin's edge lies that way.
    const bool past = dx > 0   ? r.x >= origin->x + origin->width
                      : dx < 0 ? r.x + r.width <= origin->x
                      : dy > 0 ? r.y >= origin->y + origin->height
                               : r.y + r.height <= origin->y;
    if (!past) continue;
    const int ddx = CentreX2(r) - CentreX2(*origin), ddy = CentreY2(r) - CentreY2(*origin);
    const int along = ddx * dx + ddy * dy;
    const int across = std::abs(dx != 0 ? ddy : ddx);
    // Moving right, an item 100 along and level scores 200 in doubled units; one 60 along but 30
    // off the line scores 120 + 2 * 60 = 240 and loses. On a tie the earlier item stays.
    const int score = along + 2 * across;
    if (score < bestScore) best = r.id, bestScore = score;
  }
  return best;
}

void DrawFocusFrame(CDirectDrawSurface& target, int x, int y, int width, int height) {
  // The side strips leave out the corners that the top and bottom strips already fill.
  auto ring = [&](int gap, int thickness, int r, int g, int b) {
    const int left = x - gap - thickness, top = y - gap - thickness;
    const int w = width + 2 * (gap + thickness), h = height + 2 * (gap + thickness);
    target.FillRect(left, top, w, thickness, r, g, b);
    target.FillRect(left, top + h - thickness, w, thickness, r, g, b);
    target.FillRect(left, top + thickness, thickness, h - 2 * thickness, r, g, b);
    target.FillRect(left + w - thickness, top + thickness, thickness, h - 2 * thickness, r, g, b);
  };
  ring(1, 2, 255, 214, 0);
  ring(3, 1, 0, 0, 0);
}

void DrawFocusFrame(CDirectDrawSurface& target, const FocusRect& item) {
  DrawFocusFrame(target, item.x, item.y, item.width, item.height);
}

template <class Has, class Step>
bool CKeyFocus::Move(Has has, Step step, int pointerItem, int start) {
  // Read before the keyboard takes the lead: item() is kNone while the pointer leads, so merely
  // showing the focus counts as a move.
  const int before = item();
  if (!m_keyboard) {
    m_keyboard = true;
    if (pointerItem != kNone && has(pointerItem)) {
      m_item = step(pointerItem);
    } else if (!has(m_item)) {
      m_item = has(start) ? start : kNone;
    }
  } else {
    m_item = has(m_item) ? step(m_item) : (has(start) ? start : kNone);
  }
  return m_item != before && m_item != kNone;
}

bool CKeyFocus::Arrow(const std::vector<FocusRect>& items, int dx, int dy, int pointerItem, int start) {
  return Move([&](int id) { return Find(items, id) != nullptr; },
              [&](int id) { return NeighbourFocus(items, id, dx, dy); }, pointerItem, start);
}

bool CKeyFocus::Cycle(const std::vector<int>& order, int step, int pointerItem, int start) {
  auto index = [&](int id) { return static_cast<int>(std::find(order.begin(), order.end(), id) - order.begin()); };
  const int n = static_cast<int>(order.size());
  // Adding n makes the remainder positive: from index 0 of 4, step -1 gives -1, then 3. An empty
  // order never gets here, since Move() steps only from an item it has found.
  return Move([&](int id) { return index(id) < n; },
              [&](int id) { return order[static_cast<size_t>(((index(id) + step) % n + n) % n)]; }, pointerItem, start);
}

const FocusRect* CKeyFocus::Shown(const std::vector<FocusRect>& items) const {
  return m_keyboard ? Find(items, m_item) : nullptr;
}
