#pragma once
// CDirectDrawManager: the program's pixel format and the list of live surfaces. Surfaces are
// our own memory, so nothing is ever lost; Reload and CheckLost stay for their callers and
// report that nothing needed recovery.
#include <string>
#include <vector>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/graphics/pixel_format.h"
#include "engine/task/window_listener.h"
#include "platform/window_messages.h"

class CArcReader;

class CDirectDrawManager : public CWindowListener {
 public:
  // display: the pixel format frames are presented in (8888 unless a test says otherwise).
  explicit CDirectDrawManager(PixelFormatDesc display = kDisplayFormat8888) : m_display(display) {
    name = "CDirectDrawManager";
  }
  ~CDirectDrawManager();
  CDirectDrawManager(const CDirectDrawManager&) = delete;
  CDirectDrawManager& operator=(const CDirectDrawManager&) = delete;

  LRESULT OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }

  // 0 on success. gdiOnly 1 sets the GDI-only flag and returns 1 (no surfaces in a format).
  int Init(HWND window, int gdiOnly);
  // 1 when the surface already exists or there is no display (not initialised, GDI-only);
  // otherwise takes the display's format as the program's format code and returns 0.
  int CreatePrimary(CDirectDrawSurface& surface);
  int CreateSurface(CDirectDrawSurface& surface, int width, int height, int caps = kSystemMemory);
  int LoadImageSurface(CDirectDrawSurface& surface, const std::string& name, int caps = kSystemMemory,
                       CArcReader* archive = nullptr);

  int formatCode() const { return m_formatCode; }
  void SetFormatCode(int code) { m_formatCode = code; }
  bool hasDirectDraw() const { return m_initialised && !m_gdiOnly; }
  int gdiOnly() const { return m_gdiOnly; }
  HWND window() const { return m_window; }
  void SetDefaultArchive(CArcReader* reader) { m_defaultArchive = reader; }
  CArcReader* defaultArchive() const { return m_defaultArchive; }
  void SetDisplayFormat(PixelFormatDesc format) { m_display = format; }

  // Nothing is lost in system memory: both only log (as before) and return 0, "nothing recovered".
  int Reload();
  int CheckLost();

  void Forget(CDirectDrawSurface& surface);
  void ForgetAll();
  const std::vector<CDirectDrawSurface*>& surfaces() const { return m_surfaces; }

 private:
  void Add(CDirectDrawSurface& surface);

  int m_gdiOnly = 0;
  int m_initialised = 0;
  CArcReader* m_defaultArchive = nullptr;
  HWND m_window = nullptr;
  int m_formatCode = kFormatNone;
  PixelFormatDesc m_display;
  std::vector<CDirectDrawSurface*> m_surfaces;  // creation order, each at most once
};
