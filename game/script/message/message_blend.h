#pragma once
// The two pixel operations the message display needs, over plain views: a layer copied onto
// the scene through its alpha plane times a constant opacity, and a picture scaled into a layer
// that keeps an alpha plane. Both clip to both views.
#include "platform/pixel_view.h"

class CMathTables;

namespace message_blend {

// Source alpha times opacity (0..255) over the target, as the surfaces' alpha blend does:
// weight (O × W) >> 8 with O = opacity + 1 and W = alpha + 1 (0 for a value of 0). An empty
// alpha view makes the source opaque. Touched (when given) grows by the clipped rectangle.
// With built tables the engine's vector blend does the work; the plain loop covers the rest
// (an opaque source, the GDI-only format).
void BlendRect(const PixelView& dst, int x, int y, int width, int height, const PixelView& src,
               const GreyView& srcAlpha, int sx, int sy, int opacity, Rect* touched,
               const CMathTables* tables = nullptr);

// The whole source stretched (nearest sample) to width × height at (x, y) into a layer: colour
// and alpha composed "over" what the layer holds.
void StretchInto(const PixelView& dst, const GreyView& dstAlpha, int x, int y, int width, int height,
                 const PixelView& src, const GreyView& srcAlpha);

// Clears a layer: every pixel 0 and every alpha 0.
void ClearLayer(const PixelView& pixels, const GreyView& alpha);

// Union of two rectangles (an all-zero rectangle is empty).
void Grow(Rect& r, const Rect& add);

}  // namespace message_blend
