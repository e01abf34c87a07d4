#pragma once
// CQDKWindow: the game's one top-level window. It owns the platform window and the window's
// listener list; its window procedure hands every message to the listeners in registration
// order (this object first, then the application, the presenter, the mouse, then the screens).
#include <memory>
#include <string_view>

#include "engine/task/listener_list.h"
#include "engine/task/window_listener.h"
#include "platform/window.h"
#include "platform/window_title.h"

class CQDKWindow : public CWindowListener, public IWindowTitle {
 public:
  explicit CQDKWindow(std::unique_ptr<IPlatformWindow> platform);
  ~CQDKWindow() override;

  LRESULT OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }

  // Makes the platform window (hidden) and registers this object as the first listener.
  // 0 when no window can be made (platform().error() says why).
  int CreateWindow(std::string_view titleSjis, int width, int height);
  void SetClientSize(int width, int height);
  void Centre();
  void Show();
  // Tells the listeners (WM_DESTROY) and closes the platform window; safe to call twice.
  void DestroyWindow();

  // The window procedure: the swallowed message gives 0 before any listener sees it;
  // everything else is dispatched; with answerZero set the result is always 0.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  CListenerList& listeners() { return m_listeners; }
  IPlatformWindow& platform() { return *m_platform; }
  const IPlatformWindow& platform() const { return *m_platform; }
  HWND handle() const { return m_created ? m_platform->handle() : nullptr; }
  bool created() const { return m_created; }
  int clientWidth() const { return m_clientWidth; }
  int clientHeight() const { return m_clientHeight; }

  void SetTitleText(std::string_view textSjis) override;

  UINT swallowedMessage = 0;  // the movie player sets it while it plays, and back to 0
  int answerZero = 0;

 private:
  std::unique_ptr<IPlatformWindow> m_platform;
  CListenerList m_listeners;
  bool m_created = false;
  int m_clientWidth = 0, m_clientHeight = 0;
};
