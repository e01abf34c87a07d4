#pragma once
// CSaveLoad: the save and load screen. Seven pages of eight slots, each slot a picture of its
// save: the thumbnail, the date and the start of the window's text (or "選択肢" when a choice
// was on screen). A click on a slot asks (load, save into an empty slot, overwrite), and a yes
// saves through the game's writer (the screen stays, the slot shows the new save) or loads:
// over the game at once through the game's loader, from the title as a load request the title
// takes when the screen has ended. The page and slot of the last confirmed action are kept
// with the options (entries 19 and 20, so in "option.dat"). The screen fades in and, over the
// game, back out (500 ms each); the right button or the back button leaves it.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/game_task.h"
#include "game/screens/button_table.h"
#include "game/screens/key_focus.h"
#include "game/screens/save_slot_header.h"
#include "game/screens/screen_parts.h"

class CMessageText;
class CTextRenderer;
struct COptionBlock;

// What the save/load screen needs besides the parts every screen has.
struct SaveLoadParts {
  CTextRenderer* renderer = nullptr;  // the slots' dates and texts; none: the slots show no text
  COptionBlock* options = nullptr;    // where the page and slot are kept
  std::function<std::filesystem::path(const std::string& name)> saveFile = {};  // "save/NAME"
  // The game's save writer (it writes "option.dat" first) and loader (it fades into the loaded
  // game by itself); 1 on success.
  std::function<int(const std::string& name)> saveGame = {};
  std::function<int(const std::string& name)> loadGame = {};
  std::function<void()> closed = {};  // the screen has ended: the game's SaveRun flag is cleared
};

class CSaveLoad final : public CGameTask {
 public:
  static constexpr int kPages = 7, kSlots = 8;
  static constexpr int kSlotWidth = 920, kSlotHeight = 150;   // each slot's picture
  static constexpr int kShownWidth = 324, kShownHeight = 76;  // the part of it on the screen
  static constexpr int kFadeMs = 500;
  // Button table records: 1..8 the slots, 9..15 the page tabs, 16 back, 17 the empty slot.
  static constexpr int kFirstTab = 9, kBack = 16, kEmptySlot = 17, kRecords = 17;
  enum Mode : int { kSave = 0, kLoad = 1 };
  enum State : int { kEntering = 0, kRunning = 1, kClosing = 2, kFinished = 3 };
  enum Pending : int { kNothing = 0, kLoadPending = 1, kSavePending = 2 };

  CSaveLoad(ITaskHost& host, ScreenParts parts, SaveLoadParts own);
  ~CSaveLoad() override;

  // 0 while it is running; else opens in mode 0 (save) or 1 (load) on the page and slot kept
  // with the options. onEnd runs when the screen has ended (not after CloseNow, nor after a
  // load over the game, which goes on by the loader's own fade).
  int Open(int mode, CGameTask* owner, std::function<void()> onEnd);
  // The eight slots of the page drawn anew from their files, and the background reloaded.
  void RefreshSlots(int page);
  // The file chosen while another screen (the title) was the owner, once: empty when none.
  std::string TakeLoadRequest();
  // Ends it at once, without its fade and without the end callback (the game leaves).
  void CloseNow();
  // Live reload: when this screen is open and name is its button table, the table is read again
  // (the screen's state kept). 1 when read, -1 when the file could not be read (the old table
  // kept), 0 when it is not this open screen's table.
  int RereadButtons(std::string_view name);
  bool IsRunning() const { return list() != nullptr && !removeRequested; }

  // "save%d.sav" of page * 8 + slot.
  static std::string SlotFileName(int page, int slot);
  int mode() const { return m_mode; }
  int page() const { return m_page; }
  int slot() const { return m_slot; }
  int state() const { return m_state; }
  int hover() const { return m_hover; }
  // What self-voicing says for the item the pointer or the keys are on (Shift-JIS; empty: none).
  std::string SpokenItem() const;
  // The record the keyboard has reached (1 to 8 the slots, 9 to 15 the tabs, 16 back), or
  // CKeyFocus::kNone while the pointer leads.
  int focus() const { return m_focus.item(); }
  const SlotHeader& header(int slot) const { return m_headers[static_cast<size_t>(slot)]; }
  const CDirectDrawSurface& slotPicture(int slot) const { return m_slotPictures[static_cast<size_t>(slot)]; }

  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Update();
  void Draw();
  void DrawScreen(CDirectDrawSurface& target);
  void DrawSlots(CDirectDrawSurface& target, int mouseX, int mouseY);
  void PaintSlot(int i);
  void RunConfirmedAction();
  void ClickSlot(int i);
  // The keys: the arrows, Page Up and Down on key down, Enter and Esc on key up.
  void Key(UINT message, WPARAM key);
  void Arrow(int dx, int dy);
  // The records the arrows reach (the slots, the tabs, back), and the one under the pointer.
  std::vector<FocusRect> FocusItems() const;
  int PointerRecord() const;
  // Enter on the focused record: a slot as a click on it, a tab its page, back leaves.
  void Activate(int record);
  void ShowPage(int page);
  bool StartFade(CDirectDrawSurface& next, std::function<void()> done);
  void Finish();
  void ReleasePictures();
  bool OverTheGame() const { return m_owner && m_owner == m_parts.gameMain; }
  bool Asking() const;
  void Play(const char* nameUtf8) const;
  void Trace(const std::string& line) const {
    if (m_parts.trace) m_parts.trace(line);
  }

  ScreenParts m_parts;
  SaveLoadParts m_own;
  std::unique_ptr<CMessageText> m_text;  // the slot texts' drawing, face "ＭＳ 明朝"
  CGameTask* m_owner = nullptr;
  std::vector<ButtonRecord> m_buttons;
  CDirectDrawSurface m_background, m_partsImage;
  std::array<CDirectDrawSurface, kSlots> m_slotPictures;
  std::array<SlotHeader, kSlots> m_headers;
  CDirectDrawSurface m_old, m_next;  // the fades' pictures
  bool m_fading = false;             // a fade draws the screen; the screen waits
  int m_mode = kSave;
  int m_page = 0, m_slot = 0;
  int m_hover = 0;
  int m_lastEntered = -1;  // the slot the pointer last entered, across openings
  bool m_held = false, m_clicked = false;
  CKeyFocus m_focus;
  bool m_keyEnter = false;  // Enter released with the keyboard leading: the focus acts at the next draw
  int m_pending = kNothing;
  int m_state = kFinished;
  bool m_loaded = false;  // a load over the game went through: the loader fades into it
  std::string m_loadRequest;
};
