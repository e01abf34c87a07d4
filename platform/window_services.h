#pragma once
// The window's small services beside its presenter and its event source: the pointer, the
// input method and the clipboard.
#include <string_view>

class ICursor {
 public:
  virtual ~ICursor() = default;
  // The arrow cursor shown or hidden.
  virtual void SetVisible(bool visible) = 0;
  // Capture keeps mouse messages coming while a button is held outside the window (positions
  // then go negative or past the edges).
  virtual void Capture(bool on) = 0;
  // Moves the pointer to a point of the picture (through the letterbox in a window); the
  // event source hears of it as a move, so the game gets a WM_MOUSEMOVE there.
  virtual void WarpPointer(int x, int y) = 0;
};

class IInputMethod {
 public:
  virtual ~IInputMethod() = default;
  // Turns the input method (and text input events) off for the window.
  virtual void Stop() = 0;
};

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // False when the clipboard cannot take the text.
  virtual bool SetText(std::string_view textSjis) = 0;
};
