#pragma once
// The mask cross's per-pixel rule over whole pictures of one format: with mask value m and
// threshold b, a pixel is A while m − b > 7, B once m ≤ b, and in the seven steps between A
// and B mixed per channel as (A × f + B × (255 − f)) / 256 with f = 36 × (m − b). The soft
// edge divides by 256 on purpose (its weights sum to 255), as the game always drew it.
#include "engine/graphics/blit/blit.h"
#include "platform/pixel_view.h"

// 0, or 1 when the views differ in format or size (nothing drawn). touched: what changed.
// 8888 goes through the soft-cross row kernel of path; the other formats pixel by pixel.
int SoftMaskCross(const PixelView& dst, const PixelView& a, const PixelView& b, const GreyView& mask, int threshold,
                  Rect* touched, BlitPath path = BlitPath::kBest);
