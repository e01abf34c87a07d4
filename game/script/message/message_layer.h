#pragma once
// A block of pixels with an alpha plane in the program's pixel format: the text layer of a
// window and the name plate.
#include <cstdint>
#include <vector>

#include "platform/pixel_view.h"

class CMessageLayer {
 public:
  void Create(int width, int height, int formatCode) {
    const int bytes = formatCode == kFormatNone ? 3 : BytesPerPixel(formatCode);
    m_width = width;
    m_height = height;
    m_format = formatCode;
    m_pitch = width * bytes;
    m_pixels.assign(static_cast<size_t>(m_pitch) * height, 0);
    m_alpha.assign(static_cast<size_t>(width) * height, 0);
  }
  PixelView View() {
    return PixelView{m_pixels.empty() ? nullptr : m_pixels.data(), m_pitch, m_width, m_height, m_format};
  }
  GreyView Alpha() { return GreyView{m_alpha.empty() ? nullptr : m_alpha.data(), m_width, m_width, m_height}; }

 private:
  std::vector<uint8_t> m_pixels, m_alpha;
  int m_width = 0, m_height = 0, m_pitch = 0, m_format = kFormatNone;
};
