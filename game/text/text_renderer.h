#pragma once
// The one text renderer of the game: draws Shift-JIS strings into surface pixels, one character
// at a time on a fixed advance grid. Callers set face, weight, angle, colour, size, style and
// position, then draw a string. Characters are rasterised in monochrome (0/1 samples) at single
// or double resolution; the smooth and outlined styles are made from neighbour counts of those
// samples.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/zeroed_array.h"
#include "game/text/glyph_cache.h"
#include "platform/fonts/font_library.h"
#include "platform/pixel_view.h"
#include "platform/sjis_char.h"
#include "platform/window_messages.h"

class CTextRenderer {
 public:
  // The work area every character is drawn in; sizes whose work area does not fit draw nothing.
  static constexpr int kWorkWidth = 640;
  static constexpr int kWorkHeight = 480;
  // Characters drawn by one call; the rest of a longer string is not drawn.
  static constexpr int kMaxChars = 1024;
  static constexpr int kMaxFaceBytes = 31;

  CTextRenderer();
  ~CTextRenderer();
  CTextRenderer(const CTextRenderer&) = delete;
  CTextRenderer& operator=(const CTextRenderer&) = delete;

  // Lists the fonts, makes the work bitmaps and sets the defaults. The window is not needed here.
  bool Init(HWND window = nullptr);

  bool SetColor(int red, int green, int blue);
  bool SetSize(int charWidth, int height);
  bool SetPosition(int x, int y);
  bool SetWeight(int level);
  bool SetAngle(int degrees);
  bool SetStyle(int style);
  bool SetFaceName(std::string_view sjisFaceName);

  // Onto a surface with an alpha plane (message window and backlog layers). False, drawing
  // nothing, when the start position fails the bounds test or the size exceeds the work area.
  bool DrawText(const PixelView& target, const GreyView& alpha, std::string_view sjisText);
  // Onto an opaque surface (choice plates); no alpha plane is touched. False, drawing nothing,
  // when the size exceeds the work area.
  bool DrawTextOpaque(const PixelView& target, std::string_view sjisText);

  // Installed Japanese faces (Shift-JIS names) and their vertical-writing twins ("@" + name),
  // at the same indices.
  const std::vector<std::string>& FontList() const { return m_fontList; }
  const std::vector<std::string>& VerticalFontList() const { return m_verticalFontList; }

  const std::string& faceName() const { return m_faceName; }
  int weight() const { return m_weight; }
  int angle() const { return m_angle; }
  int red() const { return m_red; }
  int green() const { return m_green; }
  int blue() const { return m_blue; }
  int x() const { return m_x; }
  int y() const { return m_y; }
  int charWidth() const { return m_charWidth; }
  int height() const { return m_height; }
  int style() const { return m_style; }
  const CGlyphCache& glyphCache() const { return m_cache; }
  // Forgets every rasterised character (after the installed fonts change; measurements).
  void ClearGlyphCache() { m_cache.Clear(); }

 private:
  struct Job;
  template <int F>
  void DrawChar(const Job& job, int style, bool opaque, bool formatNone);
  template <int F>
  void DrawPlain(const Job& job, bool opaque);
  template <int F>
  void DrawSmooth(const Job& job, bool opaque, bool eightStep);
  template <int F>
  void DrawOutlined(const Job& job);
  template <int F>
  void DrawSmoothOutlined(const Job& job);
  template <int F>
  void DrawOutlinedOpaque(const Job& job);
  template <int F>
  void DrawSmoothOutlinedOpaque(const Job& job);
  template <int F>
  void OutlinePass(const Job& job, bool rim, bool underlay);

  bool Draw(const PixelView& target, const GreyView* alpha, std::string_view text, bool opaque);
  // Asks for the target memory a character's box covers.
  static void PrefetchBox(const Job& job);
  bool SizeFits(int style, bool opaque) const;
  void NarrowToInk(int base, int scale, int margin, int& c0, int& c1, int& r0, int& r1) const;
  int CurrentFace();
  // Rasterises (or finds) a character and places its samples into the cleared glyph plane,
  // clearing the mark plane too for the styles that read it (marks). False when the character
  // leaves nothing to draw.
  bool PrepareGlyph(uint16_t code, bool twoBytes, int scale, int areaWidth, int areaHeight, bool marks);
  const CachedGlyph* Glyph(const GlyphKey& key);
  // Carries the ink of a line character to both ends of its run [from, to) in the glyph plane,
  // along y or along x.
  void JoinLine(bool alongY, int from, int to);
  char32_t Unicode(uint16_t code);

  std::string m_faceName;
  int m_weight = 400;
  int m_angle = 0;
  int m_red = 255, m_green = 255, m_blue = 255;
  int m_x = 0, m_y = 0;
  int m_charWidth = 20;
  int m_height = 20;
  int m_style = 0;
  std::vector<std::string> m_fontList;
  std::vector<std::string> m_verticalFontList;

  // Work planes, kWorkWidth × kWorkHeight: the glyph samples, the marks of the outlined styles,
  // and the composition image (packed pixels of the target's format).
  CZeroedArray<uint8_t> m_glyph;
  CZeroedArray<uint8_t> m_mark;
  CZeroedArray<uint32_t> m_comp;
  bool m_ready = false;
  // Where the current character's samples lie in the glyph plane: [left, right) × [top, bottom).
  int m_inkLeft = 0, m_inkRight = 0, m_inkTop = 0, m_inkBottom = 0;

  fonts::CFontLibrary m_fonts;
  sjis::CCharDecoder m_decoder;
  std::vector<char32_t> m_unicode;  // 65536 codes; kUnknown until first decoded
  CGlyphCache m_cache;
  std::vector<std::string> m_loggedFaces;  // fallbacks already reported
  std::string m_openedName;                // the face name m_openedFace belongs to
  int m_openedFace = -1;
  bool m_openedValid = false;
};
