#pragma once
// Pictures drawn by the generator: 24-bit colour, top row first, with an optional alpha plane.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gen/description.h"

namespace gen {

struct CGenImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;    // width * height * 3, red green blue, top-down
  std::vector<uint8_t> alpha;  // width * height when hasAlpha
  bool hasAlpha = false;

  void Create(int w, int h, bool withAlpha);
  void Set(int x, int y, Rgb c) {
    uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }
  void SetAlpha(int x, int y, uint8_t a) { alpha[static_cast<size_t>(y) * width + x] = a; }
};

// Draws the picture an item describes; throws CGenError for an unknown kind or bad keys.
CGenImage PaintImage(const CGenItem& item);
bool IsImageKind(const std::string& kind);

// 24-bit bottom-up BMP. With alpha, the file header's first reserved field is 1 and
// height rows of exactly width alpha bytes follow the pixel rows, also bottom-up.
std::vector<uint8_t> EncodeBmp(const CGenImage& image);
// PNG through libpng: RGBA with alpha, RGB without.
std::vector<uint8_t> EncodePng(const CGenImage& image);

}  // namespace gen
