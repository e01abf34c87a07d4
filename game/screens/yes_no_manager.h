#pragma once
// CYesNoManager: the game's one yes/no dialog. A panel picture with two buttons fades in over
// whatever is showing and dims it; while open it takes the keyboard and the left button; the
// caller polls IsRunning and reads Answer once it has closed (1 yes, 3 no).
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/game_task.h"

struct YesNoParts {
  // A picture of the image archive into the surface; 1 on success.
  std::function<int(CDirectDrawSurface& surface, const std::string& name)> loadSurface = {};
  std::function<CDirectDrawSurface&()> target = {};  // the back buffer
  std::function<bool()> confirmationsOn = {};        // the player's confirmation option
  std::function<void(std::string_view nameSjis)> sound = {};
  std::function<std::pair<int, int>()> mouse = {};  // the pointer now, in picture coordinates
  std::function<void(std::string_view line)> trace = {};
};

class CYesNoManager final : public CGameTask {
 public:
  enum Kind : int {
    kQuitConfirmation = 0,
    kTitleReturn = 2,
    kLoadSlot = 5,
    kSaveSlot = 6,
    kOverwriteSlot = 7,
    kTarotChoice = 9,
  };
  static constexpr int kKindCount = 10;
  enum Answer : int { kNone = 0, kYes = 1, kNo = 3 };
  static constexpr uint32_t kPriority = 0xB0000000;
  // The panel and its buttons, the same for every kind.
  static constexpr int kPanelX = 256, kPanelY = 209, kPanelWidth = 256, kPanelHeight = 137;
  static constexpr int kButtonWidth = 96, kButtonHeight = 20, kButtonY = 91;
  static constexpr int kYesX = 22, kNoX = 137;

  CYesNoManager(ITaskHost& host, YesNoParts parts);

  // Opens the question of that kind: 1. With the confirmation option off it answers yes at once
  // and shows nothing; while a dialog is already open it does nothing. A kind outside 0..9 is
  // refused (0) and opens nothing.
  int Ask(int kind);
  // From Ask until the fade-out has ended.
  bool IsRunning() const { return m_open; }
  // While open the highlighted button, once closed the answer; callers clear it after reading.
  int Answer() const { return m_answer; }
  int kind() const { return m_kind; }
  void ClearAnswer() { m_answer = kNone; }
  int alpha() const { return m_alpha; }
  // The arrow keys chose the highlighted button (it shows the focus frame until the pointer moves).
  bool keyboard() const { return m_keyboard; }

  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Draw();
  void Close();
  void DrawButton(int answer, int x, int sourceY, int& fade);
  void Trace(const std::string& line) const {
    if (m_parts.trace) m_parts.trace(line);
  }

  YesNoParts m_parts;
  bool m_open = false;
  int m_kind = 0;
  int m_answer = kNone;
  int m_alpha = 0;
  bool m_closing = false;
  bool m_clicked = false;
  bool m_mouseMoved = false;
  bool m_keyboard = false;
  int m_mouseX = -1, m_mouseY = -1;
  int m_yesFade = 0, m_noFade = 0;
  CDirectDrawSurface m_panel;
  CDirectDrawSurface m_buttons;
};
