#pragma once
// One thing the player does, as the event source takes it: the input script's lines are made of
// these, and a recorder is told of each as it happens.
#include "platform/window_messages.h"

struct InputAction {
  enum Kind { KeyDown, KeyUp, MoveTo, ButtonDown, ButtonUp, Wheel, CloseButton, Quit, Activate, Deactivate };
  Kind kind = Quit;
  WPARAM key = 0;       // KeyDown, KeyUp
  bool repeat = false;  // KeyDown: an auto-repeat of a key already down
  int x = 0, y = 0;     // MoveTo
  int button = 0;       // ButtonDown, ButtonUp: 0 left, 1 right, 2 middle
  int clicks = 1;       // ButtonDown: the press's place in a quick series (every second one is a double click)
  int notches = 0;      // Wheel: positive away from the user, in one message
};

// Told of every input the event source takes from the platform (not of the game's own pointer
// warps), in the order it takes them.
class IInputRecorder {
 public:
  virtual ~IInputRecorder() = default;
  virtual void Record(const InputAction& action) = 0;
};
