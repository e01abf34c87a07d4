/*
 * Compares the drawing steps of two frames to find the screen area that changed, and supplies the
 * rectangle and view helpers for redrawing just that area. PictureKey condenses a step's source
 * and settings into one number, and ChangedArea treats steps as equal when slot, kind, area and
 * key all match.
 */
#include "game/script/message/message_draw_list.h"

#include <algorithm>

#include "game/script/message/message_blend.h"

namespace message_draw_list {
namespace {

// Multiplying by an odd number loses no bits, so two sequences that differ in a single value end
// in different keys.
void Mix(uint64_t& key, uint64_t value) { key = (key ^ value) * 0x100000001B3ull; }

bool SameArea(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Same(const MessageDrawOp& a, const MessageDrawOp& b) {
  return a.slot == b.slot && a.key == b.key && a.kind == b.kind && SameArea(a.area, b.area);
}

// Grows changed by every step of from that to lacks.
void AddMissing(const MessageDrawList& from, const MessageDrawList& to, Rect& changed) {
  for (const MessageDrawOp& op : from) {
    if (IsEmpty(op.area)) continue;
    if (std::none_of(to.begin(), to.end(), [&](const MessageDrawOp& o) { return Same(op, o); }))
      message_blend::Grow(changed, op.area);
  }
}

}  // namespace

// Pixel addresses go into the key, not pixel contents, so a picture redrawn in place needs a new
// version to count as changed.
uint64_t PictureKey(const PixelView& pixels, const GreyView& alpha, int sx, int sy, int opacity, uint64_t version) {
  uint64_t key = 0xCBF29CE484222325ull;
  Mix(key, reinterpret_cast<uintptr_t>(pixels.pixels));
  Mix(key, static_cast<uint64_t>(pixels.width) << 32 | static_cast<uint32_t>(pixels.height));
  Mix(key, reinterpret_cast<uintptr_t>(alpha.pixels));
  // The casts to 32 bits keep a negative sy from spreading its sign over the half that holds sx.
  Mix(key, static_cast<uint64_t>(static_cast<uint32_t>(sx)) << 32 | static_cast<uint32_t>(sy));
  Mix(key, static_cast<uint64_t>(static_cast<uint32_t>(opacity)));
  Mix(key, version);
  return key;
}

Rect ChangedArea(const MessageDrawList& before, const MessageDrawList& now) {
  Rect changed;
  // Both directions are needed: an icon moved from x 10..20 to 30..40 adds its old place in the
  // first pass and its new one in the second, giving 10..40.
  AddMissing(before, now, changed);
  AddMissing(now, before, changed);
  return changed;
}

Rect Clip(const Rect& r, const Rect& bounds) {
  Rect c{std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
         std::min(r.bottom, bounds.bottom)};
  // Rectangles that don't meet would leave reversed edges, so they become the all-zero rectangle.
  return IsEmpty(c) ? Rect{} : c;
}

bool Contains(const Rect& outer, const Rect& inner) {
  if (IsEmpty(inner)) return true;
  return !IsEmpty(outer) && inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

PixelView SubView(const PixelView& view, const Rect& r) {
  const Rect c = Clip(r, Rect{0, 0, view.width, view.height});
  if (view.empty() || IsEmpty(c)) return PixelView{};
  const int bytes = view.formatCode == kFormatNone ? 3 : BytesPerPixel(view.formatCode);
  // The copy keeps the pitch, so rows still step by the full view's width. The pixels are shared,
  // and the result is valid only as long as the original's.
  PixelView sub = view;
  sub.pixels = view.row(c.top) + static_cast<intptr_t>(c.left) * bytes;
  sub.width = c.right - c.left;
  sub.height = c.bottom - c.top;
  return sub;
}

}  // namespace message_draw_list
