/*
 * Draws into an array of 32-bit pixels and hands it out as a view for presenting. Shift-JIS text
 * is turned into UTF-8, split into code points by DecodeUtf8, and then measured or drawn one code
 * point at a time by Advance. The font library and its face are opened once, in the constructor;
 * without a face, text still advances but leaves no pixels.
 */
#include "menu/menu_canvas.h"

#include <algorithm>

#include "engine/graphics/dib.h"
#include "platform/fonts/font_library.h"
#include "platform/sjis.h"

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow: 0xE3 & 0xF0 is 0xE0, so two. A stray continuation
    // byte such as 0x81 matches no pattern and gives -1.
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
    // The mask keeps the lead byte's payload bits. For E3 81 82 it is 0x3F >> 2 = 0x0F, so code
    // starts at 3, then becomes 0xC1 and finally 0x3042.
    char32_t code = ok ? (extra == 0 ? c : c & (0x3F >> extra)) : 0;
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Only one byte is skipped after an error, so decoding can pick up again at the very next
      // byte; one broken sequence may give several U+FFFD.
      ++i;
      continue;
    }
    out.push_back(code);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

CMenuCanvas::CMenuCanvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_pixels(static_cast<size_t>(width) * height, 0),
      m_fonts(std::make_unique<fonts::CFontLibrary>()) {
  if (m_fonts->Ok()) m_face = m_fonts->OpenFace("ＭＳ Ｐゴシック");
}

CMenuCanvas::~CMenuCanvas() = default;

// The view points into m_pixels without a copy: it must not outlive the canvas, and later drawing
// shows through it.
PixelView CMenuCanvas::view() {
  return {reinterpret_cast<uint8_t*>(m_pixels.data()), m_width * 4, m_width, m_height, kFormat8888};
}

void CMenuCanvas::Fill(const Rect& r, uint32_t rgb) {
  const int l = std::max(0, r.left), t = std::max(0, r.top);
  const int ri = std::min(m_width, r.right), b = std::min(m_height, r.bottom);
  for (int y = t; y < b; ++y) std::fill(m_pixels.begin() + y * m_width + l, m_pixels.begin() + y * m_width + ri, rgb);
}

// Right and bottom are exclusive, so the lines lie inside r: for {0, 0, 10, 10} columns 0 and 9
// are painted.
void CMenuCanvas::Frame(const Rect& r, uint32_t rgb) {
  Fill({r.left, r.top, r.right, r.top + 1}, rgb);
  Fill({r.left, r.bottom - 1, r.right, r.bottom}, rgb);
  Fill({r.left, r.top, r.left + 1, r.bottom}, rgb);
  Fill({r.right - 1, r.top, r.right, r.bottom}, rgb);
}

int CMenuCanvas::Advance(char32_t code, int cellHeight, bool draw, int x, int y, uint32_t rgb, int maxRight) {
  const bool wide = code >= 0x2E80 || (code >= 0x2000 && code < 0x2400);
  int advance = wide ? cellHeight : cellHeight / 2;
  if (code == U' ') return advance;
  fonts::MonoBitmap glyph;
  if (m_face < 0 || !m_fonts->RenderMono(m_face, code, cellHeight, glyph)) return advance;
  // A narrow glyph that is wider than its half cell pushes the next one along: at height 16, left
  // 1 and width 9 give 11 instead of 8.
  if (!wide) advance = std::max(advance, glyph.left + glyph.width + 1);
  // A glyph that would cross maxRight is not drawn at all, yet its advance is returned, which is
  // how TextUtf8 notices the overflow and stops.
  if (!draw || x + advance > maxRight) return advance;
  for (int row = 0; row < glyph.rows; ++row) {
    const int py = y + glyph.top + row;
    if (py < 0 || py >= m_height) continue;
    for (int col = 0; col < glyph.width; ++col) {
      const int px = x + glyph.left + col;
      if (px < 0 || px >= m_width || px >= maxRight) continue;
      // One bit per pixel, the highest bit leftmost: column 10 is bit 0x20 of the row's second
      // byte.
      if (glyph.bits[row * glyph.pitch + col / 8] & (0x80 >> (col % 8))) m_pixels[py * m_width + px] = rgb;
    }
  }
  return advance;
}

int CMenuCanvas::Text(int x, int y, std::string_view sjisText, uint32_t rgb, int cellHeight, int maxRight) {
  return TextUtf8(x, y, sjis::ToUtf8(sjisText), rgb, cellHeight, maxRight);
}

int CMenuCanvas::TextUtf8(int x, int y, std::string_view utf8, uint32_t rgb, int cellHeight, int maxRight) {
  for (char32_t code : DecodeUtf8(utf8)) {
    const int step = Advance(code, cellHeight, true, x, y, rgb, maxRight);
    if (x + step > maxRight) break;
    x += step;
  }
  return x;
}

// Uses the same Advance with drawing off, so the width agrees with what Text takes up when nothing
// is cut.
int CMenuCanvas::TextWidth(std::string_view sjisText, int cellHeight) {
  int w = 0;
  for (char32_t code : DecodeUtf8(sjis::ToUtf8(sjisText))) w += Advance(code, cellHeight, false, 0, 0, 0, 0);
  return w;
}

void CMenuCanvas::Picture(const CDIB& picture, const Rect& place) {
  const int w = std::min({picture.width(), place.right - place.left, m_width - place.left});
  const int h = std::min({picture.height(), place.bottom - place.top, m_height - place.top});
  for (int y = 0; y < h; ++y) {
    const int py = place.top + y;
    if (py < 0) continue;
    for (int x = 0; x < w; ++x) {
      const int px = place.left + x;
      if (px < 0) continue;
      const uint8_t* p = picture.pixelAddress(x, y);
      if (p) m_pixels[py * m_width + px] = p[0] | (p[1] << 8) | (uint32_t(p[2]) << 16);
    }
  }
}
