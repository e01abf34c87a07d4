#pragma once
// The menu's drawing surface: one 32-bit picture the size of the menu window, with the few
// things its screens draw (filled and framed boxes, text in a Japanese font, the pictures from
// instdata.arc, clipped to their place). Texts come in Shift-JIS, as the menu keeps them.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/pixel_view.h"

class CDIB;
namespace fonts {
class CFontLibrary;
}

class CMenuCanvas {
 public:
  CMenuCanvas(int width, int height);
  ~CMenuCanvas();

  int width() const { return m_width; }
  int height() const { return m_height; }
  PixelView view();

  void Fill(const Rect& r, uint32_t rgb);
  void Frame(const Rect& r, uint32_t rgb);
  // Text with its top-left corner at (x, y), cut at maxRight; returns the x after it.
  int Text(int x, int y, std::string_view sjis, uint32_t rgb, int cellHeight = 16, int maxRight = 1 << 30);
  int TextWidth(std::string_view sjis, int cellHeight = 16);
  // The same for UTF-8 text (file names, which need not have a Shift-JIS form).
  int TextUtf8(int x, int y, std::string_view utf8, uint32_t rgb, int cellHeight = 16, int maxRight = 1 << 30);
  // The picture's top-left part into place (at most place's size), never past the canvas.
  void Picture(const CDIB& picture, const Rect& place);

 private:
  int Advance(char32_t code, int cellHeight, bool draw, int x, int y, uint32_t rgb, int maxRight);

  int m_width, m_height;
  std::vector<uint32_t> m_pixels;  // B, G, R, x bytes (the 8888 format)
  std::unique_ptr<fonts::CFontLibrary> m_fonts;
  int m_face = -1;
};

// UTF-8 to code points (a bad byte becomes U+FFFD).
std::u32string DecodeUtf8(std::string_view utf8);
