#pragma once
// The surface viewer's previews: a surface's picture, or its alpha map as grey, drawn into a
// box of a panel, reduced to fit with nearest-pixel sampling (never enlarged), at the box's
// top left. A surface without pixels (or, for the alpha, without an alpha map as large) draws
// nothing.
#include "platform/pixel_view.h"

// Returns the rectangle drawn (empty when nothing was).
Rect DrawSurfacePreview(const PixelView& target, const Rect& box, const PixelView& from, const GreyView& grey,
                        bool alpha);
