#pragma once
// CTitle: the screen the game starts on and returns to. It plays the start-up sequence (black,
// the brand logo held for a while, the title picture), the title music on system channel 0,
// and offers the main menu (new game, load, config, extras, exit) and the extras menu (picture,
// scene and music gallery). Every choice hands over to another part through TitleParts; the
// load and config screens restart the title when they close, the gallery reopens it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/game_task.h"
#include "game/screens/button_table.h"
#include "game/screens/screen_parts.h"

// What the title hands over to, besides what every screen is given.
struct TitleParts {
  // The load screen with the title as owner; onEnd restarts the title when it closes.
  std::function<void(std::function<void()> onEnd)> openLoad = {};
  // The save file the load screen chose, once (empty: none).
  std::function<std::string()> takeLoadRequest = {};
  // A game at script, from saveFile (empty: a new game); game origin 0.
  std::function<void(const std::string& script, const std::string& saveFile)> startGame = {};
  std::function<void(std::function<void()> onEnd)> openConfig = {};
  std::function<void(int subMode)> openGallery = {};  // 0 pictures, 1 scenes, 2 music
  std::function<bool()> extrasUnlocked = {};          // the variable "g_extra" is 1
  std::function<void()> askQuit = {};                 // the quit question
  // Holds for ms (a click or Enter ends it early), then calls done.
  std::function<void(uint32_t ms, std::function<void()> done)> hold = {};
  // The system sound channels: the title music loops on channel 0.
  std::function<void(int channel, std::string_view nameSjis)> playLooped = {};
  std::function<void(int channel)> stopChannel = {};
  std::function<void(int channel, int ms)> fadeOutChannel = {};
};

class CTitle final : public CGameTask {
 public:
  enum Kind : int { kStartUp = 0, kExtras = 2 };
  // The steps of the screen; the gaps are steps the title does not use.
  enum State : int {
    kBlack = 0,
    kLogo = 3,
    kLogoHold = 4,
    kTitlePicture = 7,
    kMusicAndMenu = 9,
    kMenuPicture = 10,
    kMenu = 12,
    kNewGame = 15,
    kLoad = 16,
    kBackFromLoad = 17,
    kConfig = 19,
    kExtrasMenu = 23,
  };
  // Button records of "system4.lib".
  enum Item : int {
    kNone = 0,
    kNewGameItem = 1,
    kLoadItem = 2,
    kConfigItem = 3,
    kExtrasItem = 4,
    kExitItem = 5,
    kPictureGallery = 6,
    kSceneGallery = 7,
    kMusicGallery = 8,
  };
  static constexpr int kRecords = 8;
  static constexpr int kFadeMs = 500;
  static constexpr int kBlackMs = 1000;
  static constexpr uint32_t kLogoHoldMs = 2000;
  static constexpr int kExtrasFadeOutMs = 1000;
  static constexpr int kMusicChannel = 0;
  static constexpr int kSecondChannel = 1;

  CTitle(ITaskHost& host, ScreenParts screen, TitleParts parts);

  // kStartUp: the whole start-up sequence, from a fade of the screen as it is to black;
  // kExtras: the extras menu (the gallery has closed).
  void Open(int kind);
  // Ends it at once, without its fades or a hand-over.
  void CloseNow();
  // Live reload: when this screen is open and name is its button table, the table is read again
  // (the screen's state kept). 1 when read, -1 when the file could not be read (the old table
  // kept), 0 when it is not this open screen's table.
  int RereadButtons(std::string_view name);
  bool IsRunning() const { return list() != nullptr && !removeRequested; }
  // Running, or waiting for its fade or hold to end.
  bool IsShowing() const { return IsRunning() || m_waiting; }
  // Something drew over the screen (a debug panel came or went): the menu is drawn whole again.
  void Invalidate() { m_drawWhole = true; }

  int state() const { return m_state; }
  int selected() const { return m_selected; }
  bool extrasMenu() const { return m_extrasMenu; }
  // The arrow keys chose the selected item (it keeps the focus frame until the pointer moves).
  bool keyboard() const { return m_keyboard; }

  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // What self-voicing says for the item the pointer or the keys are on (Shift-JIS; empty: none).
  std::string SpokenItem() const;

  // The arrow keys' next selection from `from` (kNone: nothing selected yet).
  static int NextItem(int from, bool down, bool extrasMenu, bool extrasUnlocked);

 private:
  void Update();
  void Draw();
  void RunState();
  void Menu();
  void UpdateHover();
  // The main or the extras menu from now on, nothing selected in it.
  void SwitchMenu(bool extras);
  // The items of the menu shown, in hit order.
  std::vector<int> MenuItems() const;
  bool ExtrasUnlocked() const { return m_parts.extrasUnlocked && m_parts.extrasUnlocked(); }
  bool DialogOpen() const;
  // The title buffer shown through a fade of ms from the screen as it is; the title waits
  // (out of the task list) until it ends. Without fades it shows at once.
  void BlackBuffer();  // the buffer made when it is not there, and cleared to black
  void Show(int ms);
  // The title picture with the menu's buttons into the title buffer.
  void ComposeMenu();
  void PlayTitleMusic();
  void StopMusic();
  void StartGame(const std::string& saveFile);
  // Leaves the task list for a hand-over; the screen handed to may restart it.
  void HandOver();
  // Hands over to a screen opened over the title (load, config) whose end restarts it at next.
  void OpenOver(std::string_view what, const std::function<void(std::function<void()>)>& open, int next);
  // A callback for a fade or hold of this opening: stale once the title is closed or opened
  // again.
  std::function<void()> Resume();
  void ReleasePictures();
  void Trace(std::string_view line) const {
    if (m_screen.trace) m_screen.trace(line);
  }
  void Sound(const char* nameUtf8) const;

  ScreenParts m_screen;
  TitleParts m_parts;
  std::vector<ButtonRecord> m_buttons;
  CDirectDrawSurface m_partsImage;  // "top_parts.bmp"
  CDirectDrawSurface m_buffer;      // what the title shows and its fades go to (freed with the fade)
  CDirectDrawSurface m_previous;    // the screen as a fade starts (likewise)
  CDirectDrawSurface m_picture;     // the logo or the title picture
  int m_state = kBlack;
  int m_selected = kNone;
  bool m_extrasMenu = false;
  bool m_held = false, m_clicked = false, m_rightClick = false;
  bool m_hoverPending = false;
  bool m_keyboard = false;  // the arrows chose the selection: it shows the focus frame
  int m_framed = kNone;     // the item the screen shows framed
  bool m_menuTraced = false;
  bool m_drawWhole = true;                         // the next menu frame draws the picture whole
  bool m_dialogShown = false;                      // a question was open at the last frame
  std::array<ButtonLook, kRecords + 1> m_drawn{};  // how each button was last drawn
  bool m_waiting = false;                          // a fade or the logo hold runs; the title is out of the list
  bool m_fading = false;                           // the running wait is our fade (it draws from our pictures)
  uint32_t m_opening = 0;                          // counts openings and closes: a stale callback does nothing
  int m_mouseX = -1, m_mouseY = -1;
};
