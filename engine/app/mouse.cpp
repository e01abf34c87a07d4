/*
 * Turns mouse messages into a stored position and two held flags. A button going down asks for
 * capture, and letting one go keeps it while the other is still held, so a two-button drag isn't
 * cut short.
 */
#include "engine/app/mouse.h"

#include "platform/window_messages.h"
#include "platform/window_services.h"

LRESULT CMouse::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      m_x = PointParamX(lParam);
      m_y = PointParamY(lParam);
      m_keyState = wParam;
      break;
    case WM_LBUTTONDOWN:
      m_leftHeld = 1;
      Capture(true);
      break;
    case WM_RBUTTONDOWN:
      m_rightHeld = 1;
      Capture(true);
      break;
    case WM_LBUTTONUP:
      m_leftHeld = 0;
      Capture(m_rightHeld != 0);
      break;
    case WM_RBUTTONUP:
      m_rightHeld = 0;
      Capture(m_leftHeld != 0);
      break;
    default:
      break;
  }
  return 0;
}

void CMouse::Capture(bool on) {
  if (m_cursor) m_cursor->Capture(on);
}
