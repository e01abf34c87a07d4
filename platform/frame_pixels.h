#pragma once
// Reading frame pixels in any of the back buffer's formats as B,G,R,x bytes (x = 0xFF).
#include <cstdint>

#include "platform/pixel_view.h"

// True for the formats a frame may have (8888, 888, 565, 555).
bool IsFrameFormat(int formatCode);
// Converts count pixels of row y from column x into dst (4 bytes a pixel). The caller keeps
// the span inside the view.
void ConvertRowToBgrx(const PixelView& view, int x, int y, int count, uint8_t* dst);

// The ways the 16-bit and 888 formats are converted: kBest is the one above (AVX2 where the
// processor has it, else SSE2 on x86, else plain; 888 has no SSE2 path); the tests hold every
// path to the same bytes.
enum class FramePixelsPath { kBest, kPlain, kSse2, kAvx2 };
bool FramePixelsPathAvailable(FramePixelsPath path);
void ConvertRowToBgrx(const PixelView& view, int x, int y, int count, uint8_t* dst, FramePixelsPath path);
