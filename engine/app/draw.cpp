/*
 * Shows the back buffer in the window, paces the frames and brings the picture through focus loss
 * and display changes. Initialise comes first, since presenting and switching screens do nothing
 * until there is a created window. From then on Flip presents what was drawn and waits, and the
 * back buffer can ask for a present through its hook. The message half works on the same object:
 * losing focus saves the picture in a memory copy, and a display change reloads the surfaces and
 * draws that copy back.
 */
#include "engine/app/draw.h"

#include <cstdio>

#include "engine/app/qdk_window.h"
#include "engine/log/engine_log.h"
#include "platform/message_box.h"
#include "platform/sjis.h"

CDraw::CDraw(IClock& clock, IMessageBox& messageBox) : m_messageBox(messageBox), m_pacer(clock) {
  name = "CDraw::Flip";
  SetPhaseHandler(kUpdatePhase, &CDraw::Flip);
}

// The hook holds a pointer to this object, so it is taken off before the members are destroyed.
CDraw::~CDraw() { m_backBuffer.SetPresentHook(nullptr); }

int CDraw::Initialise(CQDKWindow& window, int width, int height, int fullScreenAtStart, int backBufferCaps) {
  m_window = &window;
  clientWidth = width;
  clientHeight = height;
  window.platform().presenter().DesktopSize(desktopWidth, desktopHeight);
  fullScreen = 0;

  if (m_manager.Init(window.handle(), 0) != 0) EngineLog().Write(SJ("DirectDrawManagerの初期化に失敗"));
  window.listeners().RegisterListener(&m_managerListener, 1);
  if (m_manager.CreatePrimary(m_primary) != 0) EngineLog().Write(SJ("PrimarySurfaceの作成に失敗"));

  const int result = m_manager.CreateSurface(m_backBuffer, width, height, backBufferCaps);
  if (result != 0) {
    EngineLog().Write(SJ("SecondarySurfaceの作成に失敗"));
    char text[64];
    std::snprintf(text, sizeof text, "%s%d", SJ("SecondarySurfaceの作成に失敗").c_str(), result);
    m_messageBox.Show("", text, MB_OK);
    m_manager.SetFormatCode(kFormatNone);
    m_backBuffer.Release();
    m_backBuffer.Create(width, height, backBufferCaps, kFormatNone);
  }
  m_backBuffer.SetBackBuffer(1);
  m_backBuffer.SetPresentHook([this] { Present(); });

  window.listeners().RegisterListener(&m_displayMode, 1);
  SetFrameRate(30);
  if (fullScreenAtStart) SetFullScreen(1);
  m_gdiCopy.ReleaseDib();
  // Made in the back buffer's size, as whole pictures are copied between the two in both
  // directions.
  m_gdiCopy.CreateBlank(width, height);
  return 1;
}

bool CDraw::Present() {
  if (!m_window || !m_window->created()) return false;
  IPresenter& presenter = m_window->platform().presenter();
  // Read before ClearDirty below empties it.
  Rect changed = m_backBuffer.GetDirty();
  // In a window a frame in which nothing was drawn shows nothing; in full screen the changed
  // rectangle goes up as it stands.
  if (!fullScreen && !m_backBuffer.HasDirty()) changed = Rect{};
  const bool shown = presenter.Present(m_backBuffer.View(), changed);
  m_backBuffer.ClearDirty();
  if (!shown) {
    ++m_presentFailures;
    m_lastPresentError = presenter.error();
    EngineLog().Printf("flip %s", m_lastPresentError.c_str());
  }
  return shown;
}

void CDraw::Flip() {
  if (!holdPresent) {
    Present();
  } else if (m_window && m_window->created()) {
    // Nothing of ours goes up while the movie owns the screen, but the frame still counts.
    m_window->platform().presenter().Present(m_backBuffer.View(), Rect{});
  }
  // The wait follows in every case, even when presenting is held or fails, so the frame rate stays
  // the same.
  m_pacer.Wait();
}

void CDraw::SetFullScreen(int on) {
  if (!m_window || !m_window->created()) return;
  IPlatformWindow& platform = m_window->platform();
  IPresenter& presenter = platform.presenter();
  fullScreen = on ? 1 : 0;
  // Tells the listener that display messages arriving during the switch are our own doing, so it
  // does not reload the surfaces for them.
  switching = 1;
  if (fullScreen) EngineLog().Write("setdisplaymode fullscreen");
  if (!presenter.SetFullScreen(fullScreen != 0)) {
    EngineLog().Printf("setdisplaymode %s", presenter.error().c_str());
    // The wish was stored above; after a refusal the flag goes back to what the presenter reports.
    fullScreen = presenter.IsFullScreen() ? 1 : 0;
  }
  // The new screen starts empty: the whole picture goes up with the next frame.
  if (m_backBuffer.hasSurface() || m_backBuffer.pixelData()) m_backBuffer.MarkDirty(0, 0, clientWidth, clientHeight);
  if (!fullScreen) {
    platform.Centre();
    // A desktop no wider than the picture cannot hold the window: back to full screen.
    if (desktopWidth == clientWidth && clientWidth != 0) {
      // With a desktop and a picture both 800 wide, a request for the window ends up here and asks
      // for full screen again; on a 1024-wide desktop the window stays.
      switching = 0;
      SetFullScreen(1);
      return;
    }
  }
  switching = 0;
}

void CDraw::CopyToGdiCopy() {
  if (m_gdiCopy.pixelData()) m_gdiCopy.CopyFromSurface(m_backBuffer);
}

void CDraw::RestoreFromGdiCopy() {
  if (m_gdiCopy.pixelData()) m_backBuffer.CopyFromDib(m_gdiCopy);
}

LRESULT CDisplayMode::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
  const char* changeName = nullptr;
  switch (message) {
    case WM_DESTROY:
      // Full screen is left while the window can still be reached, before the manager forgets its
      // surfaces.
      if (m_draw.fullScreen) m_draw.SetFullScreen(0);
      m_draw.m_manager.ForgetAll();
      return 0;
    case WM_ACTIVATEAPP:
      if (wParam == 0) {
        // The picture is saved before the switch out of full screen, which may disturb the
        // display.
        m_draw.CopyToGdiCopy();
        if (m_draw.fullScreen) m_draw.SetFullScreen(0);
      }
      return 0;
    case WM_SYSCOLORCHANGE:
      changeName = "WM_SYSCOLORCHANGE";
      break;
    case WM_DEVMODECHANGE:
      changeName = "WM_DEVMODECHANGE";
      break;
    case WM_DISPLAYCHANGE:
      changeName = "WM_DISPLAYCHANGE";
      break;
    case WM_QUERYNEWPALETTE:
      changeName = "WM_QUERYNEWPALETTE";
      break;
    case WM_PALETTEISCHANGING:
      changeName = "WM_PALETTEISCHANGING";
      break;
    case WM_PALETTECHANGED:
      changeName = "WM_PALETTECHANGED";
      break;
    default:
      return 0;
  }
  EngineLog().Printf("%s%s%s", SJ("CDraw::WndProcに").c_str(), changeName, SJ("が来たよ").c_str());
  // The reload comes first, so that the saved picture is drawn into the surfaces as they are after
  // it.
  if (!m_draw.switching) {
    m_draw.m_manager.Reload();
    m_draw.RestoreFromGdiCopy();
  }
  return 0;
}
