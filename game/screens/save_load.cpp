/*
 * Runs the save and load screen: a page of slots with tabs and a back button, where choosing a
 * slot asks a question before anything is written or read. OnMessage() mostly records input in
 * flags, Update() finds what the pointer is on and carries out a confirmed answer, and
 * DrawScreen() acts on clicks and Enter while it paints. Draw() also leads the screen from
 * entering through running and closing to finished, with fades on the way in and out. Records are
 * numbered from 1, and the same numbers serve as button, hover and focus ids.
 */
#include "game/screens/save_load.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/mouse.h"
#include "engine/graphics/pixel_format.h"
#include "engine/task/task_list.h"
#include "game/app_utilities.h"
#include "game/screens/screen_fade.h"
#include "game/screens/yes_no_manager.h"
#include "game/script/message/message_text.h"
#include "game/script/state/game_options.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

namespace {
constexpr const char* kTable = "system5-1.lib";
constexpr const char* kPartsPicture = "SaveLoadパーツ.bmp";
constexpr const char* kBackgrounds[] = {"save.bmp", "load.bmp"};
// Where a slot's date and text stand in its picture.
constexpr int kDateX = 165, kDateY = 4, kTextX = 145, kTextY = 33, kTextSize = 14;

// The slots' hit test takes a record's rectangle with its edges; a record the table did not
// fill (zero-sized) is never hit.
bool OnRecord(const ButtonRecord& r, int x, int y) {
  return r.width > 0 && r.height > 0 && apputil::PointInRect(CMouse::PackPoint(x, y), r.x, r.y, r.width, r.height) != 0;
}
int InRangeOr0(int v, int count) { return v >= 0 && v < count ? v : 0; }
}  // namespace

CSaveLoad::CSaveLoad(ITaskHost& host, ScreenParts parts, SaveLoadParts own)
    : CGameTask(host, SJ("CSaveLoad::【セーブロード】"), "CSaveLoad"),
      m_parts(std::move(parts)),
      m_own(std::move(own)) {
  // Without a renderer m_text stays null, and PaintSlot() leaves out date and text but still shows
  // the thumbnail.
  if (m_own.renderer) {
    m_text = std::make_unique<CMessageText>(*m_own.renderer);
    m_text->SetFace(SJ("ＭＳ 明朝"));
  }
  // One more than kRecords because entry 0 is not a button: m_hover uses 0 for nothing.
  m_buttons.assign(kRecords + 1, ButtonRecord{});  // zero-sized until a table is read
  SetPhaseHandler(kUpdatePhase, &CSaveLoad::Update);
  SetPhaseHandler(kDrawPhase, &CSaveLoad::Draw);
}

CSaveLoad::~CSaveLoad() = default;

// Slots are numbered on through the pages, so the first slot of page 1 follows the last of page 0.
// A negative slot names the one separate file, whatever the page.
std::string CSaveLoad::SlotFileName(int page, int slot) {
  if (slot < 0) return "saveq.sav";
  char name[32];
  std::snprintf(name, sizeof name, "save%d.sav", page * kSlots + slot);
  return name;
}

int CSaveLoad::Open(int mode, CGameTask* owner, std::function<void()> onEnd) {
  if (IsRunning()) return 0;
  // Any mode other than kLoad opens as saving, so m_mode is one of two values when it picks the
  // background.
  m_mode = mode == kLoad ? kLoad : kSave;
  m_owner = owner;
  SetOwner(owner);
  SetOnEnd(std::move(onEnd));
  Start(kDefaultPriority);
  m_held = m_clicked = m_keyEnter = false;
  m_focus.Reset();
  m_state = kEntering;
  m_fading = m_loaded = false;
  // Kept with the options, so anything may stand there: outside the pages and slots is 0.
  m_page = m_own.options ? InRangeOr0((*m_own.options)[COptionBlock::kSaveLoadPage], kPages) : 0;
  m_slot = m_own.options ? InRangeOr0((*m_own.options)[COptionBlock::kSaveLoadSlot], kSlots) : 0;
  m_pending = kNothing;
  m_loadRequest.clear();
  // Without a reader the table text is empty, and the records must be there before RefreshSlots()
  // below paints empty slots from them.
  ReadButtonTable(m_parts.readDefinition ? m_parts.readDefinition(kTable) : std::string(), m_buttons, kRecords);
  m_hover = 0;
  m_partsImage.Release();
  if (m_parts.loadSurface) m_parts.loadSurface(m_partsImage, SJ(kPartsPicture));
  for (CDirectDrawSurface& s : m_slotPictures) {
    s.Release();
    if (m_parts.createSurface) m_parts.createSurface(s, kSlotWidth, kSlotHeight);
  }
  // Needs the button records, the parts picture and the slot surfaces, all prepared above.
  RefreshSlots(m_page);
  if (m_parts.setWeatherRunning) m_parts.setWeatherRunning(false);
  Trace(std::string("open ") + (m_mode == kLoad ? "load" : "save") + " page " + std::to_string(m_page) + " slot " +
        std::to_string(m_slot));
  return 1;
}

// Reads each header from its file again, so it also brings a slot just saved up to date. Callers
// must pass a page within range; it is not checked here.
void CSaveLoad::RefreshSlots(int page) {
  m_background.Release();
  if (m_parts.loadSurface) m_parts.loadSurface(m_background, kBackgrounds[m_mode]);
  for (int i = 0; i < kSlots; ++i) {
    const std::string name = SlotFileName(page, i);
    m_headers[static_cast<size_t>(i)] = m_own.saveFile ? ReadSlotHeader(m_own.saveFile(name)) : SlotHeader{};
    PaintSlot(i);
  }
}

void CSaveLoad::PaintSlot(int i) {
  CDirectDrawSurface& s = m_slotPictures[static_cast<size_t>(i)];
  const SlotHeader& h = m_headers[static_cast<size_t>(i)];
  // A slot whose surface could not be created is skipped; its header is still read and can be
  // chosen.
  if (!s.hasSurface()) return;
  s.Fill(0, 0, 0);
  // Alpha starts at 0 everywhere, so only what is painted below shows over the background when
  // DrawSlots() blends the picture.
  s.alphaMap().Fill(0);
  if (!h.exists) {
    const ButtonRecord& empty = m_buttons[kEmptySlot];
    const ButtonRecord::Image& source = empty.images[ButtonRecord::kNormal];
    s.Copy(0, 0, empty.width, empty.height, m_partsImage, source.sourceX, source.sourceY);
    s.alphaMap().Copy(0, 0, empty.width, empty.height, m_partsImage.alphaMap(), source.sourceX, source.sourceY, 0);
    return;
  }
  if (m_text) {
    const PixelView view = s.View();
    const GreyView alpha = s.AlphaView();
    if (h.dateKnown) m_text->DrawString(SlotDate(h.date), kTextSize, view, alpha, kDateX, kDateY, 0, 0, 0);
    // A save made at a choice shows a fixed label in place of its message text.
    const std::string text = h.atChoice ? SJ("選択肢") : SlotLines(h.text);
    m_text->DrawString(text, kTextSize, view, alpha, kTextX, kTextY, 0, 0, 0);
  }
  // The thumbnail's rows (B, G, R) into the picture's format; opaque.
  const PixelView view = s.View();
  // Limited by both the thumbnail and the surface, so a smaller surface crops the picture at the
  // right and bottom.
  const int rows = std::min(save_data::kThumbnailHeight, view.height);
  const int width = std::min(save_data::kThumbnailWidth, view.width);
  // The source advances by the thumbnail's full row of three bytes a pixel even when width is
  // cropped; otherwise the rows would slant.
  for (int y = 0; y < rows; ++y)
    ConvertRowFrom24(
        reinterpret_cast<const uint8_t*>(h.thumbnail.data()) + static_cast<size_t>(y) * save_data::kThumbnailWidth * 3,
        view.row(y), width, view.formatCode);
  s.MarkDirty(0, 0, width, rows);
  // The conversion writes colours only, and alpha was cleared above, so without this the thumbnail
  // would stay invisible.
  s.alphaMap().FillRect(0, 0, width, rows, 255);
}

// Hands the file name out once: the exchange leaves the request empty, so asking again does not
// load twice.
std::string CSaveLoad::TakeLoadRequest() { return std::exchange(m_loadRequest, {}); }

void CSaveLoad::CloseNow() {
  if (!IsRunning()) return;
  // Cleared before End() so that no callback runs; the fade is then cancelled before the pictures
  // it draws from are released.
  SetOwner(nullptr);
  SetOnEnd(nullptr);
  m_owner = nullptr;
  End();
  m_state = kFinished;
  if (m_fading && m_parts.cancelFade) m_parts.cancelFade();  // it draws from our pictures
  m_fading = false;
  if (m_parts.setWeatherRunning) m_parts.setWeatherRunning(true);
  ReleasePictures();
}

void CSaveLoad::ReleasePictures() {
  for (CDirectDrawSurface& s : m_slotPictures) s.Release();
  m_background.Release();
  m_partsImage.Release();
  m_old.Release();
  m_next.Release();
}

bool CSaveLoad::Asking() const { return m_parts.yesNo && m_parts.yesNo->IsRunning(); }

void CSaveLoad::Play(const char* nameUtf8) const {
  if (m_parts.playSound) m_parts.playSound(SJ(nameUtf8));
}

// Settles the dialog's answer first, then finds the tab or back button to highlight. Slots are
// left to DrawSlots(), which tests them as it draws.
void CSaveLoad::Update() {
  if (m_state != kRunning || m_fading) return;
  // A title return asked over the game is completed here; the game then leaves for the title.
  if (m_parts.completeTitleReturn && m_parts.completeTitleReturn()) return;
  CYesNoManager* dialog = m_parts.yesNo;
  // Once the dialog is closed, a yes runs the pending action and any other answer drops it.
  // Clearing both the pending action and the answer keeps one yes from counting again in the next
  // Update().
  if (!Asking()) {
    if (dialog && dialog->Answer() == CYesNoManager::kYes) RunConfirmedAction();
    m_pending = kNothing;
    if (dialog) dialog->ClearAnswer();
  }
  m_hover = 0;
  // While the question is open m_hover stays 0, so no button is highlighted or clicked behind it.
  if (Asking()) return;
  if (m_focus.keyboard()) {
    // The keyboard leads: the focused tab or back shows as the pointer's would.
    if (m_focus.item() >= kFirstTab) m_hover = m_focus.item();
    return;
  }
  if (!m_parts.mouse) return;
  const auto [x, y] = m_parts.mouse();
  for (int r = kFirstTab; r <= kBack; ++r)
    if (m_buttons[static_cast<size_t>(r)].Contains(x, y)) m_hover = r;
}

void CSaveLoad::RunConfirmedAction() {
  // A yes with no slot question pending is not meant for this screen's slots.
  if (m_pending == kNothing) return;
  const std::string name = SlotFileName(m_page, m_slot);
  // Page and slot are stored before the save or load runs, and the next Open() starts from them.
  if (m_own.options) {
    (*m_own.options)[COptionBlock::kSaveLoadPage] = m_page;
    (*m_own.options)[COptionBlock::kSaveLoadSlot] = m_slot;
  }
  if (m_pending == kLoadPending) {
    m_state = kClosing;
    // Over the game the file is loaded here and now. Elsewhere only its name is kept, for the
    // caller to collect with TakeLoadRequest().
    if (OverTheGame()) {
      // Set only when the load succeeded. It makes Draw() skip the fade back and Finish() drop the
      // owner's callback; after a failed load the screen closes as if by the back button.
      m_loaded = m_own.loadGame && m_own.loadGame(name) != 0;
    } else {
      m_loadRequest = name;
      Trace("load request " + name);
    }
    return;
  }
  if (m_own.saveGame) m_own.saveGame(name);
  // The saved slot's file has changed, so its header and picture are read again.
  RefreshSlots(m_page);
}

// False means no fade is running, and the caller goes on without one. While it is true Update()
// and Draw() do nothing, so the done handler must clear m_fading or the screen would stand still.
bool CSaveLoad::StartFade(CDirectDrawSurface& next, std::function<void()> done) {
  m_fading = StartScreenFade(m_parts, m_old, next, kFadeMs, std::move(done));
  return m_fading;
}

void CSaveLoad::Finish() {
  m_state = kFinished;
  m_fading = false;
  if (m_own.closed) m_own.closed();
  // After a load over the game the loader's fade starts the game again: no callback.
  if (m_loaded) {
    SetOwner(nullptr);
    SetOnEnd(nullptr);
  }
  m_owner = nullptr;
  ReleasePictures();
  Trace("closed");
  // Comes last: by now the state is final and the pictures are released when the owner is called
  // back.
  End();
}

void CSaveLoad::Draw() {
  if (!m_parts.target || m_fading) return;  // a fade draws the screen meanwhile
  CDirectDrawSurface& screen = m_parts.target();
  // Called last in the conditions below, so the full-screen picture is made only when a fade is
  // wanted.
  auto madeNext = [this] { return MakeScreenPicture(m_parts, m_next); };
  switch (m_state) {
    // Seen only after a fade back: kClosing sets this state before the fade starts, and the first
    // draw after it lands here.
    case kFinished:
      Finish();  // the fade back has ended
      return;
    case kClosing:
      if (m_parts.setWeatherRunning) m_parts.setWeatherRunning(true);
      m_state = kFinished;
      // Over the game, the game screen comes back by a fade (after a load, the loader's own).
      if (OverTheGame() && !m_loaded && m_parts.drawGame && madeNext()) {
        m_next.Fill(0, 0, 0);
        m_parts.drawGame(m_next);
        // When the fade starts, Finish() waits for it; otherwise it runs in this same draw.
        if (StartFade(m_next, [this] { m_fading = false; })) return;
      }
      Finish();
      return;
    case kEntering:
      // Drawn once into a picture and faded in from the screen as it was; running at its end.
      m_state = kRunning;
      if (OverTheGame() && m_parts.suspendGameLayers) m_parts.suspendGameLayers();
      if (m_parts.crossFade && madeNext()) {
        DrawScreen(m_next);
        // Clicks made while the screen faded in are dropped, so they cannot choose a slot as soon
        // as it runs.
        if (StartFade(m_next, [this] { m_fading = false, m_clicked = false; })) return;
      }
      // Without a fade the first picture goes straight to the screen below.
      break;
    default:
      break;
  }
  DrawScreen(screen);
}

void CSaveLoad::DrawScreen(CDirectDrawSurface& target) {
  const bool asking = Asking();
  int mouseX = 0, mouseY = 0;  // nothing is under the pointer while a dialog is open
  if (!asking && m_parts.mouse) std::tie(mouseX, mouseY) = m_parts.mouse();
  target.Copy(0, 0, target.width(), target.height(), m_background, 0, 0);
  DrawButton(target, m_partsImage, m_buttons[kBack], m_hover == kBack, m_held, true);
  for (int r = kFirstTab; r < kFirstTab + kPages; ++r) {
    ButtonRecord& tab = m_buttons[static_cast<size_t>(r)];
    if (r - kFirstTab != m_page) {
      DrawButton(target, m_partsImage, tab, m_hover == r, m_held, true);
    } else {
      // The current page's tab turns into its hover image and stays; pressed while held on it.
      DrawButton(target, m_partsImage, tab, true, m_held && m_hover == r, true);
    }
  }
  // Handled before the slots are drawn, so a new page's slots appear in this same draw; its tab
  // changes in the next one.
  if (m_clicked && m_hover == kBack) {
    Play("ok.ogg");
    m_state = kClosing;
  } else if (m_clicked && m_hover >= kFirstTab && m_hover < kFirstTab + kPages) {
    ShowPage(m_hover - kFirstTab);
  }
  if (m_keyEnter && !asking) Activate(m_focus.item());
  // Cleared even while a question is open, so an Enter cannot act later, after the dialog has
  // gone.
  m_keyEnter = false;
  DrawSlots(target, mouseX, mouseY);
  const std::vector<FocusRect> items = FocusItems();
  if (const FocusRect* shown = m_focus.Shown(items); shown && !asking) DrawFocusFrame(target, *shown);
  // Cleared at the end because the tabs, the back button and the slots all look at it; one release
  // counts for one draw.
  m_clicked = false;
}

void CSaveLoad::ShowPage(int page) {
  Play("change.ogg");
  m_page = page;
  RefreshSlots(m_page);
}

// Does for Enter what a click does on the same record. A number outside the slots, tabs and back
// button, such as kNone, does nothing.
void CSaveLoad::Activate(int record) {
  if (record >= 1 && record <= kSlots) {
    ClickSlot(record - 1);
  } else if (record >= kFirstTab && record < kFirstTab + kPages) {
    // Enter on the tab of the page already shown neither plays the sound nor reads the files
    // again.
    if (record - kFirstTab != m_page) ShowPage(record - kFirstTab);
  } else if (record == kBack) {
    Play("ok.ogg");
    m_state = kClosing;
  }
}

void CSaveLoad::DrawSlots(CDirectDrawSurface& target, int mouseX, int mouseY) {
  // While the keyboard leads, the focused slot shows as the pointer's would.
  const bool keys = m_focus.keyboard();
  // All pictures first, tints in a second pass: a slot's tint is then not covered by a neighbour's
  // picture.
  for (int i = 0; i < kSlots; ++i) {
    const ButtonRecord& r = m_buttons[static_cast<size_t>(i) + 1];
    target.InnerAlphaBlt(r.x, r.y, kShownWidth, kShownHeight, m_slotPictures[static_cast<size_t>(i)], 0, 0);
  }
  for (int i = 0; i < kSlots; ++i) {
    const ButtonRecord& r = m_buttons[static_cast<size_t>(i) + 1];
    if (i == m_slot) target.TintRect(r.x, r.y, r.width, r.height, 128, 128, 128, 255);
    if (keys) {
      if (m_focus.item() == i + 1) target.TintRect(r.x, r.y, r.width, r.height, 128, 255, 255, 255);
      // The pointer's highlight, sound and click are skipped while the keyboard leads, so two
      // slots never look pointed at.
      continue;
    }
    if (!OnRecord(r, mouseX, mouseY)) continue;
    // The sound plays once on entering a slot, not on each draw. Moving off the slots does not
    // reset this, so returning to the same one is silent.
    if (i != m_lastEntered) {
      Play("onmouse.ogg");
      m_lastEntered = i;
    }
    // The white tint is stronger while the button is held, 192 against 128.
    target.TintRect(r.x, r.y, r.width, r.height, m_held ? 192 : 128, 255, 255, 255);
    if (m_clicked) ClickSlot(i);
  }
}

// Only asks the question and notes what is pending; RunConfirmedAction() does the work after a
// yes. It relies on m_slot staying as set here.
void CSaveLoad::ClickSlot(int i) {
  const SlotHeader& h = m_headers[static_cast<size_t>(i)];
  if (m_mode == kSave) {
    m_slot = i;
    Play("ok.ogg");
    m_pending = kSavePending;
    if (m_parts.yesNo) m_parts.yesNo->Ask(h.exists ? CYesNoManager::kOverwriteSlot : CYesNoManager::kSaveSlot);
    return;
  }
  // The slot becomes the marked one even when it is empty and no question follows.
  m_slot = i;
  // A broken save shows (with its date when readable) but cannot be loaded.
  if (!h.exists || h.broken) return;
  Play("ok.ogg");
  m_pending = kLoadPending;
  if (m_parts.yesNo) m_parts.yesNo->Ask(CYesNoManager::kLoadSlot);
}

// The ids are record numbers, as Activate() expects. Records the table left without a size are not
// offered, so the focus cannot land on something invisible.
std::vector<FocusRect> CSaveLoad::FocusItems() const {
  std::vector<FocusRect> items;
  for (int r = 1; r <= kBack; ++r) {
    const ButtonRecord& b = m_buttons[static_cast<size_t>(r)];
    if (b.width > 0 && b.height > 0) items.push_back({r, b.x, b.y, b.width, b.height});
  }
  return items;
}

// Gives Arrow() the place to start from when the keyboard takes over. m_hover covers the tabs and
// back only, so the slots are tested here.
int CSaveLoad::PointerRecord() const {
  if (m_hover != 0) return m_hover;
  if (!m_parts.mouse) return CKeyFocus::kNone;
  const auto [x, y] = m_parts.mouse();
  for (int i = 0; i < kSlots; ++i)
    if (OnRecord(m_buttons[static_cast<size_t>(i) + 1], x, y)) return i + 1;
  return CKeyFocus::kNone;
}

void CSaveLoad::Arrow(int dx, int dy) {
  const int from = m_focus.item();
  // On a tab, left and right show the next tab's page (the focus goes with it).
  if (dx != 0 && from >= kFirstTab && from < kFirstTab + kPages) {
    const int page = from - kFirstTab + dx;
    // At the first or last tab the arrow stops; it neither wraps nor moves the focus to another
    // item.
    if (page < 0 || page >= kPages) return;
    ShowPage(page);
    m_focus.Focus(kFirstTab + page);
    return;
  }
  // With nothing under the pointer and no usable earlier focus, the marked slot is shown first.
  // The sound is kept for slots; reaching a tab or back is silent.
  if (m_focus.Arrow(FocusItems(), dx, dy, PointerRecord(), m_slot + 1) && m_focus.item() <= kSlots) Play("onmouse.ogg");
}

void CSaveLoad::Key(UINT message, WPARAM key) {
  if (message == WM_KEYDOWN) {
    if (int dx = 0, dy = 0; ArrowStep(key, dx, dy)) Arrow(dx, dy);
    // Arrows have been handled by now, so only Page Up and Page Down go on to change the page.
    if (key != VK_PRIOR && key != VK_NEXT) return;
    const int page = m_page + (key == VK_NEXT ? 1 : -1);
    if (page < 0 || page >= kPages) return;
    ShowPage(page);
    // A focus on a tab moves along with the page; a focus on a slot stays at the same position of
    // the new page.
    if (m_focus.item() >= kFirstTab && m_focus.item() < kFirstTab + kPages) m_focus.Focus(kFirstTab + page);
    return;
  }
  if (key == VK_RETURN) {
    // Sets one of two flags, which DrawScreen() takes up: the focused item acts while the keyboard
    // leads, otherwise it is a click at the pointer.
    m_focus.Enter(m_keyEnter, m_clicked);
  } else if (key == VK_ESCAPE) {
    m_state = kClosing;  // as the right button
  }
}

LRESULT CSaveLoad::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Comes first, so that a pointer move takes the lead back before anything else reads the focus.
  m_focus.See(message);
  const bool asking = Asking();
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Keys are ignored during fades and questions, so they cannot change the page under a dialog
      // that asks about a slot.
      if (!asking && m_state == kRunning && !m_fading) Key(message, wParam);
      break;
    case WM_LBUTTONDOWN:
      m_held = true;
      break;
    case WM_LBUTTONUP:
      if (!asking) m_clicked = true, m_held = false;
      break;
    case WM_RBUTTONUP:
      // The right button leaves the screen.
      if (!asking && m_state == kRunning && !m_fading) m_state = kClosing;
      break;
    default:
      break;
  }
  return CGameTask::OnMessage(window, message, wParam, lParam);
}

std::string CSaveLoad::SpokenItem() const {
  if (!IsRunning() || m_state != kRunning || Asking()) return {};
  // The keyboard's focus, else a tab or back under the pointer; the slots are hit as they are drawn.
  int record = m_focus.keyboard() ? m_focus.item() : m_hover;
  if (record == 0 && !m_focus.keyboard() && m_parts.mouse) {
    const auto [x, y] = m_parts.mouse();
    for (int i = 0; i < kSlots; ++i)
      if (OnRecord(m_buttons[static_cast<size_t>(i) + 1], x, y)) record = i + 1;
  }
  // Covers nothing under the pointer (0) and no focus (-1), and keeps the index inside the table.
  if (record <= 0 || record >= static_cast<int>(m_buttons.size())) return {};
  std::string spoken = m_buttons[static_cast<size_t>(record)].name;
  // Tabs and the back button have nothing to add to their name.
  if (record > kSlots) return spoken;
  // A slot: what it holds, as its picture shows it.
  const SlotHeader& h = m_headers[static_cast<size_t>(record - 1)];
  if (!spoken.empty()) spoken += SJ("、");
  if (!h.exists) return spoken + SJ("空き");
  if (h.dateKnown) spoken += SlotDate(h.date) + SJ("、");
  std::string text = h.atChoice ? SJ("選択肢") : h.text;
  // Line breaks belong to the picture only. Shift-JIS second bytes start at 0x40, so removing
  // these two values cannot split a character.
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return spoken + text;
}

// Drawing, hit tests and focus all use m_buttons, so a new table shows from the next draw. Empty
// slots already painted follow at the next RefreshSlots().
int CSaveLoad::RereadButtons(std::string_view name) {
  return RereadButtonTable(IsRunning(), name, kTable, m_parts.readDefinition, m_buttons, kRecords);
}
