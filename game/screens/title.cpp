/*
 * Runs the title as a state machine, one step for each Update: a step that shows a picture
 * prepares the buffer, sets m_state to the step that follows and lets Show fade the buffer in,
 * with the task suspended until the callback from Resume. Messages set marks such as m_clicked and
 * m_hoverPending, which Update uses up. In kMenu a click acts on m_selected, and Draw paints the
 * live buttons. Other screens take over after HandOver has ended the task. m_opening numbers the
 * openings, so a callback kept from an earlier one does nothing.
 */
#include "game/screens/title.h"

#include "engine/task/task_list.h"
#include "game/screens/key_focus.h"
#include "game/screens/screen_fade.h"
#include "game/screens/yes_no_manager.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

namespace {
constexpr const char* kButtonFile = "system4.lib";
constexpr const char* kPartsFile = "top_parts.bmp";
constexpr const char* kTitleFile = "title01.bmp";
constexpr const char* kLogoFile = "ブランドロゴ.bmp";  // UTF-8 here; loaded by its Shift-JIS name
constexpr const char* kMusicFile = "title.ogg";
constexpr const char* kStartScript = "main.txt";
}  // namespace

CTitle::CTitle(ITaskHost& host, ScreenParts screen, TitleParts parts)
    : CGameTask(host, SJ("CTitle::【タイトル】"), "CTitle"), m_screen(std::move(screen)), m_parts(std::move(parts)) {
  SetPhaseHandler(kUpdatePhase, &CTitle::Update);
  SetPhaseHandler(kDrawPhase, &CTitle::Draw);
}

void CTitle::Open(int kind) {
  ++m_opening;  // what an earlier opening still waits for no longer concerns this one
  if (m_fading && m_screen.cancelFade) m_screen.cancelFade();
  m_waiting = m_fading = false;
  Start(kDefaultPriority);
  m_held = m_clicked = m_rightClick = false;
  m_extrasMenu = false;
  m_selected = kNone;
  m_keyboard = false;
  m_hoverPending = true;
  m_menuTraced = false;
  m_drawWhole = true;
  m_state = kBlack;
  if (m_screen.mouse) std::tie(m_mouseX, m_mouseY) = m_screen.mouse();
  ReadButtonTable(m_screen.readDefinition ? m_screen.readDefinition(kButtonFile) : std::string(), m_buttons, kRecords);
  MakeScreenPicture(m_screen, m_picture);
  BlackBuffer();
  m_picture.Fill(0, 0, 0);
  if (m_screen.loadSurface) m_screen.loadSurface(m_partsImage, kPartsFile);
  if (kind == kExtras) {
    m_extrasMenu = true;
    m_state = kMusicAndMenu;
    Trace("open extras");
    return;
  }
  Trace("open start-up");
  // The screen fades to the black buffer first; kBlack then runs and shows black for kBlackMs
  // before the logo.
  Show(kFadeMs);
}

// Also works while another screen has the turn and the task is off the list: the raised m_opening
// then voids the restart that OpenOver handed out.
void CTitle::CloseNow() {
  ++m_opening;
  if (m_fading && m_screen.cancelFade) m_screen.cancelFade();  // it draws from our pictures
  m_waiting = m_fading = false;
  if (list() != nullptr) End();
  ReleasePictures();
}

// Only Open loads m_partsImage again, so after this the title has to come back through Open.
// OpenOver does not call it, because the way back from the load screen reuses the pictures.
void CTitle::ReleasePictures() {
  for (CDirectDrawSurface* s : {&m_partsImage, &m_buffer, &m_previous, &m_picture}) s->Release();
}

// The number is copied when the callback is made: one made in opening 3 does nothing once Open or
// CloseNow has raised m_opening to 4. Without that check it could wake a later opening in the
// middle of its own fade.
std::function<void()> CTitle::Resume() {
  return [this, opening = m_opening] {
    if (opening != m_opening) return;
    m_waiting = m_fading = false;
    m_drawWhole = true;
    Suspend(0);
  };
}

bool CTitle::DialogOpen() const { return m_screen.yesNo && m_screen.yesNo->IsRunning(); }

void CTitle::Sound(const char* nameUtf8) const {
  if (m_screen.playSound) m_screen.playSound(SJ(nameUtf8));
}

// The buffer is made anew each time because a finished fade has let the last one go.
void CTitle::BlackBuffer() {
  MakeScreenPicture(m_screen, m_buffer);
  m_buffer.Fill(0, 0, 0);
}

// Callers set m_state to the following step beforehand, since the next Update after the fade goes
// straight to it. Without a fade the task is not suspended and that step comes with the next
// Update.
void CTitle::Show(int ms) {
  m_menuTraced = false;
  if (m_buffer.hasSurface()) {
    m_waiting = m_fading = true;
    // The buffer and the screen's copy go with the fade's end: every step draws the buffer
    // afresh before it shows.
    if (StartScreenFade(m_screen, m_previous, m_buffer, ms, Resume())) {
      Suspend(1);
      return;
    }
    m_waiting = m_fading = false;
  }
  // No fade: the title buffer shows at once.
  m_drawWhole = true;
  if (m_screen.target) {
    CDirectDrawSurface& screen = m_screen.target();
    screen.Copy(0, 0, screen.width(), screen.height(), m_buffer, 0, 0);
  }
}

// m_held is dropped because the release may go to the next screen, and a button would still look
// pressed on return.
void CTitle::HandOver() {
  m_menuTraced = false;
  m_held = false;
  End();
}

// Both m_state and the end of the task come before open, so restart works even if open calls it at
// once. The title then resumes at next: kBackFromLoad after the load screen, kMusicAndMenu after
// the config screen. Without an open function it goes there directly.
void CTitle::OpenOver(std::string_view what, const std::function<void(std::function<void()>)>& open, int next) {
  Trace(what);
  m_state = next;
  HandOver();
  auto restart = [this, opening = m_opening] {
    if (opening != m_opening) return;
    m_hoverPending = true;
    m_drawWhole = true;
    Start(kDefaultPriority);
  };
  if (open)
    open(restart);
  else
    restart();
}

void CTitle::PlayTitleMusic() {
  if (m_parts.playLooped) m_parts.playLooped(kMusicChannel, kMusicFile);
}

void CTitle::StopMusic() {
  if (!m_parts.stopChannel) return;
  m_parts.stopChannel(kMusicChannel);
  m_parts.stopChannel(kSecondChannel);
}

// An empty saveFile means a new game; the same start script is passed either way. The title has
// ended and let its pictures go before startGame runs.
void CTitle::StartGame(const std::string& saveFile) {
  StopMusic();
  Trace(saveFile.empty() ? std::string("new game") : "load " + saveFile);
  HandOver();
  ReleasePictures();
  if (m_parts.startGame) m_parts.startGame(kStartScript, saveFile);
}

// The numbers index m_buttons and m_drawn. Drawing and hit testing both follow this order, so
// where buttons overlap the later item lies on top and is the one selected.
std::vector<int> CTitle::MenuItems() const {
  if (m_extrasMenu) return {kPictureGallery, kSceneGallery, kMusicGallery};
  if (ExtrasUnlocked()) return {kNewGameItem, kLoadItem, kConfigItem, kExtrasItem, kExitItem};
  return {kNewGameItem, kLoadItem, kConfigItem, kExitItem};
}

void CTitle::ComposeMenu() {
  BlackBuffer();
  m_buffer.Copy(0, 0, m_picture.width(), m_picture.height(), m_picture, 0, 0);
  if (!m_partsImage.hasSurface()) return;
  for (int item : MenuItems()) {
    ButtonRecord still = m_buttons[static_cast<size_t>(item)];  // a still: the live fade stays
    DrawButton(m_buffer, m_partsImage, still, item == m_selected, m_held, true);
  }
}

void CTitle::Update() {
  // The range test relies on the order of the enumerators, so a further start-up step must be
  // numbered between kBlack and kTitlePicture. The click is cleared at the end of this Update and
  // so cannot also press a menu item.
  if (m_clicked && m_state >= kBlack && m_state < kTitlePicture) {
    m_state = kTitlePicture;  // a click skips the start-up sequence
    Trace("start-up skipped");
  }
  RunState();
  // RunState may have handed over to another screen; m_state then holds the step for the return
  // and must not be overwritten.
  if (m_rightClick && m_extrasMenu && IsRunning()) {
    SwitchMenu(false);  // back to the main menu
    m_state = kMenuPicture;
  }
  // Outside kMenu the mark stays set, so pointer moves made during the start-up are looked at once
  // the menu is there.
  if (m_state == kMenu && m_hoverPending && IsRunning()) UpdateHover();
  m_clicked = m_rightClick = false;
}

void CTitle::RunState() {
  // Black goes in first, so a picture that is missing or smaller than the screen leaves black
  // around it and not the one before.
  auto loadPicture = [this](const char* nameUtf8) {
    m_picture.Fill(0, 0, 0);
    CDirectDrawSurface loaded;
    if (m_screen.loadSurface && m_screen.loadSurface(loaded, SJ(nameUtf8)))
      m_picture.Copy(0, 0, loaded.width(), loaded.height(), loaded, 0, 0);
  };
  switch (m_state) {
    case kBlack:
      BlackBuffer();
      m_state = kLogo;
      Show(kBlackMs);
      return;
    case kLogo:
      loadPicture(kLogoFile);
      BlackBuffer();
      m_buffer.Copy(0, 0, m_picture.width(), m_picture.height(), m_picture, 0, 0);
      m_state = kLogoHold;
      Show(kFadeMs);
      return;
    case kLogoHold:
      m_state = kTitlePicture;
      if (m_parts.hold) {
        m_waiting = true;
        m_parts.hold(kLogoHoldMs, Resume());
        if (m_waiting) Suspend(1);  // a hold that ended at once has resumed us already
      }
      return;
    case kTitlePicture:
      PlayTitleMusic();
      loadPicture(kTitleFile);
      ComposeMenu();
      m_state = kMenu;
      Show(kFadeMs);
      return;
    case kMusicAndMenu:
      PlayTitleMusic();
      [[fallthrough]];
    // Entered directly when the main and extras menus are swapped, which leaves the title music
    // playing without a restart.
    case kMenuPicture:
      loadPicture(kTitleFile);
      ComposeMenu();
      m_state = kMenu;
      Show(kFadeMs);
      return;
    case kMenu:
      // Traced once for each showing of the menu: Show and HandOver clear the mark.
      if (!m_menuTraced) Trace(m_extrasMenu ? "extras menu" : "menu");
      m_menuTraced = true;
      Menu();
      return;
    // Menu only sets this state and the ones for load, config and extras; the work is done in the
    // next Update.
    case kNewGame:
      StartGame({});
      return;
    case kLoad:
      OpenOver("load screen", m_parts.openLoad, kBackFromLoad);
      return;
    case kBackFromLoad:
      if (std::string file = m_parts.takeLoadRequest ? m_parts.takeLoadRequest() : std::string(); !file.empty()) {
        StartGame(file);
        return;
      }
      // No file was picked: m_picture still holds the title picture, so the menu is composed
      // without loading it or touching the music.
      ComposeMenu();
      m_state = kMenu;
      Show(kFadeMs);
      return;
    case kConfig:
      OpenOver("config screen", m_parts.openConfig, kMusicAndMenu);
      return;
    case kExtrasMenu:
      SwitchMenu(true);
      if (m_parts.fadeOutChannel) m_parts.fadeOutChannel(kSecondChannel, kExtrasFadeOutMs);
      m_state = kMenuPicture;
      return;
    default:
      return;
  }
}

void CTitle::Menu() {
  // Enter and the mouse button both arrive as m_clicked and act on m_selected, whether the pointer
  // or the arrows set it.
  if (!m_clicked) return;
  auto gallery = [this](int subMode) {
    Sound("ok.ogg");
    // The picture and scene galleries, 0 and 1, open with the title music still playing.
    if (subMode == 2) StopMusic();
    Trace("gallery " + std::to_string(subMode));
    m_state = kMusicAndMenu;
    HandOver();
    ReleasePictures();
    if (m_parts.openGallery) m_parts.openGallery(subMode);
  };
  switch (m_selected) {
    case kNewGameItem:
      Sound("ok.ogg");
      m_state = kNewGame;
      return;
    case kLoadItem:
      Sound("ok.ogg");
      m_state = kLoad;
      return;
    case kConfigItem:
      Sound("ok.ogg");
      m_state = kConfig;
      return;
    case kExtrasItem:
      m_state = kExtrasMenu;
      return;
    case kExitItem:
      Sound("ok.ogg");
      Trace("quit");
      // m_state stays kMenu, so the title goes on running whatever is answered.
      if (m_parts.askQuit) m_parts.askQuit();
      return;
    case kPictureGallery:
      gallery(0);
      return;
    case kSceneGallery:
      gallery(1);
      return;
    case kMusicGallery:
      gallery(2);
      return;
    default:
      return;
  }
}

void CTitle::SwitchMenu(bool extras) {
  m_extrasMenu = extras;
  // The other menu's item must not stay chosen: the pointer decides again.
  m_selected = kNone;
  m_keyboard = false;
  m_hoverPending = true;
}

// Takes the selection back from the keyboard: an item reached with the arrows is lost unless the
// pointer lies on it. The sound plays when the pointer enters another item, not while it moves
// within one.
void CTitle::UpdateHover() {
  const int before = m_selected;
  if (m_screen.mouse) std::tie(m_mouseX, m_mouseY) = m_screen.mouse();
  m_selected = kNone;
  m_keyboard = false;
  if (!DialogOpen()) {
    for (int item : MenuItems())  // the last hit wins
      if (m_buttons[static_cast<size_t>(item)].Contains(m_mouseX, m_mouseY)) m_selected = item;
  }
  if (m_selected != kNone && m_selected != before) Sound("onmouse.ogg");
  m_hoverPending = false;
}

void CTitle::Draw() {
  // Only the menu is drawn here: every other step shows the title buffer, put on the screen by
  // its fade (or at once when there is none).
  if (!m_screen.target || m_state != kMenu) return;
  CDirectDrawSurface& screen = m_screen.target();
  // The picture whole when something else drew over the screen (a fade, the question, whose
  // dimming covers the screen every frame, a debug panel); else only the buttons that change.
  const bool dialog = DialogOpen();
  // The focus frame lies outside its button: a frame that moves or goes has the picture drawn
  // whole again.
  const int framed = m_keyboard && !dialog ? m_selected : kNone;
  const bool whole = m_drawWhole || dialog || m_dialogShown || framed != m_framed;
  m_drawWhole = false;
  // Kept so that the first frame after the question closes is drawn whole once more, which removes
  // its dimming.
  m_dialogShown = dialog;
  m_framed = framed;
  if (whole) screen.Copy(0, 0, screen.width(), screen.height(), m_picture, 0, 0);
  if (!m_partsImage.hasSurface()) return;
  for (int item : MenuItems()) {
    ButtonRecord& record = m_buttons[static_cast<size_t>(item)];
    const bool hovered = item == m_selected;
    ButtonLook& drawn = m_drawn[static_cast<size_t>(item)];
    const ButtonLook look = NextButtonLook(record, hovered, m_held, true);
    // The skipped DrawButton would have moved the fade on, so it is taken from look instead;
    // otherwise the fade would stand still.
    if (!whole && look == drawn) {
      record.fade = look.fade;
      continue;
    }
    // Puts the background back under the button, so that it is not blended over its own last
    // frame.
    if (!whole) screen.Copy(record.x, record.y, record.width, record.height, m_picture, record.x, record.y);
    DrawButton(screen, m_partsImage, record, hovered, m_held, true);
    drawn = look;
  }
  // A frame that stays put needs no redrawing: the partial updates touch only the button's own
  // rectangle, and the frame lies outside it.
  if (whole && framed != kNone) {
    const ButtonRecord& r = m_buttons[static_cast<size_t>(framed)];
    DrawFocusFrame(screen, r.x, r.y, r.width, r.height);
  }
}

// Both menus wrap round. While the extras are locked their item is stepped over: down from config
// gives exit, and up from exit gives config.
int CTitle::NextItem(int from, bool down, bool extrasMenu, bool extrasUnlocked) {
  if (extrasMenu) {
    switch (from) {
      case kPictureGallery:
        return down ? kSceneGallery : kMusicGallery;
      case kSceneGallery:
        return down ? kMusicGallery : kPictureGallery;
      case kMusicGallery:
        return down ? kPictureGallery : kSceneGallery;
      // With nothing selected, down begins at the last gallery and up at the first; the main menu
      // begins at new game for both.
      default:
        return down ? kMusicGallery : kPictureGallery;
    }
  }
  switch (from) {
    case kNewGameItem:
      return down ? kLoadItem : kExitItem;
    case kLoadItem:
      return down ? kConfigItem : kNewGameItem;
    case kConfigItem:
      return down ? (extrasUnlocked ? kExtrasItem : kExitItem) : kLoadItem;
    case kExtrasItem:
      return down ? kExitItem : kConfigItem;
    case kExitItem:
      return down ? kNewGameItem : (extrasUnlocked ? kExtrasItem : kConfigItem);
    default:
      return kNewGameItem;
  }
}

LRESULT CTitle::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE) {
    m_mouseX = PointParamX(lParam);
    m_mouseY = PointParamY(lParam);
    m_hoverPending = true;     // over an open question this selects nothing
  } else if (!DialogOpen()) {  // while a question is open its clicks and keys are its own
    switch (message) {
      case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
          m_held = true;
        } else if ((wParam == VK_UP || wParam == VK_DOWN) && m_state == kMenu) {
          // The arrows change the selection here and not in Update, starting from the item the
          // pointer last selected, if there is one.
          m_selected = NextItem(m_selected, wParam == VK_DOWN, m_extrasMenu, ExtrasUnlocked());
          m_keyboard = true;
          Sound("onmouse.ogg");
        }
        break;
      case WM_KEYUP:
        if (wParam == VK_RETURN) m_clicked = true, m_held = false;
        if (wParam == VK_ESCAPE) m_rightClick = true;  // as the right button: the extras menu goes back
        break;
      case WM_LBUTTONUP:
        m_clicked = true, m_held = false;
        break;
      case WM_LBUTTONDOWN:
        m_held = true;
        break;
      case WM_RBUTTONUP:
        m_rightClick = true;
        break;
      default:
        break;
    }
  }
  return CGameTask::OnMessage(window, message, wParam, lParam);
}

std::string CTitle::SpokenItem() const {
  if (!IsRunning() || m_selected <= kNone || m_selected >= static_cast<int>(m_buttons.size())) return {};
  return m_buttons[static_cast<size_t>(m_selected)].name;
}

int CTitle::RereadButtons(std::string_view name) {
  const int read = RereadButtonTable(IsRunning(), name, kButtonFile, m_screen.readDefinition, m_buttons, kRecords);
  // Buttons may have moved or changed size, and only a whole redraw covers their old places.
  if (read > 0) m_drawWhole = true;
  return read;
}
