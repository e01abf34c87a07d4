#pragma once
// CTarot: the card choice a script opens with TarotRun. Six cards lie face down on a picture in
// a random arrangement of the game's six tarot entries; the obtained card under the pointer
// turns over and shows its small and large pictures; a click asks for confirmation, and a yes
// hands the chosen entry back to the game. The right button does not leave: a card must be
// chosen.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/game_task.h"
#include "game/game_system_commands.h"
#include "game/screens/key_focus.h"

class CYesNoManager;

struct TarotParts {
  std::function<int(CDirectDrawSurface& surface, const std::string& name)> loadSurface = {};
  std::function<CDirectDrawSurface&()> target = {};  // the back buffer
  std::function<int()> random = {};                  // 0 to 32767: the game's random source
  std::function<std::pair<int, int>()> mouse = {};   // the pointer now, in picture coordinates
  CYesNoManager* yesNo = nullptr;
  std::function<void(std::string_view line)> trace = {};
  // The screen's fades: a cross-fade of the screen from old to next over ms, calling done at
  // its end; false when there is none (the screen then shows at once). The pictures are the
  // tarot's own, screen-sized, made with createSurface.
  // Another screen's fade taking its place calls replaced instead of done.
  std::function<bool(const CDirectDrawSurface& old, const CDirectDrawSurface& next, int ms, std::function<void()> done,
                     std::function<void()> replaced)>
      crossFade = {};
  std::function<void()> cancelFade = {};  // ends the running fade without its done
  std::function<int(CDirectDrawSurface& surface, int width, int height)> createSurface = {};  // 1 on success
  std::function<void(CDirectDrawSurface& into)> drawGame = {};  // the game screen, for the way back
};

class CTarot final : public CGameTask {
 public:
  static constexpr int kSlots = 6;
  static constexpr std::array<std::pair<int, int>, kSlots> kCardPlaces = {
      {{614, 44}, {637, 224}, {548, 391}, {348, 424}, {291, 224}, {396, 61}}};
  static constexpr int kLargeX = 200, kLargeY = 0, kSmallX = 12, kSmallY = 172;
  static constexpr int kFadeMs = 500;  // into the screen and back to the game
  enum State : int { kEntering = 0, kRunning = 1, kClosing = 3, kFinished = 4 };

  CTarot(ITaskHost& host, TarotParts parts);

  // 0 while it is running; else opens over the game with these entries and calls chosen(entry)
  // when a card has been confirmed (after the task has left the list).
  int Open(const TarotEntries& entries, std::function<void(int entry)> chosen);
  // Ends it at once, without its fade or a choice (the game returns to the title).
  void CloseNow();
  bool IsRunning() const { return list() != nullptr && !removeRequested; }
  // The entry lying in each slot, as drawn at the last Open.
  const std::array<int, kSlots>& order() const { return m_order; }
  int hovered() const { return m_hovered; }
  // The slot the keyboard has reached, or CKeyFocus::kNone while the pointer leads.
  int focus() const { return m_focus.item(); }
  int state() const { return m_state; }

  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Slot {
    CDirectDrawSurface card, small, large;
    bool obtained = false;
  };
  void Draw();
  void DrawScreen(CDirectDrawSurface& target);
  // The fade from the screen as it is now to next; false when there is none.
  bool StartFade(CDirectDrawSurface& next, std::function<void()> done);
  void ReleasePictures();
  void Finish();
  int SlotUnderMouse() const;
  // The keys: the arrows on key down go round the obtained cards, Enter on key up takes one.
  void Key(UINT message, WPARAM key);
  void Trace(const std::string& line) const {
    if (m_parts.trace) m_parts.trace(line);
  }

  TarotParts m_parts;
  std::function<void(int)> m_chosen;
  std::array<int, kSlots> m_order{};
  std::array<Slot, kSlots> m_slots;
  CDirectDrawSurface m_background, m_faceDown;
  CDirectDrawSurface m_old, m_next;  // the fades' pictures
  bool m_fading = false;             // a fade draws the screen; the tarot waits
  int m_hovered = -1, m_previous = -1;
  int m_largeFade = 0, m_smallFade = 0;
  bool m_held = false, m_clicked = false;
  CKeyFocus m_focus;
  int m_state = kFinished;
  int m_mouseX = -1, m_mouseY = -1;
  int m_choice = -1;
};
