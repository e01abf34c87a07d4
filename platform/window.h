#pragma once
// The game window as the engine sees it: one 800 x 600 client area, a queue of translated
// window messages, and a present call that shows a frame of the back buffer. Two
// implementations: SDL (a real window) and headless (scripted input, screenshots to PNG).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pixel_view.h"
#include "platform/window_messages.h"
#include "platform/window_title.h"

class IClock;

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

// How the 800 x 600 picture fills a larger (or smaller) window or screen: always scaled to
// fit and centred with black bars, keeping the aspect ratio.
struct ScaleOptions {
  bool integerScaling = false;  // only whole multiples (falls back to fitting when the window is smaller)
  bool linearFilter = true;     // smooth scaling; 1:1 presentation is exact either way
};

// A screenshot request of a headless run: the frame shown by present number `frame` (from 1).
struct ShotRequest {
  uint64_t frame = 0;
  std::string path;
};

// Buttons of a game controller, and what each turns into.
enum class ControllerButton {
  A,
  B,
  X,
  Y,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Start,
  Back,
  Count
};
struct ControllerAction {
  enum Kind { None, Key, MouseButton } kind = None;
  WPARAM code = 0;  // the virtual key, or 0 left / 1 right / 2 middle
};

class IPlatformWindow : public IWindowTitle {
 public:
  ~IPlatformWindow() override = default;

  // Creates the window (hidden) with the given client size and Shift-JIS title.
  // False when no window can be made; error() says why.
  virtual bool Create(std::string_view titleSjis, int width, int height) = 0;
  virtual void Destroy() = 0;
  virtual const std::string& error() const = 0;
  // After a failed Create: true when there is no display to open a window on at all (the
  // player is then told to run headless, not shown a window error).
  virtual bool noDisplay() const = 0;
  // The handle the engine passes around (the SDL window, or a stand-in); null before Create.
  virtual HWND handle() const = 0;
  virtual bool IsHeadless() const = 0;

  void SetTitleText(std::string_view textSjis) override { SetTitle(textSjis); }
  virtual void SetTitle(std::string_view titleSjis) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Minimise() = 0;
  virtual void Centre() = 0;

  // Desktop full screen with the picture letterboxed; false if the switch failed.
  virtual bool SetFullScreen(bool on) = 0;
  virtual bool IsFullScreen() const = 0;
  // The size of the desktop the window is on (full screen covers it).
  virtual void DesktopSize(int& width, int& height) const = 0;
  virtual void SetScaleOptions(const ScaleOptions& options) = 0;

  // Shows a frame. Only `changed` (clipped to the frame) is copied to the screen; an empty
  // rectangle presents nothing (unless the screen needs a full repaint, then all of `frame`
  // is taken). Call it once per frame even when nothing changed: headless runs count frames
  // by these calls. False when the frame could not be shown (error() says why).
  virtual bool Present(const PixelView& frame, const Rect& changed) = 0;
  // Number of Present calls so far.
  virtual uint64_t frameCount() const = 0;

  // The message queue. Poll removes the oldest waiting message; Peek only looks.
  virtual bool PollMessage(PlatformMessage& out) = 0;
  virtual bool PeekMessage(PlatformMessage& out) = 0;
  // Removes every waiting message of the given kinds, except that the first waiting message of
  // kind keepFirstOf (if non-zero) stays; returns how many were removed.
  virtual size_t RemoveMessages(std::initializer_list<UINT> kinds, UINT keepFirstOf = 0) = 0;
  virtual void PostMessage(const PlatformMessage& message) = 0;
  void PostQuit(int exitCode) { PostMessage({WM_QUIT, static_cast<WPARAM>(exitCode), 0}); }

  // Pointer: the arrow cursor shown or hidden; capture keeps mouse messages coming while a
  // button is held outside the window (positions then go negative or past the edges).
  virtual void SetCursorVisible(bool visible) = 0;
  virtual void CaptureMouse(bool on) = 0;
  // Turns the input method (and text input events) off for the window.
  virtual void StopTextInput() = 0;
  virtual bool SetClipboardText(std::string_view textSjis) = 0;

  // Game controller mapping; see docs/headless.md for the defaults.
  virtual void SetControllerAction(ControllerButton button, ControllerAction action) = 0;
};

struct PlatformWindowOptions {
  bool headless = false;
  ScaleOptions scale;
  // Headless only.
  IClock* clock = nullptr;      // the (virtual) clock timed input events follow; required
  std::string inputScriptPath;  // "" for no input
  std::vector<ShotRequest> shots;
  bool catchQuitSignals = true;  // SIGINT/SIGTERM arrive as WM_QUIT
};
// CreatePlatformWindow (platform/window_factory.h) makes the window these options ask for.

// A → Enter, B → right click (cancel), X → Backspace (hide the message window in the usual
// key assignment; the game can point it at another key), Y → Ctrl, shoulders → Page Up/Down,
// D-pad → cursor keys, Start → Esc, Back → nothing. The left stick moves the pointer.
using ControllerMap = ControllerAction[static_cast<int>(ControllerButton::Count)];
void SetDefaultControllerMap(ControllerMap& map);
