#pragma once
// What the choices read of the player's pointer and keys: the game main keeps it from the
// window's messages (the last pointer position, whether it moved since the last frame, and the
// up and down presses not yet taken).
struct ChoicePointer {
  int x = -1, y = -1;
  bool moved = false;
  bool held = false;  // the left button is down (the special plates show it)
  int steps = 0;      // down presses minus up presses since the last frame
  void Reset() { *this = ChoicePointer{}; }
};
