/*
 * Opens an SDL window with its presenter and game controllers, and turns SDL's event queue into
 * events for the game. The methods that act on the window, cursor or clipboard test m_window or
 * m_videoInit first and do nothing without them, so they can be called before Create or after
 * Destroy. In Pump an event goes to the presenter, then to the translator with the presenter's
 * current mapping, so pointer positions follow the picture's place in the window.
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>

#include "platform/sjis.h"

CSdlWindow::~CSdlWindow() { Destroy(); }

bool CSdlWindow::Create(std::string_view titleSjis, int width, int height) {
  // A second Create first releases what the earlier one opened. Destroy leaves m_noDisplay alone,
  // so it is cleared by hand.
  Destroy();
  m_noDisplay = false;
  // The close button asks the game (which confirms); only signals quit at once.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The game leaves full screen itself when it loses the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    m_error = std::string("no display available (") + SDL_GetError() + ")";
    m_noDisplay = true;
    return false;
  }
  m_videoInit = true;
  // With no display SDL falls back to drivers that show nothing; a player would see no
  // window at all. Only a driver asked for by name (tests: SDL_VIDEODRIVER=dummy) may be one.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // An unset or empty SDL_VIDEODRIVER counts as not asked: SDL's own choice of "dummy" fails here,
  // while SDL_VIDEODRIVER=dummy passes.
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
    m_error =
        "no display available (no X11 or Wayland display; SDL found only its '" + std::string(driver) + "' driver)";
    Destroy();
    m_noDisplay = true;
    return false;
  }
  // Failing here is no error: the game runs without controllers, and the flag keeps Destroy from
  // quitting a subsystem that never started.
  m_controllerInit = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

  const std::string title = sjis::ToUtf8(titleSjis);
  // The window stays hidden until Show, so a presenter that fails to open below does not flash an
  // empty window.
  m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m_window) {
    // SDL's error text is copied before Destroy, whose own SDL calls could replace it.
    m_error = std::string("cannot create the window (") + SDL_GetError() + ")";
    Destroy();
    return false;
  }
  // A quarter of the asked size: 640 x 480 gives 160 x 120. SDL refuses a minimum of 0, which a
  // width below 4 would give.
  SDL_SetWindowMinimumSize(m_window, std::max(1, width / 4), std::max(1, height / 4));
  if (!m_presenter.Open(m_window, width, height)) {
    m_error = m_presenter.error();
    Destroy();
    return false;
  }
  SDL_StopTextInput();  // no input method on the game window
  m_translator.SetMapping(m_presenter.mapping());
  return true;
}

// Works on a half-built window and may be called twice. Users go before what they use: controllers
// before their subsystem, the presenter before its window, the window before video.
void CSdlWindow::Destroy() {
  for (SDL_GameController* c : m_controllers) SDL_GameControllerClose(c);
  m_controllers.clear();
  m_presenter.Close();
  if (m_window) SDL_DestroyWindow(m_window);
  m_window = nullptr;
  if (m_controllerInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (m_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  m_controllerInit = m_videoInit = false;
}

void CSdlWindow::SetTitle(std::string_view titleSjis) {
  if (m_window) SDL_SetWindowTitle(m_window, sjis::ToUtf8(titleSjis).c_str());
}

void CSdlWindow::Show() {
  if (!m_window) return;
  SDL_ShowWindow(m_window);
  SDL_RaiseWindow(m_window);
  m_presenter.MarkStale();
}

void CSdlWindow::Hide() {
  if (m_window) SDL_HideWindow(m_window);
}

void CSdlWindow::Minimise() {
  if (m_window) SDL_MinimizeWindow(m_window);
}

void CSdlWindow::Centre() {
  if (m_window) SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void CSdlWindow::OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) m_controllers.push_back(c);
}

// Removal events carry an instance id, while added events carry an index into SDL's device list,
// so open handles are compared by instance id.
void CSdlWindow::CloseController(SDL_JoystickID id) {
  // The handle is closed in the same step that drops it from the list, so Destroy cannot close it
  // again.
  std::erase_if(m_controllers, [&](SDL_GameController* c) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != id) return false;
    SDL_GameControllerClose(c);
    return true;
  });
}

void CSdlWindow::Pump(CEventSource& events) {
  if (!m_videoInit) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    m_presenter.HandleEvent(e);  // first: a resize changes where the pointer lands
    if (e.type == SDL_CONTROLLERDEVICEADDED) OpenController(e.cdevice.which);
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) CloseController(e.cdevice.which);
    // Set again for each event, because the one just handled may have moved the picture: a click
    // queued after a resize needs the new mapping.
    m_translator.SetMapping(m_presenter.mapping());
    m_translator.Translate(e, events);
  }
  m_presenter.RepairIfStale();
  if (!m_controllers.empty()) {
    m_translator.SetMapping(m_presenter.mapping());
    int px, py;
    // px and py are picture coordinates and are read only when UpdateStick returns true; the mouse
    // is then warped to the matching window position.
    if (m_translator.UpdateStick(SDL_GetTicks(), events, px, py)) {
      int wx, wy;
      PictureToWindow(m_translator.mapping(), px, py, wx, wy);
      SDL_WarpMouseInWindow(m_window, wx, wy);
    }
  }
}

void CSdlWindow::SetVisible(bool visible) {
  if (m_videoInit) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void CSdlWindow::Capture(bool on) {
  if (m_videoInit) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

// x and y are picture coordinates. The mapping is the one last given to the translator, by Create
// or Pump.
void CSdlWindow::WarpPointer(int x, int y) {
  if (!m_videoInit || !m_window) return;
  int wx, wy;
  PictureToWindow(m_translator.mapping(), x, y, wx, wy);
  SDL_WarpMouseInWindow(m_window, wx, wy);
}

void CSdlWindow::Stop() {
  if (m_videoInit) SDL_StopTextInput();
}

bool CSdlWindow::SetText(std::string_view textSjis) {
  return m_videoInit && SDL_SetClipboardText(sjis::ToUtf8(textSjis).c_str()) == 0;
}
