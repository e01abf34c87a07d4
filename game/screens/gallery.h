#pragma once
// CModeGallery: the extras screen the title's extras menu opens, in three sub-modes switched by
// tabs: event pictures (0), scene replay (1) and music (2). Pictures and scenes show pages of
// twelve thumbnails; an unlocked picture entry opens the viewer (with its pans), an unlocked
// scene entry starts its script as a game whose end brings the gallery back on the same
// sub-mode and page; the music sub-mode plays the game's songs. Unlocking follows the
// picture-seen flags and the variables.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/game_task.h"
#include "game/screens/button_table.h"
#include "game/screens/gallery_tables.h"
#include "game/screens/gallery_viewer.h"
#include "game/screens/key_focus.h"
#include "game/screens/screen_parts.h"

// What the gallery needs besides the parts every screen is given.
struct GalleryParts {
  std::function<uint32_t()> now = {};                                      // ms
  std::function<bool(const std::string& picture)> seen = {};               // its picture-seen flag
  std::function<bool(const std::string& variable)> variableSet = {};       // exists and is not 0
  std::function<void(const std::string& file, bool loop)> playMusic = {};  // channel 0, stopped first
  std::function<void()> stopMusic = {};                                    // system channel 0
  std::function<bool()> musicPlaying = {};                                 // channel 0 plays or is paused
  std::function<void()> stopVoices = {};                                   // system channels 5 to 12
  // A new game at the scene's script whose end opens the gallery again (game origin 5).
  std::function<void(const std::string& script)> startScene = {};
  std::function<void(int kind)> openTitle = {};  // kind 2: its extras menu
};

class CModeGallery final : public CGameTask {
 public:
  enum SubMode : int { kPictures = 0, kScenes = 1, kMusic = 2 };
  enum State : int { kEntering = 0, kRunning = 1, kClosing = 2, kFinished = 3 };
  static constexpr int kPages = 7;
  static constexpr int kRecords = 83;
  static constexpr int kFadeMs = 500, kPageFadeMs = 200;
  static constexpr int kGridX = 78, kGridY = 112, kGridStepX = 168, kGridStepY = 129;
  static constexpr int kThumbWidth = 144, kThumbHeight = 108;
  static constexpr int kViewWidth = 800, kViewHeight = 600;

  CModeGallery(ITaskHost& host, ScreenParts screen, GalleryParts parts);

  // Nothing while it runs (0); else opens with no owner from the title (reset 1: everything
  // cleared, this sub-mode) or after a replayed scene (reset 0: the sub-mode and page it was
  // left on). onEnd runs when it closes, before the title's extras menu opens.
  int Open(CGameTask* owner, std::function<void()> onEnd, int subMode, int reset);
  // Ends it at once, without its fades (the game returns to the title).
  void CloseNow();
  // Live reload: when this screen is open and name is its button table, the table is read again
  // (the screen's state kept). 1 when read, -1 when the file could not be read (the old table
  // kept), 0 when it is not this open screen's table.
  int RereadButtons(std::string_view name);
  bool IsRunning() const { return list() != nullptr && !removeRequested; }

  int subMode() const { return m_subMode; }
  int page() const { return m_page; }
  int state() const { return m_state; }
  int hover() const { return m_hover; }
  // What self-voicing says for the item the pointer or the keys are on (Shift-JIS; empty: none).
  std::string SpokenItem() const;
  // What the keyboard has reached: a button record, or kFirstEntryFocus + i for grid entry i;
  // CKeyFocus::kNone while the pointer leads.
  int focus() const { return m_focus.item(); }
  static constexpr int kFirstEntryFocus = 100;
  int song() const { return m_song; }
  // The play time shown: since the song started, 0 while channel 0 neither plays nor is paused.
  int PlayTimeMs() const;
  bool viewing() const { return m_viewing; }
  const CGalleryViewer& viewer() const { return m_viewer; }
  const GalleryPage& pageList() const { return m_pageList; }
  CGameTask* owner() const { return m_owner; }
  bool EntryUnlocked(int entry) const;
  bool SongAvailable(int song) const;
  // The grid place of entry i (0 to 11).
  static std::pair<int, int> EntryPlace(int i) {
    return {kGridX + kGridStepX * (i % 4), kGridY + kGridStepY * (i / 4)};
  }

  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Update();
  void Draw();
  void LoadSubMode();
  void RefreshPage();
  void UpdateHover();
  void Click();
  void RunAction(int record);
  void ChangeSubMode(int to);
  void ChangePage(int to);
  void PlaySong(int song);
  void Back();
  void Take(int entry);
  void ShowNext();
  void UpdateViewer();
  void Close();
  void Finish();
  void ReleasePictures();
  // The screen as it is now faded over ms into the screen as it will be (drawn at once when
  // there is no fade).
  void Transition(int ms);
  void Compose(CDirectDrawSurface& target);
  void DrawScreen(CDirectDrawSurface& target);
  void DrawGrid(CDirectDrawSurface& target);
  void DrawMusic(CDirectDrawSurface& target);
  void DrawView(CDirectDrawSurface& target);
  void Button(CDirectDrawSurface& target, int record, bool lit);
  int EntryUnderMouse() const;
  // The entry the grid shows lit: the focused one while the keyboard leads, else the pointer's.
  int LitEntry() const;
  // The keys: the arrows and Page Up and Down on key down, Enter and Esc on key up.
  void Key(UINT message, WPARAM key);
  // The buttons and unlocked entries the arrows reach in the sub-mode shown.
  std::vector<FocusRect> FocusItems() const;
  void Activate(int item);
  bool DialogOpen() const;
  ButtonRecord& Record(int r) { return m_buttons[static_cast<size_t>(r)]; }
  void Trace(const std::string& line) const;
  uint32_t Now() const { return m_parts.now ? m_parts.now() : 0; }

  ScreenParts m_screen;
  GalleryParts m_parts;
  CGameTask* m_owner = nullptr;
  std::function<void()> m_onEnd;
  std::vector<ButtonRecord> m_buttons;
  GalleryPage m_pageList;
  GallerySongList m_songs;
  CGalleryViewer m_viewer;
  CDirectDrawSurface m_background, m_partsImage, m_thumbs, m_view;
  CDirectDrawSurface m_old, m_next;  // the fades' pictures
  bool m_fading = false;
  int m_subMode = kPictures, m_page = 0, m_song = 0;
  uint32_t m_songStart = 0;  // when the current song was started
  bool m_viewing = false;
  int m_viewEntry = -1;
  int m_hover = 0;
  bool m_held = false, m_clicked = false, m_rightClick = false;
  CKeyFocus m_focus;
  bool m_keyEnter = false;  // Enter released with the keyboard leading: the focus acts at the next update
  int m_state = kFinished;
};
