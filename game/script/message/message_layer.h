#pragma once
// A block of pixels with an alpha plane in the program's pixel format: the text layer of a
// window and the name plate. Both planes start zeroed; they are taken from calloc, so the
// screen-sized layer of a window that never shows text, and the rows no text reaches, take
// no memory (the pages of a large block read as zero until written).
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/pixel_view.h"

class CMessageLayer {
 public:
  void Create(int width, int height, int formatCode) {
    const int bytes = formatCode == kFormatNone ? 3 : BytesPerPixel(formatCode);
    m_width = width;
    m_height = height;
    m_format = formatCode;
    m_pitch = width * bytes;
    m_pixels = Zeroed(static_cast<size_t>(m_pitch) * height);
    m_alpha = Zeroed(static_cast<size_t>(width) * height);
    if (!m_pixels || !m_alpha) *this = CMessageLayer();  // no memory: an empty layer, drawing nothing
  }
  PixelView View() { return PixelView{m_pixels.get(), m_pitch, m_width, m_height, m_format}; }
  GreyView Alpha() { return GreyView{m_alpha.get(), m_width, m_width, m_height}; }

 private:
  struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  using Bytes = std::unique_ptr<uint8_t, FreeBytes>;
  static Bytes Zeroed(size_t size) { return Bytes(size ? static_cast<uint8_t*>(std::calloc(size, 1)) : nullptr); }

  Bytes m_pixels, m_alpha;
  int m_width = 0, m_height = 0, m_pitch = 0, m_format = kFormatNone;
};
