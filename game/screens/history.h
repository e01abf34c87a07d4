#pragma once
// CHistory: the backlog screen. Over the darkened scene it shows the backlog's pages from the
// one scrolled to downwards, each with its speaker (the speaker's plate picture, or the name
// drawn), a scroll bar with arrow buttons and a thumb, and a voice button on each page that
// played voices: a click on it plays that page's voices again. Page Up and Down, the wheel, the
// arrows and the thumb scroll; Page Down past the newest page and the right button close it.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/game_task.h"
#include "game/screens/screen_parts.h"
#include "game/script/backlog.h"
#include "game/script/message/message_layer.h"
#include "game/script/message/message_tables.h"

class CMessageText;

struct HistoryParts {
  const CBacklog* backlog = nullptr;  // the game main's store
  CMessageText* text = nullptr;       // draws the pages and the names
  // The speaker table of the game ("name.csv"): a speaker in it shows its plate picture.
  std::function<const std::vector<message_tables::Speaker>&()> speakers = {};
  // Plays a page's voices again, each on its channel (channel 5 first; "" for none).
  std::function<void(const std::array<std::string, CBacklog::kVoices>& names)> replayVoices = {};
  std::function<void()> stopVoices = {};  // every voice channel (5 to 14) stops
};

class CHistory final : public CGameTask {
 public:
  enum Phase : int { kOpening = 0, kRunning = 1, kClosing = 2, kClosed = 3 };
  // The screen's places.
  static constexpr int kTrackX = 761, kTrackY = 69, kTrackWidth = 24, kTrackHeight = 488;
  static constexpr int kArrowWidth = 24, kArrowHeight = 21;
  static constexpr int kUpX = 764, kUpY = 45, kDownX = 764, kDownY = 560;
  static constexpr int kThumbX = 765, kThumbSize = 24, kThumbTravel = 464;
  static constexpr int kFirstPageY = 40, kTextX = 190, kVoiceX = 42, kVoiceDy = -2, kVoiceSize = 24;
  static constexpr int kPlateWidth = 184, kPlateHeight = 39;
  static constexpr int kNameX = 80, kNameY = -4;
  // Where the parts lie in "backlog.bmp": the track, each arrow's picture with its highlight
  // to its right, the thumb, and the voice button with its highlight.
  static constexpr int kTrackSourceX = 0, kTrackSourceY = 0;
  static constexpr int kArrowSourceX = 32, kUpSourceY = 0, kDownSourceY = 21, kHighlightDx = 24;
  static constexpr int kThumbSourceX = 32, kThumbSourceY = 64;
  static constexpr int kVoiceSourceX = 32, kVoiceSourceY = 96;

  struct VoiceButton {
    int page = 0;
    int x = 0, y = 0;
  };

  CHistory(ITaskHost& host, ScreenParts parts, HistoryParts own);

  // Refused (0) when the backlog is empty or the screen is already open. Otherwise opens at
  // the newest page over the darkened scene; onEnd runs when it has closed. With the game main
  // as owner, its windows leave the screen until then (the caller takes the game main out of
  // the task list, as for every screen over the game).
  int Open(CGameTask* owner, std::function<void()> onEnd);
  // Ends it at once without its callback (the game returns to the title).
  void CloseNow();
  bool IsRunning() const { return list() != nullptr && !removeRequested; }

  int phase() const { return m_phase; }
  int scroll() const { return m_scroll; }
  int pageCount() const { return m_pages; }
  // The voice buttons of the pages composed now (screen places).
  const std::vector<VoiceButton>& voiceButtons() const { return m_voiceButtons; }
  // The page heights as composed (first page shown first).
  const std::vector<int>& pageHeights() const { return m_heights; }
  // The keyboard leads (an arrow or Enter was used since the pointer last moved): the page at
  // the top shows the focus frame, and Enter plays its voices again.
  bool keyboard() const { return m_keyboard; }
  int upFade() const { return m_upFade; }
  int downFade() const { return m_downFade; }

  // The scroll position the thumb gives at pointer y (dragging, or a click on the track).
  static int ScrollForPointer(int y, int pages);
  // The height a page takes on the screen, from its first three lines.
  static int PageHeight(const MessageWindow& page);

  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Update();
  void Draw();
  // Lays the visible pages into the text surface.
  void Compose();
  void DrawSpeaker(std::string_view name, int y);
  void TracePage(int page, int y, const MessageWindow& w) const;
  void ScrollTo(int position);
  void PageBack() { ScrollTo(m_scroll - 1); }
  // A page forward; past the newest page the screen closes.
  void PageForward();
  void Finish();
  void ReleasePictures();
  // The voices of a shown page played again (its voice button, or Enter on the top page).
  void ReplayPage(int page);
  bool Asking() const;
  bool OverVoiceButton(const VoiceButton& b, int x, int y) const;
  void Trace(const std::string& line) const {
    if (m_parts.trace) m_parts.trace(line);
  }

  ScreenParts m_parts;
  HistoryParts m_own;
  CDirectDrawSurface m_bar;    // "backlog.bmp"
  CDirectDrawSurface m_chips;  // "name_chip.bmp": the speakers' plates
  CDirectDrawSurface m_scene;  // the scene at opening, darkened
  CMessageLayer m_textLayer;   // the composed pages
  std::vector<VoiceButton> m_voiceButtons;
  std::vector<int> m_heights;
  bool m_ownerIsGame = false;
  int m_phase = kClosed;
  int m_scroll = 0;
  int m_pages = 0;
  int m_upFade = 0, m_downFade = 0;
  bool m_dragging = false;
  int m_pressedVoice = -1;  // the voice button the left button went down on
  bool m_closeRequested = false;
  bool m_keyboard = false;
  int m_mouseX = -1, m_mouseY = -1;
};
