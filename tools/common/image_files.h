#pragma once
// Small picture files made by our own code: the test fixtures, the fuzz seeds and the
// benchmark inputs. Pixels come from a function of (x, y), y = 0 the top row, as 0xAARRGGBB.
#include <cstdint>
#include <functional>
#include <string>

namespace imagefiles {

using PixelFn = std::function<uint32_t(int x, int y)>;

struct BmpLayout {
  int width = 1;
  int height = 1;           // negative: rows stored top-down
  int bits = 24;            // 24 or 32 (the alpha byte), 8 (palette of the blue values)
  uint16_t reserved1 = 0;   // non-zero with bits 24: an alpha plane follows the rows
  bool writeAlphaPlane = true;
  uint32_t compression = 0;
  PixelFn pixel;
};
std::string MakeBmp(const BmpLayout& layout);

struct PngLayout {
  int width = 1;
  int height = 1;
  int colourType = 2;       // libpng's PNG_COLOR_TYPE_* values: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  int bitDepth = 8;         // 1, 2, 4, 8 or 16 as the colour type allows
  bool interlaced = false;
  bool transparency = false;  // a tRNS chunk: palette alphas, or the colour of pixel (0, 0)
  PixelFn pixel;
};
// Grey values come from the blue byte. Empty string when libpng refuses the layout.
std::string MakePng(const PngLayout& layout);

}  // namespace imagefiles
