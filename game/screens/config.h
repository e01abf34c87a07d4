#pragma once
// CConfig: the settings screen, opened from the title or over the game. It works on a copy of
// the option block: every click changes the copy, writes it back into the game's options and
// applies the display mode and the volumes at once; "option.dat" is written when it closes.
// The game screen shows darkened under the screen's picture, with six toggle pairs, five voice
// mutes, five level bars and the quit, back and back-to-title buttons ("system3-1.lib").
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/game_task.h"
#include "game/access_settings.h"
#include "game/screens/button_table.h"
#include "game/screens/key_focus.h"
#include "game/screens/screen_parts.h"
#include "game/script/state/game_options.h"

// What the config screen needs of the game besides the common screen parts.
struct ConfigParts {
  std::function<COptionBlock&()> options = {};  // the game's option block
  std::function<void()> applyDisplayMode = {};  // from option entry 5
  std::function<void()> applyVolumes = {};      // from the levels and mutes
  std::function<void()> writeOptions = {};      // "option.dat"
  std::function<void()> requestQuit = {};       // the quit question
  // The accessibility settings, and setting them: applied at once and stored in "access.ini".
  std::function<AccessSettings()> access = {};
  std::function<void(const AccessSettings&)> setAccess = {};
};

class CConfig final : public CGameTask {
 public:
  static constexpr int kRecords = 43;  // records held of the button table
  static constexpr int kLastButton = 20;
  enum Record : int { kQuit = 18, kBack = 19, kTitle = 20, kFirstMute = 13, kLastMute = 17 };
  enum State : int { kEntering = 0, kRunning = 1, kClosing = 3, kFinished = 4 };
  static constexpr int kFadeMs = 500;

  // A toggle pair: records first and first + 1 set the option entry to their values.
  struct Toggle {
    int first, entry, firstValue, secondValue;
  };
  static constexpr std::array<Toggle, 6> kToggles = {{
      {1, COptionBlock::kWindowed, 1, 0},
      {3, COptionBlock::kImmediateEffects, 0, 1},
      {5, COptionBlock::kConfirmations, 1, 0},
      {7, COptionBlock::kRightClick, 0, 1},
      {9, COptionBlock::kSkipUnread, 0, 1},
      {11, COptionBlock::kSkipAfterChoice, 1, 0},
  }};
  // The voice mutes of voice channels 5 to 9 (records 13 to 17); unmuting one also clears the
  // master mute and the system-channel voice mute.
  static constexpr int kFirstMuteEntry = 37;
  static constexpr int kMasterMute = 9, kSystemVoiceMute = 11;

  // The accessibility toggles, one record each on spare records of the table: a click turns the
  // setting on or off, and a record shows selected while its setting is on. A table without
  // them (zero-sized records) has no such buttons.
  enum AccessRecord : int { kSelfVoicingRecord = 26, kLargeTextRecord = 27, kBackdropRecord = 28 };
  static constexpr std::array<int, 3> kAccessRecords = {kSelfVoicingRecord, kLargeTextRecord, kBackdropRecord};
  // The setting of an accessibility record (nullptr for any other record).
  static bool* AccessFlag(AccessSettings& settings, int record);

  // The level bars: ten steps 30 pixels apart from x 356, a hot area of 300 by 12 (edges
  // included), the steps' pictures at partsY of "textsys_p.bmp" (normal, pointer on, held).
  struct Bar {
    int y, entry, partsY;
  };
  static constexpr int kBarX = 356, kStepPitch = 30, kBarWidth = 300, kBarHeight = 12, kSteps = 10;
  static constexpr int kStepWidth = 24, kStepHeight = 12;
  static constexpr std::array<Bar, 5> kBars = {{
      {272, COptionBlock::kTextSpeed, 126},
      {302, COptionBlock::kAutoSpeed, 126},
      {431, COptionBlock::kMusicLevel, 222},
      {461, COptionBlock::kEffectLevel, 222},
      {491, COptionBlock::kVoiceLevel, 222},
  }};
  // The voice bar also sets the ten per-channel voice levels.
  static constexpr int kFirstChannelVoiceLevel = 27, kChannelVoiceLevels = 10;

  CConfig(ITaskHost& host, ScreenParts parts, ConfigParts config);

  // 0 while it is already running; else opens over owner (the game main or the title) and
  // calls onEnd when it has closed.
  int Open(CGameTask* owner, std::function<void()> onEnd);
  // Ends it at once, without its fade, the file or the end callback (the game is ending).
  void CloseNow();
  // Live reload: when this screen is open and name is its button table, the table is read again
  // (the screen's state kept). 1 when read, -1 when the file could not be read (the old table
  // kept), 0 when it is not this open screen's table.
  int RereadButtons(std::string_view name);
  bool IsRunning() const { return list() != nullptr && !removeRequested; }

  // The level a click at x on a bar gives. The hot area includes its right edge, one pixel
  // past the tenth step, where the step count would be 10: kept to 0..9.
  static int LevelAt(int x);
  // Whether (x, y) is in a bar's hot area, edges included.
  static bool OnBar(const Bar& bar, int x, int y);

  int state() const { return m_state; }
  int hover() const { return m_hover; }
  // What the keyboard has reached: a record 1 to 20, or kFirstBarFocus + i for bar i;
  // CKeyFocus::kNone while the pointer leads.
  int focus() const { return m_focus.item(); }
  static constexpr int kFirstBarFocus = 21;
  const COptionBlock& copy() const { return m_copy; }
  const std::vector<ButtonRecord>& buttons() const { return m_buttons; }

  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // What self-voicing says for the item the pointer or the keys are on (Shift-JIS; empty: none).
  std::string SpokenItem() const;

 private:
  void Update();
  void Draw();
  void DrawScreen(CDirectDrawSurface& target);
  void ComposeBackground();
  void Click(int record);
  // The accessibility toggles: the record under (x, y) (0: none), their drawing, a click on one.
  int AccessRecordAt(int x, int y) const;
  // A record a click or Enter acts on: 1 to 20 and the accessibility records.
  bool IsButton(int record) const;
  void DrawAccessToggles(CDirectDrawSurface& target);
  void ToggleAccess(int record);
  // The keys: the arrows on key down (left and right change a focused bar), Enter and Esc on
  // key up.
  void Key(UINT message, WPARAM key);
  std::vector<FocusRect> FocusItems() const;
  void StepBar(int bar, int step);
  // The copy into the game's options (entries 3 to 18 and 21 to 47), then the display mode and
  // the volumes.
  void Apply();
  bool OverGame() const { return m_owner != nullptr && m_owner == m_parts.gameMain; }
  // The fade from the screen as it is now to next; false when there is none.
  bool StartFade(CDirectDrawSurface& next);
  void Finish();
  void ReleasePictures();
  std::pair<int, int> Mouse() const;
  bool DialogOpen() const;
  void Trace(const std::string& line) const {
    if (m_parts.trace) m_parts.trace(line);
  }

  ScreenParts m_parts;
  ConfigParts m_config;
  CGameTask* m_owner = nullptr;
  std::function<void()> m_onEnd;
  COptionBlock m_copy;
  std::vector<ButtonRecord> m_buttons;
  int m_hover = 0;
  bool m_held = false, m_clicked = false;
  CKeyFocus m_focus;
  bool m_keyEnter = false;  // Enter released with the keyboard leading: the focus acts at the next draw
  int m_state = kFinished;
  bool m_fading = false;  // a fade draws the screen; the screen waits
  CDirectDrawSurface m_background, m_partsImage;
  CDirectDrawSurface m_old, m_next;  // the fades' pictures
};
