#include "platform/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/processor_drawn_gl.h"

namespace {

// True when the renderer is OpenGL drawn by the processor (Mesa's llvmpipe or softpipe: Xvfb,
// or a machine without a GPU driver). It redraws the whole window at every present, several
// milliseconds of CPU; SDL's own software renderer can send just the changed area instead.
bool IsProcessorOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  return name &&
         (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software Rasterizer"));
}

// SDL's software renderer drawing straight into the window surface.
SDL_Renderer* CreateWindowSurfaceRenderer(SDL_Window* window) {
  // Its window surface must be the X server's shared memory, not another GL texture (SDL
  // would otherwise put the surface on a processor-drawn OpenGL).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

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

bool CSdlPresenter::Open(SDL_Window* window, int width, int height) {
  Close();
  m_window = window;
  m_width = width;
  m_height = height;
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool ownChoice = !(chosen && *chosen);
  // On a display where OpenGL would be processor-drawn anyway, no GL context is tried at all.
  if (ownChoice && DisplayHasNoDirectRendering(m_window)) {
    m_renderer = CreateWindowSurfaceRenderer(m_window);
  } else {
    // No vsync: the frame pacer holds the rate, and a blocking present would upset it.
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (m_renderer && ownChoice && IsProcessorOpenGl(m_renderer)) {
      SDL_DestroyRenderer(m_renderer);
      m_renderer = CreateWindowSurfaceRenderer(m_window);
    }
  }
  if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
  if (!m_renderer) {
    m_error = std::string("cannot create a renderer (") + SDL_GetError() + ")";
    m_window = nullptr;
    return false;
  }
  m_windowSurface = m_renderer && IsSoftwareRenderer(m_renderer);
  m_needFullUpload = true;
  m_screenStale = true;
  UpdateLayout();
  return true;
}

void CSdlPresenter::Close() {
  DropTexture();
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  m_renderer = nullptr;
  m_window = nullptr;
  m_fullScreen = false;
}

void CSdlPresenter::DropTexture() {
  if (m_texture) SDL_DestroyTexture(m_texture);
  m_texture = nullptr;
  m_textureW = m_textureH = m_textureFormat = 0;
  m_needFullUpload = true;
}

bool CSdlPresenter::SetFullScreen(bool on) {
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

void CSdlPresenter::DesktopSize(int& width, int& height) const {
  SDL_DisplayMode mode{};
  const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
  if (m_window && SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  } else {
    width = m_width;
    height = m_height;
  }
}

void CSdlPresenter::SetScaleOptions(const ScaleOptions& options) {
  m_scale = options;
  UpdateLayout();
  m_screenStale = true;
}

void CSdlPresenter::UpdateLayout() {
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
  m_mapping = mapping;
  ApplyFilter();
}

void CSdlPresenter::ApplyFilter() {
  if (!m_texture) return;
  // At 1:1 nearest sampling is exact whatever the renderer does with linear filtering.
  const Viewport& v = m_mapping.viewport;
  const bool exact = v.w == m_textureW && v.h == m_textureH;
  SDL_SetTextureScaleMode(m_texture, (m_scale.linearFilter && !exact) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

bool CSdlPresenter::EnsureTexture(const PixelView& frame) {
  if (m_texture && m_textureW == frame.width && m_textureH == frame.height && m_textureFormat == frame.formatCode) {
    return true;
  }
  DropTexture();
  m_texture = SDL_CreateTexture(m_renderer, SdlFormat(frame.formatCode), SDL_TEXTUREACCESS_STREAMING, frame.width,
                                frame.height);
  if (!m_texture) {
    m_error = std::string("cannot create the frame texture (") + SDL_GetError() + ")";
    return false;
  }
  m_textureW = frame.width, m_textureH = frame.height, m_textureFormat = frame.formatCode;
  ApplyFilter();
  return true;
}

void CSdlPresenter::Draw() {
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  if (m_texture) {
    const Viewport& v = m_mapping.viewport;
    const SDL_Rect dst{v.x, v.y, v.w, v.h};
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &dst);
  }
}

void CSdlPresenter::Render() {
  Draw();
  SDL_RenderPresent(m_renderer);
  m_screenStale = false;
}

// Only area of the frame changed and the picture is shown 1:1: the software renderer draws it
// into the window surface and only that rectangle goes to the screen. False when it cannot.
bool CSdlPresenter::RenderArea(const SDL_Rect& area) {
  const Viewport& v = m_mapping.viewport;
  if (!m_windowSurface || v.w != m_textureW || v.h != m_textureH) return false;
  const SDL_Rect dst{area.x + v.x, area.y + v.y, area.w, area.h};
  if (SDL_RenderCopy(m_renderer, m_texture, &area, &dst) != 0 || SDL_RenderFlush(m_renderer) != 0) return false;
  return SDL_UpdateWindowSurfaceRects(m_window, &dst, 1) == 0;
}

bool CSdlPresenter::ReadBack(std::vector<uint8_t>& bgrx, int& width, int& height) {
  if (!m_renderer || SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) return false;
  bgrx.assign(static_cast<size_t>(width) * height * 4, 0);
  Draw();
  return SDL_RenderReadPixels(m_renderer, nullptr, SdlFormat(kFormat8888), bgrx.data(), width * 4) == 0;
}

bool CSdlPresenter::Present(const PixelView& frame, const Rect& changed) {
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
    const bool partial = !m_needFullUpload && !m_screenStale;
    m_needFullUpload = false;
    if (partial && RenderArea(area)) return true;
    m_screenStale = true;
  }
  // Nothing changed and nothing to repair: nothing is drawn (an idle page costs no GPU time).
  if (m_screenStale) Render();
  return true;
}

void CSdlPresenter::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_RENDER_DEVICE_RESET) {  // textures are gone: make a new one from the next frame
    DropTexture();
    return;
  }
  if (e.type != SDL_WINDOWEVENT) return;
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
}

void CSdlPresenter::RepairIfStale() {
  if (m_screenStale && m_texture && !m_needFullUpload) Render();
}
