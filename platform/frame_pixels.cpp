#include "platform/frame_pixels.h"

#include <cstring>

bool IsFrameFormat(int formatCode) {
  return formatCode == kFormat8888 || formatCode == kFormat888 || formatCode == kFormat565 || formatCode == kFormat555;
}

void ConvertRowToBgrx(const PixelView& view, int x, int y, int count, uint8_t* dst) {
  const uint8_t* src = view.row(y) + static_cast<intptr_t>(x) * BytesPerPixel(view.formatCode);
  switch (view.formatCode) {
    case kFormat8888:
      for (int i = 0; i < count; ++i, src += 4, dst += 4) {
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 0xFF;
      }
      break;
    case kFormat888:
      for (int i = 0; i < count; ++i, src += 3, dst += 4) {
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 0xFF;
      }
      break;
    case kFormat565:
    case kFormat555: {
      const bool is565 = view.formatCode == kFormat565;
      for (int i = 0; i < count; ++i, src += 2, dst += 4) {
        uint16_t w;
        std::memcpy(&w, src, 2);
        const unsigned b = w & 0x1F;
        const unsigned g = is565 ? (w >> 5) & 0x3F : (w >> 5) & 0x1F;
        const unsigned r = is565 ? (w >> 11) & 0x1F : (w >> 10) & 0x1F;
        dst[0] = static_cast<uint8_t>((b << 3) | (b >> 2));
        dst[1] = is565 ? static_cast<uint8_t>((g << 2) | (g >> 4)) : static_cast<uint8_t>((g << 3) | (g >> 2));
        dst[2] = static_cast<uint8_t>((r << 3) | (r >> 2));
        dst[3] = 0xFF;
      }
      break;
    }
    default:
      std::memset(dst, 0, static_cast<size_t>(count) * 4);
      break;
  }
}
