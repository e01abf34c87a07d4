/*
 * Draws a message window's text in two stages. StartDisplay renders the whole text into an
 * off-screen layer once, then DrawWindowText blends the cells from that layer to the target each
 * frame, as strongly as each cell's reveal allows. Both stages work out the cell places from
 * m_state, so the settings must not change between them, or the copied rectangles miss the
 * rendered characters. m_places is scratch space that PlaceAll refills for each pass.
 */
#include "game/script/message/message_text.h"

#include <algorithm>
#include <cstring>

#include "game/script/message/message_blend.h"
#include "game/script/message/message_tables.h"
#include "game/text/text_renderer.h"
#include "platform/sjis.h"

CMessageText::CMessageText(CTextRenderer& renderer, IMessagePictures* pictures)
    : m_renderer(renderer), m_pictures(pictures), m_face(SJ("ＭＳ 明朝")) {}

int CMessageText::AppendText(MessageWindow& window, std::string_view text) {
  return message_layout::AppendText(window, m_state, text);
}

int CMessageText::AppendRuby(MessageWindow& window, std::string_view base, std::string_view ruby) {
  return message_layout::AppendRuby(window, m_state, base, ruby);
}

// An unknown name becomes index -1; its cell is still appended and fills one unit of the line, but
// RenderCells draws nothing for it.
int CMessageText::AppendIcon(MessageWindow& window, std::string_view iconName) {
  return message_layout::AppendIcon(window, m_state, FindIcon(iconName));
}

void CMessageText::SetColour(int red, int green, int blue) {
  // Clamping comes before the cast, so 300 becomes 255 instead of wrapping to 44.
  m_state.red = static_cast<uint8_t>(std::clamp(red, 0, 255));
  m_state.green = static_cast<uint8_t>(std::clamp(green, 0, 255));
  m_state.blue = static_cast<uint8_t>(std::clamp(blue, 0, 255));
}

void CMessageText::SetArea(int alignment, int width, int height) {
  m_state.alignment = alignment;
  m_state.areaWidth = width;
  (void)height;  // vertical text keeps its fixed column length
}

void CMessageText::ApplySettings(const WindowSettings& s, int frameWidth, int frameHeight) {
  SetColour(s.red, s.green, s.blue);
  SetSize(s.size[0]);
  SetVertical(s.vertical);
  SetFace(SJ("ＭＳ 明朝"));
  SetHome(s.homeX, s.homeY);
  // homeX is taken off on both sides: with a frame 800 wide and homeX 20 the area is 760, and a
  // right-aligned horizontal line ends at 780.
  SetArea(s.alignment, frameWidth - 2 * s.homeX, frameHeight - s.homeY);
}

void CMessageText::LoadIconTable(std::string_view csv) {
  // Cells store an icon as its index in this list, so loading another table changes what cells
  // already laid out will show.
  m_icons.clear();
  for (const auto& row : message_tables::Rows(csv)) {
    if (m_icons.size() >= kMaxIcons) break;
    IconEntry e;
    if (row.size() > 1) e.name = message_tables::Bounded(row[1]);
    if (row.size() > 2) e.file = message_tables::Bounded(row[2]);
    if (!e.name.empty()) m_icons.push_back(std::move(e));
  }
}

int CMessageText::FindIcon(std::string_view name) const {
  for (size_t i = 0; i < m_icons.size(); ++i)
    if (m_icons[i].name == name) return static_cast<int>(i);
  return -1;
}

// Has to run before DrawGlyph, which sets only size, colour and position and relies on the face
// and angle chosen here.
void CMessageText::SelectFont(bool vertical) {
  m_renderer.SetStyle(kStyle);
  m_renderer.SetWeight(kWeight);
  m_renderer.SetAngle(vertical ? 270 : 0);
  if (!vertical) {
    m_renderer.SetFaceName(m_face);
    return;
  }
  // The vertical twin of the face: the entry at the same index of the vertical list.
  const auto& list = m_renderer.FontList();
  const auto& verticalList = m_renderer.VerticalFontList();
  for (size_t i = 0; i < list.size() && i < verticalList.size(); ++i)
    if (list[i] == m_face) {
      m_renderer.SetFaceName(verticalList[i]);
      return;
    }
  // On Windows a leading "@" names the vertical variant of a face; this is used when the lists
  // hold no pair for it.
  m_renderer.SetFaceName("@" + m_face);
}

void CMessageText::DrawGlyph(const PixelView& layer, const GreyView& alpha, std::string_view ch, int x, int y, int size,
                             uint8_t r, uint8_t g, uint8_t b) {
  m_renderer.SetSize(size, size);
  // The black shadow goes first so that the coloured character covers it where the two overlap.
  m_renderer.SetColor(0, 0, 0);
  m_renderer.SetPosition(x + kShadowOffset, y + kShadowOffset);
  m_renderer.DrawText(layer, alpha, ch);
  m_renderer.SetColor(r, g, b);
  m_renderer.SetPosition(x, y);
  m_renderer.DrawText(layer, alpha, ch);
}

// The part of the layer that belongs to one cell. Vertical text swaps the two extents, and the
// shadow offset is added so that the copy to the target includes the shadow.
Rect CMessageText::CellRect(const MessageWindow& window, int index, const CellPlace& p) const {
  const CharCell& c = window.cells[index];
  const int along = c.Width(), across = c.size;
  const int w = (m_state.vertical ? across : along) + kShadowOffset;
  const int h = (m_state.vertical ? along : across) + kShadowOffset;
  return Rect{p.x, p.y, p.x + w, p.y + h};
}

Rect CMessageText::RubyRect(const MessageWindow& window, const RubyEntry& ruby) const {
  Rect r;
  // A range outside the cells gives the default rectangle, which callers recognise by right not
  // being greater than left.
  if (ruby.first < 0 || ruby.first >= window.count || ruby.last < ruby.first || ruby.last >= window.count) return r;
  const CharCell& first = window.cells[ruby.first];
  // Only base cells on the first cell's line count, so a base broken over two lines has its ruby
  // centred on the first part.
  int baseWidth = 0;
  for (int i = ruby.first; i <= ruby.last; ++i)
    if (window.cells[i].line == first.line) baseWidth += window.cells[i].Width();
  const int bytes = static_cast<int>(strnlen(ruby.text, sizeof(ruby.text)));
  const int rubyUnit = m_state.rubySize / 2;
  // Each ruby byte takes half the ruby size. With size 10, a base 44 wide and 4 bytes, the ruby is
  // 20 wide and starts 12 in; with 12 bytes it is 60 wide and starts at -8, overhanging the base
  // on both sides.
  const int offset = baseWidth / 2 - rubyUnit * bytes / 2;
  const CellPlace base = message_layout::PlaceCell(window, m_state, ruby.first);
  if (m_state.vertical) {
    // Beside the column, on its right.
    r.left = base.x + first.size;
    r.top = base.y + offset;
    r.right = r.left + m_state.rubySize + kShadowOffset;
    r.bottom = r.top + rubyUnit * bytes + kShadowOffset;
  } else {
    // In the band above the line, centred on the base.
    const int lineTop = base.y - (message_layout::LineHeight(window, first.line) - first.size);
    r.left = base.x + offset;
    r.top = lineTop - m_state.rubyBand;
    r.right = r.left + rubyUnit * bytes + kShadowOffset;
    r.bottom = r.top + m_state.rubySize + kShadowOffset;
  }
  return r;
}

void CMessageText::DrawRuby(const MessageWindow& window, const RubyEntry& ruby, const PixelView& layer,
                            const GreyView& alpha, bool read) {
  const Rect r = RubyRect(window, ruby);
  // This test also guards the index below, since RubyRect has checked ruby.first whenever it
  // returns a filled rectangle.
  if (r.right <= r.left) return;
  const CharCell& base = window.cells[ruby.first];
  const std::string_view text(ruby.text, strnlen(ruby.text, sizeof(ruby.text)));
  DrawGlyph(layer, alpha, text, r.left, r.top, m_state.rubySize, read ? m_state.readRed : base.red,
            read ? m_state.readGreen : base.green, read ? m_state.readBlue : base.blue);
}

// Renders every cell whatever its reveal state; the reveal matters only when the layer is copied.
// A nonzero alreadyRead selects the read colours for the whole text.
void CMessageText::StartDisplay(MessageWindow& window, const PixelView& layer, const GreyView& alpha, int alreadyRead) {
  message_blend::ClearLayer(layer, alpha);
  RenderCells(window, layer, alpha, alreadyRead != 0);
}

void CMessageText::DrawPage(const MessageWindow& page, const PixelView& layer, const GreyView& alpha, int x, int y) {
  // The engine's default state, moved to the page's place, for this page only.
  const MessageTextState kept = m_state;
  const std::string keptFace = m_face;
  MessageTextState state;
  state.homeX = x;
  state.homeY = y;
  // RenderCells takes its places and font from the members, so they are replaced here and must be
  // put back afterwards. Sizes and colours still come from the page's own cells. The layer is not
  // cleared first, unlike in StartDisplay.
  m_state = state;
  m_face = SJ("ＭＳ 明朝");
  RenderCells(page, layer, alpha, false);
  m_state = kept;
  m_face = keptFace;
}

void CMessageText::RenderCells(const MessageWindow& window, const PixelView& layer, const GreyView& alpha, bool read) {
  SelectFont(m_state.vertical != 0);
  message_layout::PlaceAll(window, m_state, m_places);
  for (int i = 0; i < window.count; ++i) {
    const CharCell& c = window.cells[i];
    if (c.IsBreak()) continue;
    const CellPlace p = m_places[i];
    if (c.kind == CharCell::kIcon) {
      // The index is checked against the current table, which may be shorter than the one the cell
      // was made with.
      if (!m_pictures || c.icon < 0 || c.icon >= static_cast<int>(m_icons.size())) continue;
      const PictureView pic = m_pictures->Picture(m_icons[static_cast<size_t>(c.icon)].file);
      if (pic.empty()) continue;
      // Scaled to the width of a two-byte character, keeping its proportions.
      const int h = static_cast<int>(static_cast<int64_t>(pic.pixels.height) * c.size / pic.pixels.width);
      // A picture of 64 by 32 in a cell of size 22 becomes 22 by 11. The 64-bit product keeps a
      // tall picture from overflowing.
      message_blend::StretchInto(layer, alpha, p.x, p.y, c.size, h, pic.pixels, pic.alpha);
      continue;
    }
    const std::string_view ch(c.text, strnlen(c.text, sizeof(c.text)));
    DrawGlyph(layer, alpha, ch, p.x, p.y, c.size, read ? m_state.readRed : c.red, read ? m_state.readGreen : c.green,
              read ? m_state.readBlue : c.blue);
  }
  for (int i = 0; i < window.rubyCount && i < MessageWindow::kMaxRuby; ++i)
    DrawRuby(window, window.ruby[i], layer, alpha, read);
}

namespace {

// The opacity of a cell at its reveal state within a window of the given opacity.
int CellOpacity(int reveal, int windowOpacity) {
  if (reveal <= 0) return 0;
  // A cell still fading at reveal 5 gets 5 * 255 / 10 = 127; a window opacity of 128 then lowers
  // it to 63.
  int o = reveal >= CharCell::kShown ? 255 : reveal * 255 / 10;
  if (windowOpacity < 255) o = o * std::max(windowOpacity, 0) / 255;
  return o;
}

void Mix(uint64_t& key, int64_t value) {
  key = (key ^ static_cast<uint64_t>(value)) * 0x100000001B3ull;  // FNV-1a over whole values
}

}  // namespace

// Moves on only cells that RevealStep has started; those at 0 keep waiting. DrawWindowText already
// calls this, so a second call in the same frame would double the speed of the fade.
void CMessageText::AdvanceFades(MessageWindow& window) {
  for (int i = 0; i < window.count; ++i) {
    CharCell& c = window.cells[i];
    if (c.reveal > 0 && c.reveal < CharCell::kShown) ++c.reveal;
  }
}

void CMessageText::DrawWindowText(MessageWindow& window, const PixelView& target, int x, int y, const PixelView& layer,
                                  const GreyView& alpha, int opacity, Rect* touched) {
  AdvanceFades(window);
  DrawRevealedText(window, target, x, y, layer, alpha, opacity, touched);
}

// Leaves the reveal states alone, so the same frame can be drawn again without moving the fades
// on.
void CMessageText::DrawRevealedText(const MessageWindow& window, const PixelView& target, int x, int y,
                                    const PixelView& layer, const GreyView& alpha, int opacity, Rect* touched) {
  auto copy = [&](const Rect& r, int o) {
    if (o <= 0 || r.right <= r.left) return;
    // The rectangle is used unshifted in the layer and shifted by x and y in the target.
    message_blend::BlendRect(target, x + r.left, y + r.top, r.right - r.left, r.bottom - r.top, layer, alpha, r.left,
                             r.top, o, touched, m_tables);
  };
  message_layout::PlaceAll(window, m_state, m_places);
  for (int i = 0; i < window.count; ++i) {
    const CharCell& c = window.cells[i];
    if (c.IsBreak()) continue;
    copy(CellRect(window, i, m_places[i]), CellOpacity(c.reveal, opacity));
  }
  for (int i = 0; i < window.rubyCount && i < MessageWindow::kMaxRuby; ++i) {
    const RubyEntry& r = window.ruby[i];
    // Checked here because the ruby takes its opacity from its first base cell, which is read
    // whatever RubyRect returns.
    if (r.first < 0 || r.first >= window.count) continue;
    copy(RubyRect(window, r), CellOpacity(window.cells[r.first].reveal, opacity));
  }
}

// Tells two moments of the same text apart, so that an unchanged frame can be recognised. The
// characters and their colours do not enter the key, so it does not distinguish two texts with
// equal counts and settings.
uint64_t CMessageText::RevealedTextKey(const MessageWindow& window, int x, int y, int opacity) const {
  uint64_t key = 0xCBF29CE484222325ull;
  // Reveal states only rise during a display, so a single step of one cell is enough to change the
  // sum.
  int reveals = 0;
  for (int i = 0; i < window.count; ++i)
    reveals += std::min(window.cells[i].reveal, static_cast<int>(CharCell::kShown));
  const MessageTextState& s = m_state;
  for (int64_t v : {int64_t{window.count}, int64_t{window.revealed}, int64_t{window.rubyCount}, int64_t{reveals},
                    int64_t{x}, int64_t{y}, int64_t{opacity}, int64_t{s.homeX}, int64_t{s.homeY}, int64_t{s.alignment},
                    int64_t{s.areaWidth}, int64_t{s.verticalAreaHeight}, int64_t{s.vertical}, int64_t{s.lineSpacing},
                    int64_t{s.rubyBand}, int64_t{s.rubySize}})
    Mix(key, v);
  return key;
}

// The bounds, in target coordinates, of what DrawRevealedText would blend with the same arguments.
// It repeats that method's walk and its skip conditions, so a change to one has to be made in the
// other.
Rect CMessageText::RevealedTextArea(const MessageWindow& window, int x, int y, int opacity) {
  Rect covered;
  auto add = [&](const Rect& r, int o) {
    if (o > 0 && r.right > r.left) message_blend::Grow(covered, Rect{x + r.left, y + r.top, x + r.right, y + r.bottom});
  };
  message_layout::PlaceAll(window, m_state, m_places);
  for (int i = 0; i < window.count; ++i) {
    const CharCell& c = window.cells[i];
    if (!c.IsBreak()) add(CellRect(window, i, m_places[i]), CellOpacity(c.reveal, opacity));
  }
  for (int i = 0; i < window.rubyCount && i < MessageWindow::kMaxRuby; ++i) {
    const RubyEntry& r = window.ruby[i];
    if (r.first >= 0 && r.first < window.count)
      add(RubyRect(window, r), CellOpacity(window.cells[r.first].reveal, opacity));
  }
  return covered;
}

void CMessageText::DrawString(std::string_view text, int size, const PixelView& target, const GreyView& alpha, int x,
                              int y, int red, int green, int blue) {
  // Horizontal whatever m_state says; the string is drawn straight to the target, without a
  // shadow.
  SelectFont(false);
  m_renderer.SetSize(size, size);
  m_renderer.SetColor(red, green, blue);
  int cx = x;
  for (size_t i = 0; i < text.size();) {
    const bool twoBytes = sjis::IsLeadByte(text[i]);
    if (text[i] == '\0' || (twoBytes && i + 1 >= text.size())) break;
    if (text[i] == '\r') {
      cx = x;
      // Lines follow each other at the character size, with no ruby band or spacing between them.
      y += size;
      i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    const size_t n = twoBytes ? 2 : 1;
    m_renderer.SetPosition(cx, y);
    m_renderer.DrawText(target, alpha, text.substr(i, n));
    // One-byte characters advance half as far: at size 20, two two-byte characters and a one-byte
    // one move cx by 50.
    cx += twoBytes ? size : size / 2;
    i += n;
  }
}
