#pragma once
// CDraw: the presenter. A task that runs last in every update phase: it shows the changed part
// of the back buffer and then holds the frame to its period. Its listener half, CDisplayMode,
// handles focus loss and display changes. It owns the surface manager, the primary surface and
// the back buffer every screen draws into.
#include <cstdint>
#include <string>

#include "engine/app/frame_pacer.h"
#include "engine/graphics/dib.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/task.h"
#include "engine/task/window_listener.h"

class CQDKWindow;
class IMessageBox;
class CDraw;

// Display-change messages the presenter recovers from.
enum : UINT {
  WM_SYSCOLORCHANGE = 0x0015,
  WM_DEVMODECHANGE = 0x001B,
  WM_DISPLAYCHANGE = 0x007E,
  WM_QUERYNEWPALETTE = 0x030F,
  WM_PALETTEISCHANGING = 0x0310,
  WM_PALETTECHANGED = 0x0311,
};

class CDisplayMode : public CWindowListener {
 public:
  explicit CDisplayMode(CDraw& draw) : m_draw(draw) { name = "CDisplayMode"; }
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CDraw& m_draw;
};

// Lets an object with an OnMessage of its own (the back buffer, the surface manager) sit in the
// listener list.
template <typename T>
class CListenerAdapter : public CWindowListener {
 public:
  CListenerAdapter(T& target, const char* listenerName) : m_target(target) { name = listenerName; }
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    return m_target.OnMessage(window, message, wParam, lParam);
  }

 private:
  T& m_target;
};

class CDraw : public CTask {
 public:
  static constexpr uint32_t kPriority = 0xFFFFFFFE;

  CDraw(IClock& clock, IMessageBox& messageBox);
  ~CDraw() override;

  // Always 1; a back buffer that cannot be made in a display format is made as a 24-bit image
  // (format 0), which the game's start-up then refuses.
  int Initialise(CQDKWindow& window, int width, int height, int fullScreenAtStart, int backBufferCaps);

  // The update handler: present the changed rectangle, then pace.
  void Flip();
  // Shows the back buffer's changed rectangle now (also the back buffer's repaint hook).
  bool Present();

  void SetFullScreen(int on);
  int IsFullScreen() const { return fullScreen; }
  void SetFrameRate(uint32_t fps) { m_pacer.SetFrameRate(fps); }
  void SetHoldPresent(int flag) { holdPresent = flag; }

  CDirectDrawSurface& primary() { return m_primary; }
  CDirectDrawSurface& backBuffer() { return m_backBuffer; }
  CDirectDrawManager& manager() { return m_manager; }
  CFramePacer& pacer() { return m_pacer; }
  CDisplayMode& displayMode() { return m_displayMode; }
  CDIB& gdiCopy() { return m_gdiCopy; }
  // Presents that failed (each is logged; the next frame tries again).
  uint64_t presentFailures() const { return m_presentFailures; }
  const std::string& lastPresentError() const { return m_lastPresentError; }

  int clientWidth = 0, clientHeight = 0;
  int desktopWidth = 0, desktopHeight = 0;
  int fullScreen = 0;
  int switching = 0;
  int holdPresent = 0;

 private:
  friend class CDisplayMode;
  void CopyToGdiCopy();
  void RestoreFromGdiCopy();

  IMessageBox& m_messageBox;
  CQDKWindow* m_window = nullptr;
  CFramePacer m_pacer;
  CDirectDrawManager m_manager;
  CListenerAdapter<CDirectDrawManager> m_managerListener{m_manager, "CDirectDrawManager"};
  CDirectDrawSurface m_primary;
  CDirectDrawSurface m_backBuffer;
  CDIB m_gdiCopy;
  CDisplayMode m_displayMode{*this};
  uint64_t m_presentFailures = 0;
  std::string m_lastPresentError;
};
