#pragma once
// The four pixel formats of surfaces and the conversions between them and 24-bit images.
#include <cstddef>
#include <cstdint>

#include "platform/pixel_view.h"

// A display's pixel format as the platform reports it.
struct PixelFormatDesc {
  int bitsPerPixel = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};

// The display format we present in: 32-bit B, G, R, x bytes (SDL's XRGB8888 streaming texture).
constexpr PixelFormatDesc kDisplayFormat8888{32, 0xFF0000, 0xFF00, 0xFF};

// 8888, 888, 565 or 555 when bits and masks match exactly; 0 for anything else or when gdiOnly.
int ClassifyPixelFormat(const PixelFormatDesc& format, int gdiOnly = 0);

// 24-bit B, G, R pixels to a surface format. 8888 writes 0xFF in the unused byte; 565 is
// (r >> 3) << 11 | (g >> 2) << 5 | b >> 3 and 555 is (r >> 3) << 10 | (g >> 3) << 5 | b >> 3,
// stored as little-endian 16-bit words. Format 0 copies the 24-bit pixels.
void ConvertRowFrom24(const uint8_t* src, uint8_t* dst, int width, int formatCode);

// A surface row back to 24 bits. 16-bit channels widen by repeating their top bits
// (5 bits v → v << 3 | v >> 2, 6 bits v → v << 2 | v >> 4), so white stays 255.
void ConvertRowTo24(const uint8_t* src, uint8_t* dst, int width, int formatCode);

// B, G, R, A bytes to packed B, G, R and (unless alpha is null) the A bytes to their own row.
// next, unless null, is the source row split after this one (fetched ahead, never read here).
void SplitBgraRow(const uint8_t* src, uint8_t* bgr, uint8_t* alpha, int width, const uint8_t* next = nullptr);

// Copies n bytes of a row; next, unless null, is the row copied after this one, fetched into the
// cache meanwhile (bottom-up files go down in memory, which the processor's prefetch follows late).
void CopyRowFetchingNext(uint8_t* dst, const uint8_t* src, size_t n, const uint8_t* next);

// Copies the common area of two views of the same size, converting formats. False when the sizes differ.
bool ConvertView(const PixelView& from, const PixelView& to);
