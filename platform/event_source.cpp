/*
 * Turns input into window messages on one queue. Polling, peeking and removing call Pump before
 * they touch the queue. The input methods report the action through Tell, update the button,
 * modifier or pointer state they track, and push a message built from it. Controller buttons go
 * through the map and reuse Key and Button.
 */
#include "platform/event_source.h"

#include <algorithm>

CEventSource::CEventSource(IEventFeed* feed) : m_feed(feed) { SetDefaultControllerMap(m_controller); }

bool CEventSource::PollMessage(PlatformMessage& out) {
  Pump();
  return m_queue.Pop(out);
}

bool CEventSource::PeekMessage(PlatformMessage& out) {
  Pump();
  return m_queue.Peek(out);
}

size_t CEventSource::RemoveMessages(std::initializer_list<UINT> kinds, UINT keepFirstOf) {
  Pump();  // the purge also takes what is due now
  return m_queue.Remove(kinds, keepFirstOf);
}

void CEventSource::SetControllerAction(ControllerButton button, ControllerAction action) {
  const int i = static_cast<int>(button);
  if (i >= 0 && i < static_cast<int>(ControllerButton::Count)) m_controller[i] = action;
}

WPARAM CEventSource::KeyState() const {
  WPARAM state = 0;
  if (m_buttons[0]) state |= MK_LBUTTON;
  if (m_buttons[1]) state |= MK_RBUTTON;
  if (m_buttons[2]) state |= MK_MBUTTON;
  if (m_shift) state |= MK_SHIFT;
  if (m_ctrl) state |= MK_CONTROL;
  return state;
}

void CEventSource::Key(WPARAM key, bool down, bool repeat) {
  Tell({.kind = down ? InputAction::KeyDown : InputAction::KeyUp, .key = key, .repeat = down && repeat});
  if (key == VK_SHIFT) m_shift = down;
  if (key == VK_CONTROL) m_ctrl = down;
  // Alt counts as held for its own release too: that sends WM_SYSKEYUP although m_alt is cleared
  // just below.
  const bool alt = m_alt || key == VK_MENU;
  if (key == VK_MENU) m_alt = down;
  const UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  LPARAM lParam = 1;  // repeat count
  // A release sets this bit as well, because the key was down before it.
  if (repeat || !down) lParam |= kKeyRepeatBit;
  if (!down) lParam |= kKeyReleaseBit;
  m_queue.Push({message, key, lParam});
}

void CEventSource::MoveTo(int x, int y) {
  Tell({.kind = InputAction::MoveTo, .x = x, .y = y});
  WarpTo(x, y);
}

// Unlike MoveTo this does not call Tell, so a warp changes the position and queues the move
// without being reported as an input action.
void CEventSource::WarpTo(int x, int y) {
  m_x = x;
  m_y = y;
  m_queue.Push({WM_MOUSEMOVE, KeyState(), MakePointParam(x, y)});
}

void CEventSource::Button(int button, bool down, int clicks) {
  if (button < 0 || button > 2) return;
  Tell({.kind = down ? InputAction::ButtonDown : InputAction::ButtonUp, .button = button, .clicks = down ? clicks : 1});
  static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  // Updated before KeyState is read, so a press carries its own button's flag and a release no
  // longer does.
  m_buttons[button] = down;
  // Each even click is a double click: clicks 1, 2, 3, 4 give down, double, down, double.
  const UINT message = !down ? kUp[button] : (clicks >= 2 && clicks % 2 == 0) ? kDouble[button] : kDown[button];
  m_queue.Push({message, KeyState(), MakePointParam(m_x, m_y)});
}

void CEventSource::Wheel(int notches) {
  if (notches == 0) return;
  // The clamp keeps notches * kWheelDelta within the signed 16 bits the message has for it. It
  // comes before Tell so that the reported action and the message agree.
  notches = std::clamp(notches, -32767 / kWheelDelta, 32767 / kWheelDelta);
  Tell({.kind = InputAction::Wheel, .notches = notches});
  m_queue.Push({WM_MOUSEWHEEL, MakeWheelParam(notches * kWheelDelta) | KeyState(), MakePointParam(m_x, m_y)});
}

void CEventSource::PadButton(ControllerButton button, bool down) {
  const int i = static_cast<int>(button);
  if (i < 0 || i >= static_cast<int>(ControllerButton::Count)) return;
  const ControllerAction& action = m_controller[i];
  // A key code of 0 sends nothing. Key and Button call Tell themselves, so what gets reported is
  // the mapped action and not the controller button.
  if (action.kind == ControllerAction::Key && action.code != 0) {
    Key(action.code, down);
  } else if (action.kind == ControllerAction::MouseButton && action.code <= 2) {
    Button(static_cast<int>(action.code), down);
  }
}

void CEventSource::CloseButton() {
  Tell({.kind = InputAction::CloseButton});
  // A close request goes out as a system command, which keeps it apart from the WM_QUIT that Quit
  // pushes.
  m_queue.Push({WM_SYSCOMMAND, SC_CLOSE, 0});
}

void CEventSource::Activate(bool active) {
  Tell({.kind = active ? InputAction::Activate : InputAction::Deactivate});
  m_queue.Push({WM_ACTIVATEAPP, active ? WPARAM(1) : WPARAM(0), 0});
}

void CEventSource::Quit() {
  Tell({.kind = InputAction::Quit});
  m_queue.Push({WM_QUIT, 0, 0});
}
