#pragma once
// A block of pixels with an alpha plane in the program's pixel format: the text layer of a
// window and the name plate. Both planes start zeroed, and untouched pages cost nothing
// (CZeroedArray): the screen-sized layer of a window that never shows text, and the rows no
// text reaches, take no memory.
#include <cstdint>

#include "engine/graphics/zeroed_array.h"
#include "platform/pixel_view.h"

class CMessageLayer {
 public:
  void Create(int width, int height, int formatCode) {
    const int bytes = formatCode == kFormatNone ? 3 : BytesPerPixel(formatCode);
    m_width = width;
    m_height = height;
    m_format = formatCode;
    m_pitch = width * bytes;
    if (!m_pixels.Allocate(static_cast<size_t>(m_pitch) * height) ||
        !m_alpha.Allocate(static_cast<size_t>(width) * height))
      *this = CMessageLayer();  // no memory: an empty layer, drawing nothing
  }
  PixelView View() { return PixelView{m_pixels.data(), m_pitch, m_width, m_height, m_format}; }
  GreyView Alpha() { return GreyView{m_alpha.data(), m_width, m_width, m_height}; }

 private:
  CZeroedArray<uint8_t> m_pixels, m_alpha;
  int m_width = 0, m_height = 0, m_pitch = 0, m_format = kFormatNone;
};
