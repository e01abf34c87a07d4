#pragma once
// What the message windows put on the screen in one frame, as a list of drawing steps in the
// order they are drawn. Two frames' lists tell which part of the screen changed: a still page
// whose only change is the blinking click-wait icon changes the icon's rectangle and nothing
// else, so only that is drawn again and presented.
#include <cstdint>
#include <vector>

#include "platform/pixel_view.h"

struct MessageDrawOp {
  enum Kind : uint8_t { kBlend, kStretch, kText };
  Kind kind = kBlend;
  int slot = 0;      // which part of which window (the drawing order)
  Rect area;         // where on the screen, before clipping
  uint64_t key = 0;  // with the same slot and area, the same key draws the same pixels
  // kBlend: pixels (and alpha) from (sx, sy) over area with the opacity; kStretch: the whole
  // picture stretched to area.
  PixelView pixels;
  GreyView alpha;
  int sx = 0, sy = 0, opacity = 255;
  // kText: the window whose revealed text is drawn at (x, y) with the opacity.
  int window = 0, x = 0, y = 0;
};

using MessageDrawList = std::vector<MessageDrawOp>;

namespace message_draw_list {

// A key for a picture step: the source, the part of it and how it is drawn.
uint64_t PictureKey(const PixelView& pixels, const GreyView& alpha, int sx, int sy, int opacity, uint64_t version);

// The union of the areas of the steps that are in one list and not in the other; empty when
// both lists draw the same.
Rect ChangedArea(const MessageDrawList& before, const MessageDrawList& now);

// The rectangle moved by (dx, dy).
inline Rect Offset(const Rect& r, int dx, int dy) { return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
inline bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
// The part of r inside bounds.
Rect Clip(const Rect& r, const Rect& bounds);
// inner lies wholly inside outer (an empty inner always does).
bool Contains(const Rect& outer, const Rect& inner);
// The part of the view inside r (r clipped to the view); empty when they do not meet.
PixelView SubView(const PixelView& view, const Rect& r);

}  // namespace message_draw_list
