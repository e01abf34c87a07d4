#pragma once
// Buttons of a game controller, and what each turns into.
#include "platform/window_messages.h"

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

// A → Enter, B → right click (cancel), X → Backspace (hide the message window in the usual
// key assignment; the game can point it at another key), Y → Ctrl, shoulders → Page Up/Down,
// D-pad → cursor keys, Start → Esc, Back → nothing. The left stick moves the pointer.
using ControllerMap = ControllerAction[static_cast<int>(ControllerButton::Count)];
void SetDefaultControllerMap(ControllerMap& map);
