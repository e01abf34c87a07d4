/*
 * Builds a complete BMP image in memory: headers, a grey palette for 8-bit output, then pixel rows
 * pulled one at a time from the layout's pixel callback, or zeros without one.
 */
#include "engine/graphics/bmp_writer.h"

#include "platform/little_endian.h"

namespace bmp {

std::string Encode(const Layout& layout) {
  const int w = layout.width, h = layout.height < 0 ? -layout.height : layout.height;
  const bool topDown = layout.height < 0;
  // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits gives 15, rounded up to 16.
  const size_t rowSize = (static_cast<size_t>(w) * layout.bits / 8 + 3) & ~size_t{3};
  const size_t palette = layout.bits == 8 ? 1024 : 0;
  const size_t offset = 54 + palette;
  const bool alphaPlane = layout.bits == 24 && layout.reserved1 != 0 && layout.writeAlphaPlane;
  // Zero fill supplies the row padding and the header fields not set below.
  std::string out(offset + rowSize * h + (alphaPlane ? static_cast<size_t>(w) * h : 0), '\0');
  out[0] = 'B';
  out[1] = 'M';
  le::Put32(&out[2], static_cast<uint32_t>(out.size()));
  le::Put16(&out[6], layout.reserved1);
  le::Put32(&out[10], static_cast<uint32_t>(offset));
  le::Put32(&out[14], 40);
  le::Put32(&out[18], static_cast<uint32_t>(w));
  le::Put32(&out[22], static_cast<uint32_t>(layout.height));
  le::Put16(&out[26], 1);
  le::Put16(&out[28], static_cast<uint16_t>(layout.bits));
  le::Put32(&out[30], layout.compression);
  // Excludes the alpha plane, which follows the pixel rows with unpadded rows of w bytes.
  le::Put32(&out[34], static_cast<uint32_t>(rowSize * h));
  if (layout.bits == 8) {
    le::Put32(&out[46], 256);
    for (int i = 0; i < 256; ++i) le::Put32(&out[54 + 4 * i], static_cast<uint32_t>(i * 0x010101));
  }
  for (int y = 0; y < h; ++y) {
    // Positive heights store the bottom row first: with h = 4, y = 0 lands in row 3.
    const int fileRow = topDown ? y : h - 1 - y;
    char* row = &out[offset + rowSize * fileRow];
    char* alpha = alphaPlane ? &out[offset + rowSize * h + static_cast<size_t>(w) * fileRow] : nullptr;
    for (int x = 0; x < w; ++x) {
      const uint32_t p = layout.pixel ? layout.pixel(x, y) : 0;
      if (layout.bits == 8) {
        row[x] = static_cast<char>(p);
      } else {
        const int bpp = layout.bits / 8;
        // Low byte goes first; 24-bit output drops bits 24-31, which only the alpha plane keeps.
        for (int c = 0; c < bpp; ++c) row[bpp * x + c] = static_cast<char>(p >> (8 * c));
      }
      if (alpha) alpha[x] = static_cast<char>(p >> 24);
    }
  }
  return out;
}

}  // namespace bmp
