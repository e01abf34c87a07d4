#pragma once
// The one BMP writer: the engine's picture dumps (CDIB, CGreyMap), the generator's pictures and
// the test fixtures. Besides the 24-bit bottom-up files the game ships (with the alpha-plane
// extension), it writes the layouts the decoder must also read or refuse (top-down rows, 32 and
// 8 bits, a compression code), so tests build them with the same code.
#include <cstdint>
#include <functional>
#include <string>

namespace bmp {

// A pixel as 0xAARRGGBB at (x, y), y = 0 the top row.
using PixelFn = std::function<uint32_t(int x, int y)>;

struct Layout {
  int width = 1;
  int height = 1;          // negative: rows stored top-down
  int bits = 24;           // 24 or 32 (the alpha byte), 8 (palette of the blue values)
  uint16_t reserved1 = 0;  // non-zero with bits 24: an alpha plane follows the rows
  bool writeAlphaPlane = true;
  uint32_t compression = 0;
  PixelFn pixel;  // none: every pixel 0
};

// The whole file: 54 header bytes (and the palette), the rows padded to 4 bytes, then with
// bits 24 and reserved1 set the alpha plane, rows of exactly width bytes in the rows' order.
std::string Encode(const Layout& layout);

}  // namespace bmp
