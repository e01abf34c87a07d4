/*
 * Runs the settings screen as a task with an update and a draw phase. OnMessage mostly records
 * input in flags, Update finds the record under the pointer or the keyboard focus, and Draw paints
 * the frame and then acts on the flags, so clicks take effect in the draw phase. Click and StepBar
 * change the private copy of the options and Apply carries the differences to the game. The state
 * runs from entering through running and closing to finished; while a fade is on, Draw does
 * nothing and the state waits. Open must come first, since it loads the pictures, the copy and the
 * table the rest uses.
 */
#include "game/screens/config.h"

#include <algorithm>

#include "engine/app/mouse.h"
#include "engine/task/task_list.h"
#include "game/app_utilities.h"
#include "game/screens/screen_fade.h"
#include "game/screens/yes_no_manager.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

namespace {
constexpr const char* kTable = "system3-1.lib";
constexpr const char* kPicture = "main_textsys.bmp";
constexpr const char* kPartsPicture = "textsys_p.bmp";
constexpr int kDarken = 128;  // black over the game screen at this alpha
// The option entries the screen gives back to the game: 0 to 2 and 23, 24 are run-time
// switches, 19 and 20 belong to the save/load screen.
bool WrittenBack(int entry) { return (entry >= 3 && entry <= 18) || (entry >= 21 && entry < COptionBlock::kCount); }
}  // namespace

CConfig::CConfig(ITaskHost& host, ScreenParts parts, ConfigParts config)
    : CGameTask(host, SJ("CConfig::【コンフィグ】"), "CConfig"),
      m_parts(std::move(parts)),
      m_config(std::move(config)) {
  SetPhaseHandler(kUpdatePhase, &CConfig::Update);
  SetPhaseHandler(kDrawPhase, &CConfig::Draw);
}

// Whole steps from the bar's left edge: x 450 gives 94 / 30 = 3, and x 656 gives 10, kept to 9.
int CConfig::LevelAt(int x) { return std::clamp((x - kBarX) / kStepPitch, 0, kSteps - 1); }

bool CConfig::OnBar(const Bar& bar, int x, int y) {
  return apputil::PointInRect(CMouse::PackPoint(x, y), kBarX, bar.y, kBarWidth, kBarHeight) != 0;
}

int CConfig::Open(CGameTask* owner, std::function<void()> onEnd) {
  if (IsRunning()) return 0;
  m_owner = owner;
  m_onEnd = std::move(onEnd);
  Start(kDefaultPriority);
  // The object is used again for each opening, so input left from the last one is dropped here.
  m_held = m_clicked = m_keyEnter = false;
  m_focus.Reset();
  m_hover = 0;
  m_state = kEntering;
  m_fading = false;
  // Taken while the target still holds the picture of the screen below, before this screen draws
  // on it.
  ComposeBackground();
  if (m_parts.loadSurface) m_parts.loadSurface(m_partsImage, kPartsPicture);
  if (m_config.options) m_copy = m_config.options();
  // This clears all fades, so the selected records are lit after it. Without a reader the empty
  // text still gives 44 zeroed records, which keeps the indexing below in range.
  ReadButtonTable(m_parts.readDefinition ? m_parts.readDefinition(kTable) : std::string(), m_buttons, kRecords);
  // The chosen record of every pair shows selected from the first frame.
  for (const Toggle& t : kToggles) {
    // Windowed at 1 gives record 1, at 0 record 2. An entry that holds neither value gives 0 and
    // lights nothing.
    const int chosen = m_copy[t.entry] == t.firstValue ? t.first : m_copy[t.entry] == t.secondValue ? t.first + 1 : 0;
    if (chosen) m_buttons[static_cast<size_t>(chosen)].fade = 255;
  }
  AccessSettings access = m_config.access ? m_config.access() : AccessSettings{};
  // The result of AccessFlag can be used unchecked because kAccessRecords holds only the three
  // records it knows.
  for (int r : kAccessRecords)
    if (*AccessFlag(access, r)) m_buttons[static_cast<size_t>(r)].fade = 255;
  // Stopped for as long as the screen is up; CloseNow and the closing step of Draw start it again.
  if (m_parts.setWeatherRunning) m_parts.setWeatherRunning(false);
  Trace(OverGame() ? "open over the game" : "open");
  return 1;
}

// Builds the backdrop once per opening, so that frames need only copy it: the screen as it was,
// darkened, with the screen's own picture over it. If that picture does not load, the darkened
// screen alone remains.
void CConfig::ComposeBackground() {
  if (!m_parts.target || !m_parts.createSurface) return;
  const CDirectDrawSurface& screen = m_parts.target();
  if (!m_background.hasSurface() && !m_parts.createSurface(m_background, screen.width(), screen.height())) return;
  m_background.Copy(0, 0, screen.width(), screen.height(), screen, 0, 0);
  m_background.TintRect(0, 0, screen.width(), screen.height(), kDarken, 0, 0, 0);
  CDirectDrawSurface picture;
  if (m_parts.loadSurface && m_parts.loadSurface(picture, kPicture))
    m_background.InnerAlphaBlt(0, 0, picture.width(), picture.height(), picture, 0, 0);
}

// Changes already made stay in the game's options, because Apply wrote them at the time; only the
// saving in Finish is skipped. The callback is dropped uncalled.
void CConfig::CloseNow() {
  if (!IsRunning()) return;
  End();
  m_state = kFinished;
  if (m_fading && m_parts.cancelFade) m_parts.cancelFade();  // it draws from our pictures
  m_fading = false;
  m_onEnd = nullptr;
  if (m_parts.setWeatherRunning) m_parts.setWeatherRunning(true);
  ReleasePictures();
  Trace("closed at once");
}

void CConfig::ReleasePictures() {
  m_background.Release();
  m_partsImage.Release();
  m_old.Release();
  m_next.Release();
}

bool CConfig::DialogOpen() const { return m_parts.yesNo && m_parts.yesNo->IsRunning(); }

// With a question open the pointer is reported at the corner, away from the bars, which start at x
// 356. Without a mouse source it is outside the screen.
std::pair<int, int> CConfig::Mouse() const {
  if (DialogOpen()) return {0, 0};
  return m_parts.mouse ? m_parts.mouse() : std::pair{-1, -1};
}

// m_fading holds Draw and the keys back until the fade's end callback clears it. The callback also
// drops a click made meanwhile, which would otherwise act on the first frame after the fade.
bool CConfig::StartFade(CDirectDrawSurface& next) {
  m_fading = StartScreenFade(m_parts, m_old, next, kFadeMs, [this] { m_fading = false, m_clicked = false; });
  return m_fading;
}

// The normal end, reached from Draw once the closing picture has been shown: it saves the options,
// frees the pictures, ends the task and then tells the opener.
void CConfig::Finish() {
  m_state = kFinished;
  m_fading = false;
  if (m_config.writeOptions) m_config.writeOptions();
  ReleasePictures();
  Trace("closed");
  // Ended before the callback runs, since Open refuses while the screen is still running.
  End();
  // Taken before the call: the callback may open the screen again.
  std::function<void()> onEnd = std::move(m_onEnd);
  m_onEnd = nullptr;
  if (onEnd) onEnd();
}

void CConfig::Update() {
  // A title-return question asked from here: a yes has ended the game, and this screen with it.
  if (OverGame() && m_parts.completeTitleReturn && m_parts.completeTitleReturn()) return;
  // Cleared first, so with a question open or the focus on a bar no record is hovered and a click
  // finds nothing to act on.
  m_hover = 0;
  if (DialogOpen()) return;
  if (m_focus.keyboard()) {
    // The keyboard leads: the focused record shows as the pointer's would.
    if (IsButton(m_focus.item())) m_hover = m_focus.item();
    return;
  }
  const auto [x, y] = Mouse();
  // The last match wins where records overlap, and an accessibility record wins over the buttons.
  for (int r = 1; r <= kLastButton && r < static_cast<int>(m_buttons.size()); ++r)
    if (m_buttons[static_cast<size_t>(r)].Contains(x, y)) m_hover = r;
  if (const int r = AccessRecordAt(x, y)) m_hover = r;
}

void CConfig::Draw() {
  if (!m_parts.target || m_fading) return;  // the fade draws the screen meanwhile
  CDirectDrawSurface& screen = m_parts.target();
  auto madeNext = [this] { return MakeScreenPicture(m_parts, m_next); };
  switch (m_state) {
    case kEntering:
      // Drawn once into a picture and faded in from the screen as it was; running at its end.
      m_state = kRunning;
      if (OverGame() && m_parts.suspendGameLayers) m_parts.suspendGameLayers();
      // When no fade can be made, control falls out of the switch and the first frame is drawn
      // straight onto the screen.
      if (m_parts.crossFade && madeNext()) {
        DrawScreen(m_next);
        if (StartFade(m_next)) return;
      }
      break;
    case kClosing:
      if (m_parts.setWeatherRunning) m_parts.setWeatherRunning(true);
      // Set before the fade starts: Draw is held back until it ends, and its next call then lands
      // in kFinished and finishes the screen. With no fade, Finish runs right below.
      m_state = kFinished;
      // Over the game: the game screen again, faded in from this one; the screen ends after.
      if (OverGame() && m_parts.drawGame) {
        if (madeNext()) {
          // Cleared first, so nothing left from an earlier fade shows where the game paints
          // nothing.
          m_next.Fill(0, 0, 0);
          m_parts.drawGame(m_next);
          if (StartFade(m_next)) return;
        }
        m_parts.drawGame(screen);
      }
      Finish();
      return;
    case kFinished:
      Finish();
      return;
    default:
      break;
  }
  DrawScreen(screen);
}

// Paints a frame and then carries out its input. A bar click changes the level before its steps
// are painted and so shows at once; a button click runs after the painting and shows in the next
// frame. Each call also steps the button fades.
void CConfig::DrawScreen(CDirectDrawSurface& target) {
  target.Copy(0, 0, target.width(), target.height(), m_background, 0, 0);
  // While the keyboard leads the pointer points at nothing.
  const auto [x, y] = m_focus.keyboard() ? std::pair{-1, -1} : Mouse();
  auto button = [this](int r) -> ButtonRecord& { return m_buttons[static_cast<size_t>(r)]; };
  // A selected record fades into its hover picture and stays there (pressed while held on it).
  auto drawSelected = [&](int r) { DrawButton(target, m_partsImage, button(r), true, m_held && m_hover == r, true); };
  // The held flag goes in wherever the pointer is: holding the mouse button drops the fade of all
  // unselected buttons to 0, but only the hovered one takes the pressed picture.
  auto drawNormal = [&](int r) { DrawButton(target, m_partsImage, button(r), m_hover == r, m_held, true); };
  for (const Toggle& t : kToggles) {
    for (int k = 0; k < 2; ++k) {
      const int r = t.first + k;
      if (m_copy[t.entry] == (k == 0 ? t.firstValue : t.secondValue))
        drawSelected(r);
      else
        drawNormal(r);
    }
  }
  for (int r = kFirstMute; r <= kLastMute; ++r) {
    // Record 13 stands for entry 37 and record 17 for entry 41; 1 means muted.
    if (m_copy[kFirstMuteEntry + r - kFirstMute] == 1)
      drawSelected(r);
    else
      drawNormal(r);
  }
  bool barChanged = false;
  for (const Bar& bar : kBars) {
    // m_clicked is set on release, so a bar changes when the mouse button is let go and does not
    // follow a drag.
    if (m_clicked && OnBar(bar, x, y)) {
      const int level = LevelAt(x);
      barChanged = true;
      m_copy[bar.entry] = level;
      if (bar.entry == COptionBlock::kVoiceLevel)
        for (int i = 0; i < kChannelVoiceLevels; ++i) m_copy[kFirstChannelVoiceLevel + i] = level;
    }
    // Level n shows n + 1 steps, so level 0 still shows one.
    for (int j = 0; j <= m_copy.Level(bar.entry); ++j) {
      const int sx = kBarX + kStepPitch * j;
      const bool on = apputil::PointInRect(CMouse::PackPoint(x, y), sx, bar.y, kStepWidth, kStepHeight) != 0;
      // The three pictures of a step lie side by side, 24 pixels apart; the held one needs the
      // pointer on that step.
      target.InnerAlphaBlt(sx, bar.y, kStepWidth, kStepHeight, m_partsImage, on ? (m_held ? 48 : 24) : 0, bar.partsY);
    }
  }
  DrawAccessToggles(target);
  for (int r : {kTitle, kQuit, kBack}) drawNormal(r);
  const std::vector<FocusRect> items = FocusItems();
  if (const FocusRect* shown = m_focus.Shown(items); shown && !DialogOpen()) DrawFocusFrame(target, *shown);
  // Enter on a focused bar does nothing, as a bar is not a button.
  const bool keyClick = m_keyEnter && !DialogOpen() && IsButton(m_focus.item());
  // Cleared whether used or not, so an Enter that found no button cannot act in a later frame.
  m_keyEnter = false;
  // One action a frame, Enter before the pointer. Click ends in Apply and so carries a bar change
  // along; only a bar change alone needs its own call.
  if (keyClick) {
    Click(m_focus.item());
  } else if (m_clicked && m_hover > 0) {
    Click(m_hover);
  } else if (barChanged) {
    Apply();
  }
  m_clicked = false;
}

// Lists what the arrow keys can reach. The ids share one range without overlap: buttons 1 to 20,
// bars 21 to 25, accessibility records 26 to 28. Zero-sized records are left out, so a table
// without a button gives no stop for it.
std::vector<FocusRect> CConfig::FocusItems() const {
  std::vector<FocusRect> items;
  for (int r = 1; r <= kLastButton && r < static_cast<int>(m_buttons.size()); ++r) {
    const ButtonRecord& b = m_buttons[static_cast<size_t>(r)];
    if (b.width > 0 && b.height > 0) items.push_back({r, b.x, b.y, b.width, b.height});
  }
  for (int r : kAccessRecords) {
    if (r >= static_cast<int>(m_buttons.size())) continue;
    const ButtonRecord& b = m_buttons[static_cast<size_t>(r)];
    if (b.width > 0 && b.height > 0) items.push_back({r, b.x, b.y, b.width, b.height});
  }
  for (size_t i = 0; i < kBars.size(); ++i)
    items.push_back({kFirstBarFocus + static_cast<int>(i), kBarX, kBars[i].y, kBarWidth, kBarHeight});
  return items;
}

// Moves one bar by a step from the keyboard. At an end the clamp gives the same level, as 9 + 1
// stays 9, and nothing is applied.
void CConfig::StepBar(int bar, int step) {
  const Bar& b = kBars[static_cast<size_t>(bar)];
  const int level = std::clamp(m_copy.Level(b.entry) + step, 0, kSteps - 1);
  if (level == m_copy[b.entry]) return;
  m_copy[b.entry] = level;
  if (b.entry == COptionBlock::kVoiceLevel)
    for (int i = 0; i < kChannelVoiceLevels; ++i) m_copy[kFirstChannelVoiceLevel + i] = level;
  Apply();
}

void CConfig::Key(UINT message, WPARAM key) {
  if (message == WM_KEYDOWN) {
    const int focused = m_focus.item();
    // Focus 23 is bar 2. Buttons give a negative number and accessibility records 5 or more, so
    // the range test below leaves them out.
    const int bar = focused - kFirstBarFocus;
    if ((key == VK_LEFT || key == VK_RIGHT) && bar >= 0 && bar < static_cast<int>(kBars.size())) {
      StepBar(bar, key == VK_RIGHT ? 1 : -1);
      return;
    }
    if (int dx = 0, dy = 0; ArrowStep(key, dx, dy))
      m_focus.Arrow(FocusItems(), dx, dy, m_hover > 0 ? m_hover : CKeyFocus::kNone, 1);
    return;
  }
  // Enter and Escape act on release, so the repeats of a key held down do not fire them again.
  if (key == VK_RETURN) {
    m_focus.Enter(m_keyEnter, m_clicked);
  } else if (key == VK_ESCAPE) {
    m_state = kClosing;  // as the right button
  }
}

// Carries out one record, from the pointer or from Enter. It changes the copy only, and the Apply
// at the end passes the result on, whichever record it was.
void CConfig::Click(int record) {
  if (m_parts.playSound)
    m_parts.playSound(record == kQuit || record == kTitle ? "ok.ogg" : record == kBack ? "cancel.ogg" : "change.ogg");
  for (const Toggle& t : kToggles) {
    // A pair sets its value instead of flipping it, so a click on the chosen half changes nothing.
    if (record == t.first) m_copy[t.entry] = t.firstValue;
    if (record == t.first + 1) m_copy[t.entry] = t.secondValue;
  }
  if (record >= kFirstMute && record <= kLastMute) {
    // Record 15 flips entry 39.
    int& mute = m_copy[kFirstMuteEntry + record - kFirstMute];
    if (mute == 1) {
      mute = 0;
      m_copy[kMasterMute] = m_copy[kSystemVoiceMute] = 0;  // the character is heard again
    } else {
      mute = 1;
    }
  }
  ToggleAccess(record);
  switch (record) {
    case kQuit:
      if (m_config.requestQuit) m_config.requestQuit();
      break;
    case kBack:
      m_state = kClosing;
      break;
    case kTitle:
      // Over the game the game asks first; over the title this screen simply closes.
      if (OverGame()) {
        if (m_parts.askTitleReturn) m_parts.askTitleReturn();
      } else {
        m_state = kClosing;
      }
      break;
    default:
      break;
  }
  Apply();
}

// Bar ids 21 to 25 fail both tests, which keeps them from being hovered or clicked as records.
bool CConfig::IsButton(int record) const {
  if (record > 0 && record <= kLastButton) return true;
  return std::find(kAccessRecords.begin(), kAccessRecords.end(), record) != kAccessRecords.end() &&
         record < static_cast<int>(m_buttons.size());
}

// The pointer leads into the caller's settings, so a change made through it counts only once those
// settings go back through setAccess.
bool* CConfig::AccessFlag(AccessSettings& settings, int record) {
  switch (record) {
    case kSelfVoicingRecord:
      return &settings.selfVoicing;
    case kLargeTextRecord:
      return &settings.largeText;
    case kBackdropRecord:
      return &settings.backdrop;
    default:
      return nullptr;
  }
}

int CConfig::AccessRecordAt(int x, int y) const {
  int hit = 0;
  for (int r : kAccessRecords)
    if (r < static_cast<int>(m_buttons.size()) && m_buttons[static_cast<size_t>(r)].Contains(x, y)) hit = r;
  return hit;
}

void CConfig::DrawAccessToggles(CDirectDrawSurface& target) {
  // Read from the game in each frame; these settings are not part of the option copy.
  AccessSettings access = m_config.access ? m_config.access() : AccessSettings{};
  for (int r : kAccessRecords) {
    if (r >= static_cast<int>(m_buttons.size())) continue;
    const bool on = *AccessFlag(access, r);
    // A record that is on is drawn as hovered, which holds its fade up, and shows pressed only
    // when held under the pointer.
    DrawButton(target, m_partsImage, m_buttons[static_cast<size_t>(r)], on || m_hover == r,
               m_held && (on ? m_hover == r : true), true);
  }
}

void CConfig::ToggleAccess(int record) {
  // Reading and storing are both needed to flip a setting; without either, the click does nothing
  // here.
  if (!m_config.access || !m_config.setAccess) return;
  AccessSettings access = m_config.access();
  bool* flag = AccessFlag(access, record);
  if (!flag) return;
  *flag = !*flag;
  Trace(std::string("access record ") + std::to_string(record) + (*flag ? " on" : " off"));
  m_config.setAccess(access);
}

void CConfig::Apply() {
  if (m_config.options) {
    COptionBlock& options = m_config.options();
    std::string changed;
    for (int i = 0; i < COptionBlock::kCount; ++i) {
      if (!WrittenBack(i) || options[i] == m_copy[i]) continue;
      options[i] = m_copy[i];
      // Unmuting record 13 while the master mute is on traces "options 9=0 37=0".
      changed += " " + std::to_string(i) + "=" + std::to_string(m_copy[i]);
    }
    if (!changed.empty()) Trace("options" + changed);
  }
  // Both run even when no entry changed.
  if (m_config.applyDisplayMode) m_config.applyDisplayMode();
  if (m_config.applyVolumes) m_config.applyVolumes();
}

// Notes input for the two phases to use. Keys are dropped while a question or a fade is up; clicks
// in a fade are noted and then cleared by its end callback.
LRESULT CConfig::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  m_focus.See(message);
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (!DialogOpen() && m_state == kRunning && !m_fading) Key(message, wParam);
      break;
    case WM_LBUTTONDOWN:
      m_held = true;
      break;
    case WM_LBUTTONUP:
      if (!DialogOpen()) m_clicked = true, m_held = false;
      break;
    // The press stops here and does not reach the base class; the release does the leaving.
    case WM_RBUTTONDOWN:
      return 1;
    // The test relies on the order of the states: entering and running come before closing. A
    // release during the opening fade counts too, and the screen closes once that fade is over.
    case WM_RBUTTONUP:
      // The right button leaves the screen.
      if (!DialogOpen() && m_state < kClosing) m_state = kClosing;
      break;
    default:
      break;
  }
  return CGameTask::OnMessage(window, message, wParam, lParam);
}

std::string CConfig::SpokenItem() const {
  // The keyboard's focus (a bar's is its record, 21 to 25) or the record under the pointer.
  const int item = m_focus.keyboard() ? m_focus.item() : m_hover;
  // Only the keyboard gives a bar's name, since m_hover covers no bars.
  if (!IsRunning() || m_state != kRunning || item <= 0 || item >= static_cast<int>(m_buttons.size())) return {};
  return m_buttons[static_cast<size_t>(item)].name;
}

// The fades survive the reading, so selected records stay lit without being set again.
int CConfig::RereadButtons(std::string_view name) {
  return RereadButtonTable(IsRunning(), name, kTable, m_parts.readDefinition, m_buttons, kRecords);
}
