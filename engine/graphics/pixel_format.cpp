/*
 * Recognises a pixel layout from its depth and channel masks, and converts rows and whole views
 * between the 32-bit, 16-bit and packed 24-bit layouts. The 24-bit row is the meeting point:
 * ConvertRowFrom24 and ConvertRowTo24 each handle one direction, and ConvertView picks one of them
 * or chains both through a small buffer. No state is kept between calls, and callers supply rows
 * long enough for the width.
 */
#include "engine/graphics/pixel_format.h"

#include <cstring>

#include "engine/graphics/blit/kernels.h"

int ClassifyPixelFormat(const PixelFormatDesc& f, int gdiOnly) {
  if (gdiOnly) return kFormatNone;
  // Depth alone separates these two codes, since the masks are the same; 32 bits with red and blue
  // swapped falls through to kFormatNone.
  if ((f.bitsPerPixel == 32 || f.bitsPerPixel == 24) && f.redMask == 0xFF0000 && f.greenMask == 0xFF00 &&
      f.blueMask == 0xFF)
    return f.bitsPerPixel == 32 ? kFormat8888 : kFormat888;
  if (f.bitsPerPixel == 16 && f.redMask == 0xF800 && f.greenMask == 0x07E0 && f.blueMask == 0x001F) return kFormat565;
  if (f.bitsPerPixel == 16 && f.redMask == 0x7C00 && f.greenMask == 0x03E0 && f.blueMask == 0x001F) return kFormat555;
  return kFormatNone;
}

void ConvertRowFrom24(const uint8_t* src, uint8_t* dst, int width, int formatCode) {
  switch (formatCode) {
    case kFormat8888:
      for (int x = 0; x < width; ++x) {
        dst[4 * x] = src[3 * x];
        dst[4 * x + 1] = src[3 * x + 1];
        dst[4 * x + 2] = src[3 * x + 2];
        dst[4 * x + 3] = 0xFF;
      }
      break;
    case kFormat565:
    case kFormat555:
      for (int x = 0; x < width; ++x) {
        unsigned b = src[3 * x], g = src[3 * x + 1], r = src[3 * x + 2];
        // Red 255, green 128 and blue 64 become 31, 32 and 8 in 565, so v is 0xFC08 and the bytes
        // are 08, FC.
        unsigned v = formatCode == kFormat565 ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                                              : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        dst[2 * x] = static_cast<uint8_t>(v);
        dst[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      }
      break;
    default:  // 888 and the 24-bit image itself
      std::memcpy(dst, src, static_cast<size_t>(width) * 3);
      break;
  }
}

void SplitBgraRow(const uint8_t* src, uint8_t* bgr, uint8_t* alpha, int width, const uint8_t* next) {
  KernelsFor(BlitPath::kBest).splitBgra(src, bgr, alpha, width, next);
}

void CopyRowFetchingNext(uint8_t* dst, const uint8_t* src, size_t n, const uint8_t* next) {
  // In pieces of 256 bytes, each after a fetch of the same piece of the next row.
  constexpr size_t kPiece = 256;
  size_t i = 0;
  if (next) {
    for (; i + kPiece <= n; i += kPiece) {
      for (size_t o = 0; o < kPiece; o += 64) __builtin_prefetch(next + i + o);
      std::memcpy(dst + i, src + i, kPiece);
    }
  }
  // Finishes what the pieces left: 600 bytes leave 88 after two pieces, and with next null i is
  // still 0, so this copies the whole row.
  std::memcpy(dst + i, src + i, n - i);
}

void ConvertRowTo24(const uint8_t* src, uint8_t* dst, int width, int formatCode) {
  switch (formatCode) {
    case kFormat8888:
      SplitBgraRow(src, dst, nullptr, width);
      break;
    case kFormat565:
    case kFormat555:
      for (int x = 0; x < width; ++x) {
        unsigned v = src[2 * x] | src[2 * x + 1] << 8;
        unsigned r, g, b = v & 0x1F;
        if (formatCode == kFormat565) {
          r = v >> 11 & 0x1F;
          g = v >> 5 & 0x3F;
          // Green 128 packed to 32 comes back as 130, so a trip through 16 bits is not exact,
          // though 0 and 63 become 0 and 255.
          g = g << 2 | g >> 4;
        } else {
          r = v >> 10 & 0x1F;
          g = v >> 5 & 0x1F;
          g = g << 3 | g >> 2;
        }
        dst[3 * x] = static_cast<uint8_t>(b << 3 | b >> 2);
        dst[3 * x + 1] = static_cast<uint8_t>(g);
        dst[3 * x + 2] = static_cast<uint8_t>(r << 3 | r >> 2);
      }
      break;
    default:
      std::memcpy(dst, src, static_cast<size_t>(width) * 3);
      break;
  }
}

bool ConvertView(const PixelView& from, const PixelView& to) {
  if (from.empty() || to.empty() || from.width != to.width || from.height != to.height) return false;
  // kFormatNone counts as packed 24-bit too, so it and kFormat888 copy straight across.
  const bool from24 = from.formatCode == kFormatNone || from.formatCode == kFormat888;
  const bool to24 = to.formatCode == kFormatNone || to.formatCode == kFormat888;
  if (from.formatCode == to.formatCode || (from24 && to24)) {
    const size_t bytes = static_cast<size_t>(from.width) * (from24 ? 3 : BytesPerPixel(from.formatCode));
    for (int y = 0; y < from.height; ++y) std::memmove(to.row(y), from.row(y), bytes);
  } else if (from24) {
    for (int y = 0; y < from.height; ++y) ConvertRowFrom24(from.row(y), to.row(y), from.width, to.formatCode);
  } else if (to24) {
    for (int y = 0; y < from.height; ++y) ConvertRowTo24(from.row(y), to.row(y), from.width, from.formatCode);
  } else {
    // Between two non-24-bit formats, through one 24-bit row.
    uint8_t stackRow[3 * 1024];
    for (int y = 0; y < from.height; ++y) {
      // A row wider than the buffer goes in runs of 1024 pixels: width 2500 takes 1024, 1024 and
      // 452. Both offsets start from the same x0 but scale by their own pixel size.
      for (int x0 = 0; x0 < from.width; x0 += 1024) {
        int n = from.width - x0 < 1024 ? from.width - x0 : 1024;
        ConvertRowTo24(from.row(y) + x0 * BytesPerPixel(from.formatCode), stackRow, n, from.formatCode);
        ConvertRowFrom24(stackRow, to.row(y) + x0 * BytesPerPixel(to.formatCode), n, to.formatCode);
      }
    }
  }
  return true;
}
