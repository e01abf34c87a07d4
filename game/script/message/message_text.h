#pragma once
// The message text engine shared by the message windows, the choice list and the backlog:
// the settings for the next text, the icon table, adding text to a window, rendering a
// window's text into its layer, and copying the revealed cells onto the scene.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/script/message/message_layout.h"
#include "game/script/message/message_pictures.h"
#include "game/script/message/window_record.h"
#include "platform/pixel_view.h"

class CMathTables;
class CTextRenderer;

struct IconEntry {
  std::string name;  // at most 31 bytes
  std::string file;
};

class CMessageText {
 public:
  static constexpr int kMaxIcons = 100;
  static constexpr int kShadowOffset = 2;
  static constexpr int kStyle = 2;  // smooth
  static constexpr int kWeight = 10;

  explicit CMessageText(CTextRenderer& renderer, IMessagePictures* pictures = nullptr);

  void ClearText(MessageWindow& window) { window.Clear(); }
  int AppendText(MessageWindow& window, std::string_view text);
  int AppendRuby(MessageWindow& window, std::string_view base, std::string_view ruby);
  int AppendIcon(MessageWindow& window, std::string_view iconName);
  // Renders the whole text into the layer (cleared first); text read before takes the read colour.
  void StartDisplay(MessageWindow& window, const PixelView& layer, const GreyView& layerAlpha, int alreadyRead);
  // A backlog page: its text drawn whole onto the layer (not cleared) with the top-left of its
  // text area at (x, y), with the engine's default settings (horizontal, left aligned, "ＭＳ 明朝");
  // the engine's own settings are kept.
  void DrawPage(const MessageWindow& page, const PixelView& layer, const GreyView& layerAlpha, int x, int y);
  int CompleteDisplay(MessageWindow& window) { return message_layout::CompleteDisplay(window); }
  int IsFullyShown(const MessageWindow& window) const { return message_layout::IsFullyShown(window); }
  // Copies the revealed cells from the layer to (x, y) on the target, advancing the fades.
  void DrawWindowText(MessageWindow& window, const PixelView& target, int x, int y, const PixelView& layer,
                      const GreyView& layerAlpha, int opacity, Rect* touched);
  // The two halves of DrawWindowText: one step of every fading cell, then the copy.
  static void AdvanceFades(MessageWindow& window);
  void DrawRevealedText(const MessageWindow& window, const PixelView& target, int x, int y, const PixelView& layer,
                        const GreyView& layerAlpha, int opacity, Rect* touched);
  // What DrawRevealedText would draw with the same arguments and the same layer, without
  // drawing. The key is cheap: it differs whenever the pixels would, as long as the window's
  // cells only brighten (reveals and fades go one way; a new page or a load renders the layer
  // anew). The area is the rectangle the drawn cells and ruby cover (empty when none is drawn).
  uint64_t RevealedTextKey(const MessageWindow& window, int x, int y, int opacity) const;
  Rect RevealedTextArea(const MessageWindow& window, int x, int y, int opacity);
  // A plain string character by character; "\r" starts a new line size pixels lower.
  void DrawString(std::string_view text, int size, const PixelView& target, const GreyView& alpha, int x, int y,
                  int red, int green, int blue);

  void SetColour(int red, int green, int blue);
  void SetSize(int size) { m_state.size = size; }
  void SetFace(std::string_view sjisFace) { m_face.assign(sjisFace.substr(0, 31)); }
  void SetHome(int x, int y) { m_state.homeX = x, m_state.homeY = y; }
  void SetArea(int alignment, int width, int height);
  void SetVertical(int on) { m_state.vertical = on ? 1 : 0; }
  // The window's font settings and, from the frame's size, its text area.
  void ApplySettings(const WindowSettings& settings, int frameWidth, int frameHeight);

  // "iconlist.csv": a header line, then rows of an unread column, the name and the picture file.
  void LoadIconTable(std::string_view csvText);
  int FindIcon(std::string_view name) const;
  const std::vector<IconEntry>& icons() const { return m_icons; }

  MessageTextState& state() { return m_state; }
  const MessageTextState& state() const { return m_state; }
  const std::string& face() const { return m_face; }
  void SetPictures(IMessagePictures* pictures) { m_pictures = pictures; }
  // The blend tables of the engine (built at start-up); without them a plain loop blends.
  void SetTables(const CMathTables* tables) { m_tables = tables; }
  const CMathTables* tables() const { return m_tables; }

 private:
  void DrawGlyph(const PixelView& layer, const GreyView& alpha, std::string_view ch, int x, int y, int size, uint8_t r,
                 uint8_t g, uint8_t b);
  void SelectFont(bool vertical);
  // Every cell and ruby of the window into the layer at the current settings.
  void RenderCells(const MessageWindow& window, const PixelView& layer, const GreyView& alpha, bool read);
  void DrawRuby(const MessageWindow& window, const RubyEntry& ruby, const PixelView& layer, const GreyView& alpha,
                bool read);
  // The ruby's rectangle in the layer.
  Rect RubyRect(const MessageWindow& window, const RubyEntry& ruby) const;
  Rect CellRect(const MessageWindow& window, int index, const CellPlace& place) const;

  CTextRenderer& m_renderer;
  IMessagePictures* m_pictures;
  const CMathTables* m_tables = nullptr;
  MessageTextState m_state;
  std::string m_face;
  std::vector<IconEntry> m_icons;
  CellPlace m_places[MessageWindow::kMaxCells];
};
