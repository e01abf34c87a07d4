/*
 * Runs the gallery: a grid of pictures or scenes by page, a viewer for the pictures, and a music
 * player, all in one task. OnMessage leaves clicks and keys as flags, Update acts on them and
 * clears them, and Draw paints the current state. Changes of sub-mode, page or viewed picture set
 * the new state first and then call Transition, which composes it off screen and fades to it.
 * During a fade neither phase acts on input or paints. Finish is the shared end; Close, CloseNow
 * and Take differ in what they call around it.
 */
#include "game/screens/gallery.h"

#include <algorithm>
#include <cstdio>

#include "engine/task/task_list.h"
#include "game/screens/screen_fade.h"
#include "game/screens/yes_no_manager.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

namespace {

// What sets one sub-mode apart. The record range serves hovering and keyboard focus, and its first
// record is the base from which RunAction counts.
struct SubModeFiles {
  const char* background;
  const char* parts;
  const char* pageList;  // %d: the page + 1
  const char* thumbs;
  const char* traceName;
  int firstRecord, lastHovered;  // the records of the sub-mode's group
};

// The clamp keeps an out-of-range sub-mode inside the table. Music has no page list or thumbnails,
// and RefreshPage depends on that null.
const SubModeFiles& Files(int subMode) {
  static const SubModeFiles files[] = {
      {"cg_view.bmp", "view_cgpatrs.bmp", "cg_sum%d.csv", "ＣＧサムネイル%d.bmp", "pictures", 1, 10},
      {"scene_view.bmp", "view_cgpatrs.bmp", "scene_sum%d.csv", "回想サムネイル%d.bmp", "scenes", 11, 20},
      {"sound_view.bmp", "sound_parts.bmp", nullptr, nullptr, "music", 21, 33}};
  return files[std::clamp(subMode, 0, 2)];
}

// Page 0 passes n = 1 and gives "cg_sum1.csv". A name longer than the buffer would be cut.
std::string Numbered(const char* utf8Pattern, int n) {
  char name[96];
  std::snprintf(name, sizeof name, utf8Pattern, n);
  return SJ(name);
}

// Song n has record 24 + n. Records up to 40 can be drawn as songs, but hovering, focus and
// playing stop at 33, the tenth song.
constexpr int kFirstSongRecord = 24, kLastPlayableSongRecord = 33, kLastSongRecord = 40;
constexpr int kPanelRecord = 55;
constexpr int kFrameY = 147, kEmptyFrameY = 255, kHighlightX = 144;
constexpr int kDigitsX = 650, kDigitsY = 524, kDigitWidth = 16, kDigitHeight = 13, kDigitsSourceY = 210;

// Inclusive edges: the right and bottom edge belong to the button.
bool OnRecord(const ButtonRecord& r, int x, int y) {
  return r.width > 0 && r.height > 0 && x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

}  // namespace

CModeGallery::CModeGallery(ITaskHost& host, ScreenParts screen, GalleryParts parts)
    : CGameTask(host, SJ("CModeGallery::【おまけ】"), "CModeGallery"),
      m_screen(std::move(screen)),
      m_parts(std::move(parts)) {
  SetPhaseHandler(kUpdatePhase, &CModeGallery::Update);
  SetPhaseHandler(kDrawPhase, &CModeGallery::Draw);
}

void CModeGallery::Trace(const std::string& line) const {
  if (m_screen.trace) m_screen.trace(line);
}

bool CModeGallery::DialogOpen() const { return m_screen.yesNo && m_screen.yesNo->IsRunning(); }

// Opens the gallery, fresh with reset 1, or else where it was left: sub-mode, page and last viewed
// entry are kept from the time before. Take relies on this to return from a scene to the same
// page. Returns 0 if it is already running.
int CModeGallery::Open(CGameTask* owner, std::function<void()> onEnd, int subMode, int reset) {
  if (IsRunning()) return 0;
  m_owner = owner;
  m_onEnd = std::move(onEnd);
  Start(kDefaultPriority);
  m_held = m_clicked = m_rightClick = m_keyEnter = false;
  m_focus.Reset();
  if (reset == 1) {
    m_subMode = std::clamp(subMode, 0, 2);
    m_page = 0;
    m_viewEntry = -1;
    for (ButtonRecord& r : m_buttons) r.fade = 0;
  }
  m_viewing = false;
  m_viewer = CGalleryViewer{};
  m_state = kEntering;
  // Needs m_subMode and m_page settled, as both choose the files.
  LoadSubMode();
  std::string text = m_screen.readDefinition ? m_screen.readDefinition("system6-4.lib") : std::string();
  ReadButtonTable(text, m_buttons, kRecords);
  text = m_screen.readData ? m_screen.readData(SJ("サウンドリスト.csv")) : std::string();
  m_songs = ParseSongList(text);
  m_hover = 0;
  m_song = 0;
  Trace(std::string("open ") + Files(m_subMode).traceName + " page " + std::to_string(m_page + 1));
  return 1;
}

void CModeGallery::LoadSubMode() {
  const SubModeFiles& f = Files(m_subMode);
  if (m_screen.loadSurface) {
    m_screen.loadSurface(m_background, SJ(f.background));
    m_screen.loadSurface(m_partsImage, SJ(f.parts));
  }
  RefreshPage();
}

// Loads the list and the thumbnails of the current page together, so that they match. For music it
// returns at once and leaves the last page's data in place.
void CModeGallery::RefreshPage() {
  const SubModeFiles& f = Files(m_subMode);
  if (!f.pageList) return;
  m_page = std::clamp(m_page, 0, kPages - 1);
  const std::string text = m_screen.readData ? m_screen.readData(Numbered(f.pageList, m_page + 1)) : std::string();
  m_pageList = ParseGalleryPage(text);
  if (m_screen.loadSurface) m_screen.loadSurface(m_thumbs, Numbered(f.thumbs, m_page + 1));
}

// Ends at once without telling anyone: the callback is dropped and the title is not opened, unlike
// Close. A running fade is cancelled before Finish frees its pictures.
void CModeGallery::CloseNow() {
  if (!IsRunning()) return;
  m_owner = nullptr;
  m_onEnd = nullptr;
  if (m_fading && m_screen.cancelFade) m_screen.cancelFade();  // it draws from our pictures
  Finish();
}

// Ends the task and frees the pictures but leaves m_onEnd alone; calling or dropping it is up to
// the caller.
void CModeGallery::Finish() {
  End();
  m_state = kFinished;
  m_fading = false;
  m_viewing = false;
  ReleasePictures();
}

void CModeGallery::ReleasePictures() {
  m_background.Release();
  m_partsImage.Release();
  m_thumbs.Release();
  m_view.Release();
  m_old.Release();
  m_next.Release();
}

// Decides whether an entry can be seen and taken. A variable entry needs its named variable set;
// any other opens as soon as one of its pictures has been seen. An entry without pictures stays
// locked, which lets Take read the first picture unchecked. A missing callback also means locked.
bool CModeGallery::EntryUnlocked(int entry) const {
  if (entry < 0 || entry >= GalleryPage::kEntries) return false;
  const GalleryEntry& e = m_pageList.entries[static_cast<size_t>(entry)];
  if (e.pictures.empty()) return false;
  if (e.rule == GalleryEntry::kVariable)
    return !e.variable.empty() && m_parts.variableSet && m_parts.variableSet(e.variable);
  return m_parts.seen && std::any_of(e.pictures.begin(), e.pictures.end(), m_parts.seen);
}

bool CModeGallery::SongAvailable(int song) const {
  if (song < 0 || song >= GallerySongList::kSongs) return false;
  const GallerySong& s = m_songs.songs[static_cast<size_t>(song)];
  // A place the list does not fill holds no song: nothing to show or play.
  if (s.file.empty()) return false;
  // A song that names no variable is free from the start.
  return s.variable.empty() || (m_parts.variableSet && m_parts.variableSet(s.variable));
}

// The grid entry at the pointer, or -1. It says nothing about locks, so those who act on the
// result must ask EntryUnlocked.
int CModeGallery::EntryUnderMouse() const {
  if (!m_screen.mouse) return -1;
  const auto [mx, my] = m_screen.mouse();
  for (int i = 0; i < GalleryPage::kEntries; ++i) {
    const auto [x, y] = EntryPlace(i);
    if (mx >= x && mx < x + kThumbWidth && my >= y && my < y + kThumbHeight) return i;
  }
  return -1;
}

void CModeGallery::Update() {
  if (m_screen.completeTitleReturn && m_screen.completeTitleReturn()) return;
  // Closing is done here and not in the message handler; Back, Escape and the right button only
  // set the state.
  if (m_state == kClosing) {
    Close();
    return;
  }
  if (m_state == kRunning && !m_fading) {
    UpdateHover();
    // One of the three runs per update: the viewer takes all input while it is open, and on the
    // grid Enter comes before a click.
    if (m_viewing)
      UpdateViewer();
    else if (m_keyEnter)
      Activate(m_focus.item());
    else if (m_clicked)
      Click();
  }
  // Cleared in each update that gets this far, used or not, so input made during a fade is not
  // kept.
  m_clicked = m_rightClick = m_keyEnter = false;
}

// Lists what the arrow keys can reach. Records keep their numbers and grid entries get
// kFirstEntryFocus + i, so one id tells both apart. Songs not available and locked entries are
// left out.
std::vector<FocusRect> CModeGallery::FocusItems() const {
  std::vector<FocusRect> items;
  if (m_buttons.empty()) return items;
  const SubModeFiles& f = Files(m_subMode);
  for (int r = f.firstRecord; r <= f.lastHovered && r < static_cast<int>(m_buttons.size()); ++r) {
    if (r >= kFirstSongRecord && r <= kLastSongRecord && !SongAvailable(r - kFirstSongRecord)) continue;
    const ButtonRecord& b = m_buttons[static_cast<size_t>(r)];
    if (b.width > 0 && b.height > 0) items.push_back({r, b.x, b.y, b.width, b.height});
  }
  if (m_subMode == kMusic) return items;
  for (int i = 0; i < GalleryPage::kEntries; ++i) {
    if (!EntryUnlocked(i)) continue;
    const auto [x, y] = EntryPlace(i);
    items.push_back({kFirstEntryFocus + i, x, y, kThumbWidth, kThumbHeight});
  }
  return items;
}

void CModeGallery::Activate(int item) {
  if (item >= kFirstEntryFocus) {
    // Checked again here, because Take itself does not test the lock.
    if (EntryUnlocked(item - kFirstEntryFocus)) Take(item - kFirstEntryFocus);
    return;
  }
  RunAction(item);
}

// With the keyboard leading, the pointer lights no entry, so at most one is lit.
int CModeGallery::LitEntry() const {
  if (m_focus.keyboard()) return m_focus.item() >= kFirstEntryFocus ? m_focus.item() - kFirstEntryFocus : -1;
  return EntryUnderMouse();
}

void CModeGallery::Key(UINT message, WPARAM key) {
  if (message == WM_KEYUP) {
    if (key == VK_RETURN) {
      // In the viewer Enter is a click.
      if (m_viewing)
        m_clicked = true;
      else
        m_focus.Enter(m_keyEnter, m_clicked);
    } else if (key == VK_ESCAPE) {
      // As the right button: the viewer goes back to the grid, the grid closes.
      m_rightClick = true;
      // In the viewer the state stays running, and UpdateViewer turns the flag into a return to
      // the grid.
      if (!m_viewing) m_state = kClosing;
    }
    return;
  }
  // The viewer uses releases only; arrows and page keys do nothing in it.
  if (m_viewing) return;
  if ((key == VK_PRIOR || key == VK_NEXT) && m_subMode != kMusic) {
    const int page = m_page + (key == VK_NEXT ? 1 : -1);
    // The pages do not wrap round: Page Up on the first one does nothing.
    if (page >= 0 && page < kPages) ChangePage(page);
    return;
  }
  int dx = 0, dy = 0;
  if (!ArrowStep(key, dx, dy)) return;
  const int entry = EntryUnderMouse();
  // Tells the focus where the pointer is: on a button, else on a grid entry, else nowhere.
  const int pointer = m_hover > 0 ? m_hover : entry >= 0 ? kFirstEntryFocus + entry : CKeyFocus::kNone;
  std::vector<FocusRect> items = FocusItems();
  // The first unlocked entry, else the first tab.
  int start = Files(m_subMode).firstRecord;
  for (const FocusRect& r : items)
    if (r.id >= kFirstEntryFocus) {
      start = r.id;
      break;
    }
  m_focus.Arrow(items, dx, dy, pointer, start);
}

void CModeGallery::UpdateHover() {
  const int previous = m_hover;
  m_hover = 0;
  // The viewer covers the buttons: nothing is hovered under it. While the keyboard leads, the
  // focused button is.
  if (m_focus.keyboard()) {
    if (!DialogOpen() && !m_viewing && m_focus.item() > 0 && m_focus.item() < kFirstEntryFocus)
      m_hover = m_focus.item();
  } else if (!DialogOpen() && !m_viewing && m_screen.mouse && !m_buttons.empty()) {
    const auto [mx, my] = m_screen.mouse();
    const SubModeFiles& f = Files(m_subMode);
    for (int r = f.firstRecord; r <= f.lastHovered; ++r) {
      // A song that is not shown is not there to point at.
      if (r >= kFirstSongRecord && r <= kLastSongRecord && !SongAvailable(r - kFirstSongRecord)) continue;
      // Edges are inclusive, so two touching buttons share a line of pixels; the higher record
      // wins there.
      if (OnRecord(Record(r), mx, my)) m_hover = r;
    }
  }
  // Sounds once on arriving at another button; leaving to empty ground is silent.
  if (m_hover != previous && m_hover != 0 && m_screen.playSound) m_screen.playSound(SJ("onmouse.ogg"));
}

// Tries the hovered button first, then the grid. The state is tested in between because the button
// may have closed the gallery or switched to music, where there is no grid to click.
void CModeGallery::Click() {
  RunAction(m_hover);
  if (m_state != kRunning || m_viewing || m_subMode == kMusic) return;
  const int entry = EntryUnderMouse();
  if (entry >= 0 && EntryUnlocked(entry)) Take(entry);
}

// Maps a record to its action by its distance from the sub-mode's first record. In scenes (base
// 11) record 11 is the first tab, 13 is back and 14 gives index 3, page 0. In music (base 21) 23
// is back and 24 is song 0. Record 0, nothing hovered, is ignored.
void CModeGallery::RunAction(int record) {
  if (record <= 0) return;
  const int base = Files(m_subMode).firstRecord;
  const int index = record - base;  // 0, 1, 2 the tabs and back; then pages or songs
  if (m_subMode == kMusic) {
    if (index == 0) ChangeSubMode(kPictures);
    if (index == 1) ChangeSubMode(kScenes);
    if (index == 2) Back();
    if (record >= kFirstSongRecord && record <= kLastPlayableSongRecord) PlaySong(record - kFirstSongRecord);
    return;
  }
  // The first tab leads to the other grid, so its meaning depends on the one shown.
  if (index == 0) ChangeSubMode(m_subMode == kPictures ? kScenes : kPictures);
  if (index == 1) ChangeSubMode(kMusic);
  if (index == 2) Back();
  if (index >= 3 && index < 3 + kPages) ChangePage(index - 3);
}

// Switches between pictures, scenes and music. The steps that look at the sub-mode being left, the
// focus and the title music, must run before m_subMode is replaced; loading and the fade must run
// after it.
void CModeGallery::ChangeSubMode(int to) {
  if (m_screen.playSound) m_screen.playSound(SJ("ok.ogg"));
  // A focused tab stays in its place: the new sub-mode's tab there.
  const int tab = m_focus.item() - Files(m_subMode).firstRecord;
  // Focus on record 2, the second tab of pictures, becomes record 22 when music opens.
  if (m_focus.keyboard() && tab >= 0 && tab < 3) m_focus.Focus(Files(to).firstRecord + tab);
  if (m_subMode == kMusic && m_parts.playMusic) m_parts.playMusic(SJ("title.ogg"), true);
  if (to == kMusic) {
    if (m_parts.stopMusic) m_parts.stopMusic();
    m_song = 0;
  } else {
    // The grids start from their first page after a switch.
    m_page = 0;
  }
  m_subMode = to;
  LoadSubMode();
  Trace(std::string("sub-mode ") + Files(m_subMode).traceName + (to == kMusic ? "" : " page 1"));
  Transition(kFadeMs);
}

void CModeGallery::ChangePage(int to) {
  if (to == m_page) return;  // the page shown already
  if (m_screen.playSound) m_screen.playSound(SJ("ok.ogg"));
  m_page = to;
  // Must come before Transition, which draws the new page from the list and thumbnails loaded
  // here.
  RefreshPage();
  Trace("page " + std::to_string(m_page + 1));
  Transition(kPageFadeMs);
}

void CModeGallery::PlaySong(int song) {
  if (!SongAvailable(song)) return;
  const GallerySong& s = m_songs.songs[static_cast<size_t>(song)];
  if (m_parts.playMusic) m_parts.playMusic(s.file, false);
  m_song = song;
  // PlayTimeMs counts from this moment.
  m_songStart = Now();
  Trace("song " + std::to_string(song + 1) + " " + sjis::ToUtf8(s.file));
}

// The time shown while a song plays, 0 when none does. The unsigned difference stays right if the
// clock wraps round. The cap of 5,999,999 ms is the last value that fits four digits, 99:59.
int CModeGallery::PlayTimeMs() const {
  if (!m_parts.musicPlaying || !m_parts.musicPlaying()) return 0;
  return static_cast<int>(std::min<uint32_t>(Now() - m_songStart, 100u * 60u * 1000u - 1));
}

void CModeGallery::Back() {
  if (m_screen.playSound) m_screen.playSound(SJ("ok.ogg"));
  if (m_subMode == kMusic && m_parts.playMusic) m_parts.playMusic(SJ("title.ogg"), true);
  // The next update calls Close.
  m_state = kClosing;
}

// Opens an entry, which must be unlocked: a scene ends the gallery and starts its script, pictures
// open the viewer.
void CModeGallery::Take(int entry) {
  const GalleryEntry& e = m_pageList.entries[static_cast<size_t>(entry)];
  m_viewEntry = entry;
  if (e.isScene()) {
    // Copied, because e points into the page list, and that is replaced when the gallery opens
    // again.
    const std::string script = e.pictures[0];
    Trace("scene " + sjis::ToUtf8(script));
    if (m_parts.stopMusic) m_parts.stopMusic();
    // Neither the end callback nor openTitle is called on this path.
    Finish();  // the gallery ends; the game's end opens it again where it was left
    if (m_parts.startScene) m_parts.startScene(script);
    return;
  }
  m_viewing = true;
  m_viewer.Begin(e);
  ShowNext();
}

// Moves the viewer to its next picture, or back to the grid when it has no more to give. Take uses
// it for the first picture too.
void CModeGallery::ShowNext() {
  const std::string* name = m_viewer.Next(m_parts.seen);
  if (!name) {
    m_viewing = false;
    m_view.Release();
    Trace("grid");
    Transition(kFadeMs);
    return;
  }
  // Released first, so a failed load does not leave the previous picture on show.
  m_view.Release();
  if (m_screen.loadSurface) m_screen.loadSurface(m_view, *name);
  // Set before Transition, since the new picture is drawn at the offset the viewer gives.
  m_viewer.SetScroll(m_pageList.ScrollFor(*name));
  Trace("view " + sjis::ToUtf8(*name) + (m_viewer.canPan() ? " (pans)" : ""));
  Transition(kFadeMs);
}

// One update of the viewer. The right button leaves it and wins over a left click of the same
// frame. A left click goes to the viewer first, which may start a pan with it; only if it does not
// does the next picture come.
void CModeGallery::UpdateViewer() {
  const uint32_t now = Now();
  m_viewer.Step(now);
  if (m_rightClick) {
    m_viewer.StopPan();
    m_viewing = false;
    m_view.Release();
    Trace("grid");
    Transition(kFadeMs);
    return;
  }
  if (!m_clicked) return;
  if (m_viewer.Click(now)) {
    const GalleryScroll& s = m_viewer.scroll();
    Trace("pan " + sjis::ToUtf8(s.picture) + " " + std::to_string(s.startX) + "," + std::to_string(s.startY) + " -> " +
          std::to_string(s.endX) + "," + std::to_string(s.endY) + " " + std::to_string(s.durationMs) + " ms");
    return;
  }
  ShowNext();
}

// The regular end. The callback is taken out and the gallery finished before it is called, so a
// callback that opens the gallery again meets one no longer running, and its new m_onEnd is not
// wiped afterwards.
void CModeGallery::Close() {
  if (m_parts.stopVoices) m_parts.stopVoices();
  std::function<void()> onEnd = std::move(m_onEnd);
  m_onEnd = nullptr;
  m_owner = nullptr;
  Finish();
  Trace("closed");
  if (onEnd) onEnd();
  if (m_parts.openTitle) m_parts.openTitle(2);
}

// Shows the state as it is now, faded in from the screen. Callers change m_viewing, m_page or
// m_subMode first, because Compose reads them. If no fade can be made, the new picture goes
// straight onto the screen.
void CModeGallery::Transition(int ms) {
  if (!m_screen.target) return;
  if (m_screen.crossFade && MakeScreenPicture(m_screen, m_next)) {
    Compose(m_next);
    m_fading = StartScreenFade(m_screen, m_old, m_next, ms, [this] {
      m_fading = false;
      m_clicked = m_rightClick = false;  // clicks during a fade are not kept for the screen
    });
    if (m_fading) return;
  }
  Compose(m_screen.target());
}

void CModeGallery::Draw() {
  if (!m_screen.target || m_fading) return;  // a fade draws the screen meanwhile
  // The first draw only starts the opening fade; plain frames follow once it is over.
  if (m_state == kEntering) {
    m_state = kRunning;
    Transition(kFadeMs);
    return;
  }
  // When closing, nothing is painted and the last frame stays until Update ends the gallery.
  if (m_state == kRunning) Compose(m_screen.target());
}

void CModeGallery::Compose(CDirectDrawSurface& target) {
  if (m_viewing)
    DrawView(target);
  else
    DrawScreen(target);
}

void CModeGallery::DrawView(CDirectDrawSurface& target) {
  const auto [x, y] = m_viewer.Offset(Now());
  target.Fill(0, 0, 0);  // what a pan record puts outside the picture stays black
  // The offset is the picture's point shown at the top left: with (0, 100) the view starts at row
  // 100.
  target.Copy(0, 0, kViewWidth, kViewHeight, m_view, x, y);
}

void CModeGallery::Button(CDirectDrawSurface& target, int record, bool lit) {
  // Record 0 and records past the table draw nothing.
  if (record <= 0 || record >= static_cast<int>(m_buttons.size())) return;
  ButtonRecord& r = Record(record);
  // Lit: the hover image rises over the normal image by 40 a frame, whatever the mouse does.
  if (lit && r.images[ButtonRecord::kHover].sourceX != -1) {
    // Pressed is passed as false, so holding the mouse button does not drop the fade of a lit
    // button.
    DrawButton(target, m_partsImage, r, true, false, true);
    return;
  }
  const bool hovered = record == m_hover;
  DrawButton(target, m_partsImage, r, hovered, m_held, true);
}

void CModeGallery::DrawScreen(CDirectDrawSurface& target) {
  target.Copy(0, 0, target.width(), target.height(), m_background, 0, 0);
  // Without a table only the background is drawn.
  if (m_buttons.empty()) return;
  const int base = Files(m_subMode).firstRecord;
  if (m_subMode == kMusic) {
    DrawMusic(target);
  } else {
    DrawGrid(target);
    // The page shown is the lit one; its button has record base + 3 + page.
    for (int p = 0; p < kPages; ++p) Button(target, base + 3 + p, p == m_page);
  }
  for (int tab = 0; tab < 3; ++tab) Button(target, base + tab, false);
  const std::vector<FocusRect> items = FocusItems();
  // Drawn last, over the buttons, and hidden while a question is open.
  if (const FocusRect* shown = m_focus.Shown(items); shown && !DialogOpen()) DrawFocusFrame(target, *shown);
}

// Draws an entry in layers: the frame for one that has pictures, the thumbnail once it is
// unlocked, and the highlight if it is also the lit one. A locked entry therefore shows its bare
// frame and does not light up.
void CModeGallery::DrawGrid(CDirectDrawSurface& target) {
  const bool asking = DialogOpen();
  const int under = LitEntry();
  for (int i = 0; i < GalleryPage::kEntries; ++i) {
    const GalleryEntry& e = m_pageList.entries[static_cast<size_t>(i)];
    if (e.pictures.empty()) continue;
    const auto [x, y] = EntryPlace(i);
    target.InnerAlphaBlt(x, y, kThumbWidth, kThumbHeight, m_partsImage, 0, e.emptyPlace() ? kEmptyFrameY : kFrameY);
    if (!EntryUnlocked(i)) continue;
    // The thumbnail sheet is four across: entry 6 lies in column 2, row 1.
    target.Copy(x, y, kThumbWidth, kThumbHeight, m_thumbs, kThumbWidth * (i % 4), kThumbHeight * (i / 4));
    if (!asking && under == i)
      target.InnerAlphaBlt(x, y, kThumbWidth, kThumbHeight, m_partsImage, kHighlightX, kFrameY);
  }
}

void CModeGallery::DrawMusic(CDirectDrawSurface& target) {
  if (kPanelRecord < static_cast<int>(m_buttons.size()))
    DrawButton(target, m_partsImage, Record(kPanelRecord), false, false, true);
  const int seconds = PlayTimeMs() / 1000;
  const int minutes = seconds / 60;
  // 754 seconds are 12 minutes and 34 seconds and give 1, 2, 3, 4.
  const int digits[4] = {(minutes / 10) % 10, minutes % 10, (seconds % 60) / 10, seconds % 10};
  // The digit pictures lie in a row 16 pixels apart, so a 7 is taken from x 112.
  for (int k = 0; k < 4; ++k)
    target.InnerAlphaBlt(kDigitsX + kDigitWidth * k, kDigitsY, kDigitWidth, kDigitHeight, m_partsImage,
                         kDigitWidth * digits[k], kDigitsSourceY);
  // The song last started stays lit, whether or not it still plays; after opening that is song 0.
  for (int song = 0; song < GallerySongList::kSongs; ++song)
    if (SongAvailable(song)) Button(target, kFirstSongRecord + song, song == m_song);
}

// Turns messages into flags for the next update. Keys count only while the gallery runs with no
// question or fade up.
LRESULT CModeGallery::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  m_focus.See(message);
  const bool asking = DialogOpen();
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (!asking && m_state == kRunning && !m_fading) Key(message, wParam);
      break;
    case WM_LBUTTONDOWN:
      if (!asking) m_held = true;
      break;
    case WM_LBUTTONUP:
      if (!asking) m_clicked = true, m_held = false;
      break;
    // The press goes no further; the release acts.
    case WM_RBUTTONDOWN:
      return 1;
    case WM_RBUTTONUP:
      m_rightClick = true;
      // From the grid the release closes the gallery; in the viewer only the flag is set, and
      // UpdateViewer goes back to the grid.
      if (!m_viewing && !asking && m_state == kRunning && !m_fading) m_state = kClosing;
      break;
    default:
      break;
  }
  return CGameTask::OnMessage(window, message, wParam, lParam);
}

std::string CModeGallery::SpokenItem() const {
  // The keyboard's focus when it leads (a grid entry has no record: nothing), else the pointer's.
  const int item = m_focus.keyboard() ? m_focus.item() : m_hover;
  if (!IsRunning() || item <= 0 || item >= kFirstEntryFocus || item >= static_cast<int>(m_buttons.size())) return {};
  return m_buttons[static_cast<size_t>(item)].name;
}

// Reads only the button table again; the page list and the songs stay as loaded.
int CModeGallery::RereadButtons(std::string_view name) {
  return RereadButtonTable(IsRunning(), name, "system6-4.lib", m_screen.readDefinition, m_buttons, kRecords);
}
