#pragma once
// Keyboard play on the system screens: which item the arrow keys have reached, and whether the
// keyboard leads. The focus frame shows only while it does, so a screen played with the mouse
// looks as it always did; a pointer move or a button press gives the choice back to the pointer.
#include <vector>

#include "platform/window_messages.h"

class CDirectDrawSurface;

// An item the focus can reach: the screen's own number for it and its place on the screen.
struct FocusRect {
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

// The step of an arrow key (dx, dy: one of them 1 or -1); false for any other key.
bool ArrowStep(WPARAM key, int& dx, int& dy);

// The item an arrow (dx, dy: one of them 1 or -1) reaches from `from`: of the items wholly past
// its edge that way, the one whose centre is nearest, the distance across the arrow counting
// double. `from` itself when none lies that way.
int NeighbourFocus(const std::vector<FocusRect>& items, int from, int dx, int dy);

// The focus frame around (x, y, width, height), outside it: a pixel left as it was, a two-pixel
// yellow ring, a one-pixel black one (seen on light and dark pictures alike), clipped to the target.
// How far the frame reaches past the item on each side (what a redraw must cover).
constexpr int kFocusFrameReach = 4;
void DrawFocusFrame(CDirectDrawSurface& target, int x, int y, int width, int height);
void DrawFocusFrame(CDirectDrawSurface& target, const FocusRect& item);

class CKeyFocus {
 public:
  static constexpr int kNone = -1;

  // A new opening: nothing focused, the pointer leads.
  void Reset() { m_item = kNone, m_keyboard = false; }
  // The pointer moved or a button went down: the pointer leads again (the focus is kept).
  void PointerUsed() { m_keyboard = false; }
  // Every window message of the screen: a pointer move or a button press is the pointer's use.
  void See(UINT message) {
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) PointerUsed();
  }
  // Enter released: the focus acts while the keyboard leads, else it is a click where the
  // pointer is.
  void Enter(bool& focusActs, bool& clicked) const { (m_keyboard ? focusActs : clicked) = true; }
  bool keyboard() const { return m_keyboard; }
  // The focused item while the keyboard leads; kNone while the pointer does.
  int item() const { return m_keyboard ? m_item : kNone; }
  void Focus(int id) { m_item = id, m_keyboard = true; }

  // An arrow key over items by place. While the pointer leads it steps from the item under the
  // pointer (pointerItem), or, over none, only shows the focus (start when the last focus is not
  // among the items); then one step at a time. True when the focus moved to another item.
  bool Arrow(const std::vector<FocusRect>& items, int dx, int dy, int pointerItem, int start);
  // The same over items in an order (step 1 or -1, wrapping at the ends).
  bool Cycle(const std::vector<int>& order, int step, int pointerItem, int start);

  // The focused item's place, null while the pointer leads or when it is not among the items.
  const FocusRect* Shown(const std::vector<FocusRect>& items) const;

 private:
  template <class Has, class Step>
  bool Move(Has has, Step step, int pointerItem, int start);

  int m_item = kNone;
  bool m_keyboard = false;
};
