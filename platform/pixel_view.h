#pragma once
// Plain views of pixel memory: what the blit and blend routines work on. A surface hands
// out views of its own pixels and alpha map; the routines never own memory.
#include <cstdint>

// Pixel format codes: 8888 (B,G,R,x bytes), 888 (B,G,R bytes), 565 and 555 (16-bit words),
// 0 for a surface that is only its 24-bit image.
enum : int { kFormatNone = 0, kFormat555 = 555, kFormat565 = 565, kFormat888 = 888, kFormat8888 = 8888 };

constexpr int BytesPerPixel(int formatCode) {
  return formatCode == kFormat8888                                ? 4
         : formatCode == kFormat888                               ? 3
         : (formatCode == kFormat565 || formatCode == kFormat555) ? 2
                                                                  : 0;
}

struct PixelView {
  uint8_t* pixels = nullptr;  // first pixel of the top row
  int pitch = 0;              // bytes from one row to the next
  int width = 0;
  int height = 0;
  int formatCode = kFormatNone;

  bool empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
  uint8_t* row(int y) const { return pixels + static_cast<intptr_t>(y) * pitch; }
};

// An 8-bit map (alpha or mask): rows of exactly width bytes unless pitch says otherwise.
struct GreyView {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
  uint8_t* row(int y) const { return pixels + static_cast<intptr_t>(y) * pitch; }
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
