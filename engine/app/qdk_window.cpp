#include "engine/app/qdk_window.h"

#include <utility>

CQDKWindow::CQDKWindow(std::unique_ptr<IPlatformWindow> platform) : m_platform(std::move(platform)) {
  name = "CQDKWindow";
  // What the window answers when no listener does: the window system's defaults that matter.
  m_listeners.SetDefaultResult([this](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE && m_created) m_platform->Minimise();
    return 0;
  });
}

CQDKWindow::~CQDKWindow() {
  if (m_created) m_platform->Destroy();
}

int CQDKWindow::CreateWindow(std::string_view titleSjis, int width, int height) {
  if (!m_platform->Create(titleSjis, width, height)) return 0;
  m_created = true;
  m_clientWidth = width;
  m_clientHeight = height;
  m_listeners.RegisterListener(this, 1);
  return 1;
}

void CQDKWindow::SetClientSize(int width, int height) {
  // The platform window is made at its client size; a later size only scales the picture.
  m_clientWidth = width;
  m_clientHeight = height;
}

void CQDKWindow::Centre() {
  if (m_created) m_platform->Centre();
}

void CQDKWindow::Show() {
  if (m_created) m_platform->Show();
}

void CQDKWindow::DestroyWindow() {
  if (!m_created) return;
  WindowProc(WM_DESTROY, 0, 0);
  m_created = false;
  m_platform->Destroy();
}

LRESULT CQDKWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (swallowedMessage != 0 && message == swallowedMessage) return 0;
  const LRESULT result = m_listeners.Dispatch(handle(), message, wParam, lParam);
  return answerZero ? 0 : result;
}

void CQDKWindow::SetTitleText(std::string_view textSjis) {
  if (m_created) m_platform->SetTitle(textSjis);
}
