#include "platform/sdl/sdl_window.h"

#include <algorithm>

#include "platform/sjis.h"

namespace {

Uint32 SdlFormat(int formatCode) {
  switch (formatCode) {
    case kFormat8888:  // B,G,R,x in memory, with no alpha (an alpha format would blend the x byte)
      return SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_BGRX8888;
    case kFormat888:
      return SDL_PIXELFORMAT_BGR24;  // B,G,R bytes
    case kFormat565:
      return SDL_PIXELFORMAT_RGB565;
    case kFormat555:
      return SDL_PIXELFORMAT_RGB555;
    default:
      return SDL_PIXELFORMAT_UNKNOWN;
  }
}

}  // namespace

CSdlWindow::~CSdlWindow() { Destroy(); }

bool CSdlWindow::Create(std::string_view titleSjis, int width, int height) {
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
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
    m_error = "no display available (no X11 or Wayland display; SDL found only its '" + std::string(driver) + "' driver)";
    Destroy();
    m_noDisplay = true;
    return false;
  }
  m_controllerInit = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

  m_width = width;
  m_height = height;
  const std::string title = sjis::ToUtf8(titleSjis);
  m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m_window) {
    m_error = std::string("cannot create the window (") + SDL_GetError() + ")";
    Destroy();
    return false;
  }
  SDL_SetWindowMinimumSize(m_window, std::max(1, width / 4), std::max(1, height / 4));
  // No vsync: the frame pacer holds the rate, and a blocking present would upset it.
  m_renderer = SDL_CreateRenderer(m_window, -1, 0);
  if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
  if (!m_renderer) {
    m_error = std::string("cannot create a renderer (") + SDL_GetError() + ")";
    Destroy();
    return false;
  }
  SDL_StopTextInput();  // no input method on the game window
  m_needFullUpload = true;
  m_screenStale = true;
  UpdateLayout();
  return true;
}

void CSdlWindow::Destroy() {
  for (SDL_GameController* c : m_controllers) SDL_GameControllerClose(c);
  m_controllers.clear();
  if (m_texture) SDL_DestroyTexture(m_texture);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
  m_texture = nullptr, m_renderer = nullptr, m_window = nullptr;
  m_textureW = m_textureH = m_textureFormat = 0;
  if (m_controllerInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (m_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  m_controllerInit = m_videoInit = false;
  m_fullScreen = false;
}

void CSdlWindow::SetTitle(std::string_view titleSjis) {
  if (m_window) SDL_SetWindowTitle(m_window, sjis::ToUtf8(titleSjis).c_str());
}

void CSdlWindow::Show() {
  if (!m_window) return;
  SDL_ShowWindow(m_window);
  SDL_RaiseWindow(m_window);
  m_screenStale = true;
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

bool CSdlWindow::SetFullScreen(bool on) {
  if (!m_window) return false;
  if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    m_error = std::string("cannot switch full screen (") + SDL_GetError() + ")";
    return false;
  }
  m_fullScreen = on;
  if (!on) SDL_SetWindowSize(m_window, m_width, m_height);
  UpdateLayout();
  m_screenStale = true;
  return true;
}

void CSdlWindow::DesktopSize(int& width, int& height) const {
  SDL_DisplayMode mode{};
  const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
  if (m_videoInit && SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  } else {
    width = m_width;
    height = m_height;
  }
}

void CSdlWindow::SetScaleOptions(const ScaleOptions& options) {
  m_scale = options;
  UpdateLayout();
  m_screenStale = true;
}

void CSdlWindow::UpdateLayout() {
  if (!m_window || !m_renderer) return;
  PointerMapping mapping;
  SDL_GetWindowSize(m_window, &mapping.windowW, &mapping.windowH);
  if (SDL_GetRendererOutputSize(m_renderer, &mapping.outputW, &mapping.outputH) != 0) {
    mapping.outputW = mapping.windowW;
    mapping.outputH = mapping.windowH;
  }
  mapping.pictureW = m_width;
  mapping.pictureH = m_height;
  mapping.viewport = FitViewport(mapping.outputW, mapping.outputH, m_width, m_height, m_scale.integerScaling);
  m_viewport = mapping.viewport;
  m_translator.SetMapping(mapping);
  ApplyFilter();
}

void CSdlWindow::ApplyFilter() {
  if (!m_texture) return;
  // At 1:1 nearest sampling is exact whatever the renderer does with linear filtering.
  const bool exact = m_viewport.w == m_textureW && m_viewport.h == m_textureH;
  SDL_SetTextureScaleMode(m_texture, (m_scale.linearFilter && !exact) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

bool CSdlWindow::EnsureTexture(const PixelView& frame) {
  if (m_texture && m_textureW == frame.width && m_textureH == frame.height && m_textureFormat == frame.formatCode) {
    return true;
  }
  if (m_texture) SDL_DestroyTexture(m_texture);
  m_texture = SDL_CreateTexture(m_renderer, SdlFormat(frame.formatCode), SDL_TEXTUREACCESS_STREAMING, frame.width,
                                frame.height);
  if (!m_texture) {
    m_textureW = m_textureH = m_textureFormat = 0;
    m_error = std::string("cannot create the frame texture (") + SDL_GetError() + ")";
    return false;
  }
  m_textureW = frame.width, m_textureH = frame.height, m_textureFormat = frame.formatCode;
  m_needFullUpload = true;
  ApplyFilter();
  return true;
}

void CSdlWindow::Draw() {
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  if (m_texture) {
    const SDL_Rect dst{m_viewport.x, m_viewport.y, m_viewport.w, m_viewport.h};
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &dst);
  }
}

void CSdlWindow::Render() {
  Draw();
  SDL_RenderPresent(m_renderer);
  m_screenStale = false;
}

bool CSdlWindow::ReadBack(std::vector<uint8_t>& bgrx, int& width, int& height) {
  if (!m_renderer || SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) return false;
  bgrx.assign(static_cast<size_t>(width) * height * 4, 0);
  Draw();
  return SDL_RenderReadPixels(m_renderer, nullptr, SdlFormat(kFormat8888), bgrx.data(), width * 4) == 0;
}

bool CSdlWindow::Present(const PixelView& frame, const Rect& changed) {
  ++m_frames;
  if (!m_renderer) {
    m_error = "present: no window";
    return false;
  }
  if (frame.empty() || SdlFormat(frame.formatCode) == SDL_PIXELFORMAT_UNKNOWN) {
    m_error = "present: no frame in a supported pixel format";
    return false;
  }
  if (!EnsureTexture(frame)) return false;
  Rect r = changed;
  if (m_needFullUpload) r = {0, 0, frame.width, frame.height};
  r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
  r.right = std::min(r.right, frame.width), r.bottom = std::min(r.bottom, frame.height);
  if (r.left < r.right && r.top < r.bottom) {
    const SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
    const uint8_t* first = frame.row(r.top) + static_cast<intptr_t>(r.left) * BytesPerPixel(frame.formatCode);
    if (SDL_UpdateTexture(m_texture, &area, first, frame.pitch) != 0) {
      m_error = std::string("present: cannot upload the frame (") + SDL_GetError() + ")";
      return false;
    }
    m_needFullUpload = false;
    m_screenStale = true;
  }
  // Nothing changed and nothing to repair: nothing is drawn (an idle page costs no GPU time).
  if (m_screenStale) Render();
  return true;
}

void CSdlWindow::OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) m_controllers.push_back(c);
}

void CSdlWindow::CloseController(SDL_JoystickID id) {
  std::erase_if(m_controllers, [&](SDL_GameController* c) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != id) return false;
    SDL_GameControllerClose(c);
    return true;
  });
}

void CSdlWindow::Pump() {
  if (!m_videoInit) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateLayout();
            m_screenStale = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            m_screenStale = true;
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_DEVICE_RESET:  // textures are gone: make a new one from the next frame
        if (m_texture) SDL_DestroyTexture(m_texture);
        m_texture = nullptr;
        m_textureW = m_textureH = m_textureFormat = 0;
        m_needFullUpload = true;
        break;
      case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        break;
      default:
        break;
    }
    m_translator.Translate(e, m_queue);
  }
  // Repaint at once what the window system spoiled; a changed frame would redo it anyway.
  if (m_screenStale && m_texture && !m_needFullUpload) Render();
  if (!m_controllers.empty()) {
    int px, py;
    if (m_translator.UpdateStick(SDL_GetTicks(), m_queue, px, py)) {
      int wx, wy;
      PictureToWindow(m_translator.mapping(), px, py, wx, wy);
      SDL_WarpMouseInWindow(m_window, wx, wy);
    }
  }
}

bool CSdlWindow::PollMessage(PlatformMessage& out) {
  Pump();
  return m_queue.Pop(out);
}

bool CSdlWindow::PeekMessage(PlatformMessage& out) {
  Pump();
  return m_queue.Peek(out);
}

size_t CSdlWindow::RemoveMessages(std::initializer_list<UINT> kinds, UINT keepFirstOf) {
  Pump();
  return m_queue.Remove(kinds, keepFirstOf);
}

void CSdlWindow::SetCursorVisible(bool visible) {
  if (m_videoInit) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void CSdlWindow::CaptureMouse(bool on) {
  if (m_videoInit) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void CSdlWindow::StopTextInput() {
  if (m_videoInit) SDL_StopTextInput();
}

bool CSdlWindow::SetClipboardText(std::string_view textSjis) {
  return m_videoInit && SDL_SetClipboardText(sjis::ToUtf8(textSjis).c_str()) == 0;
}

void CSdlWindow::SetControllerAction(ControllerButton button, ControllerAction action) {
  m_translator.SetControllerAction(button, action);
}
