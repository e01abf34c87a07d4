#pragma once
// The window-message vocabulary the engine's listeners speak. The platform's event
// translation (SDL or the headless runner) produces these; nothing else sees the platform.
#include <cstdint>

using HWND = void*;  // opaque window handle; null when there is no window
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Message codes (the engine's listeners switch on these).
enum : UINT {
  WM_DESTROY = 0x0002,
  WM_ACTIVATE = 0x0006,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ERASEBKGND = 0x0014,
  WM_ACTIVATEAPP = 0x001C,
  WM_SETCURSOR = 0x0020,
  WM_GETMINMAXINFO = 0x0024,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_USER = 0x0400,
};

// Key-state flags of the mouse messages' wParam.
enum : WPARAM { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010 };
// Double-click messages (the window asks for double clicks, so a second click in quick
// succession arrives as one of these instead of the button-down message).
enum : UINT { WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDBLCLK = 0x0209 };
// One notch of the wheel.
constexpr int kWheelDelta = 120;
// Key messages' lParam: bit 30 set when the key was already down (auto-repeat), bit 31 on release.
constexpr LPARAM kKeyRepeatBit = LPARAM(1) << 30;
constexpr LPARAM kKeyReleaseBit = static_cast<LPARAM>(uint32_t(1) << 31);

struct PlatformMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// WM_SYSCOMMAND codes.
enum : WPARAM { SC_CLOSE = 0xF060, SC_SCREENSAVE = 0xF140, SC_MINIMIZE = 0xF020 };

// WM_SETCURSOR hit-test code for the client area.
enum : int { HTCLIENT = 1 };

// Virtual keys the game maps (WM_KEYDOWN / WM_KEYUP wParam).
enum : WPARAM {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70,
  VK_F12 = 0x7B,
  // Letters are their upper-case ASCII codes ('S', 'L', 'O').
};

// Mouse position packing of the mouse messages: x in the low 16 bits, y in the high 16 (signed).
inline LPARAM MakePointParam(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}
inline int PointParamX(LPARAM l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF); }
inline int PointParamY(LPARAM l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }
// Wheel messages carry the signed delta in the high word of wParam.
inline WPARAM MakeWheelParam(int delta) {
  return static_cast<WPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16);
}
inline int WheelDelta(WPARAM w) { return static_cast<int16_t>((static_cast<uint32_t>(w) >> 16) & 0xFFFF); }
