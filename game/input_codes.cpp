/*
 * Translates virtual keys into the game's input slots, and back again by trying the forward
 * mapping on one key code after another, so the switch stays the single list of keys.
 */
#include "game/input_codes.h"

int InputCodeForKey(WPARAM key) {
  switch (key) {
    case VK_BACK:
      return kInputBackspace;
    case VK_RETURN:
      return kInputEnter;
    case VK_SHIFT:
      return kInputShift;
    case VK_CONTROL:
      return kInputCtrl;
    case VK_ESCAPE:
      return kInputEsc;
    case VK_SPACE:
      return kInputSpace;
    case VK_HOME:
      return kInputHome;
    case VK_END:
      return kInputEnd;
    case VK_PRIOR:
      return kInputPageUp;
    case VK_NEXT:
      return kInputPageDown;
    case VK_INSERT:
      return kInputInsert;
    case VK_DELETE:
      return kInputDelete;
    case 'S':
      return kInputS;
    case 'L':
      return kInputL;
    case 'O':
      return kInputO;
    default:
      // The virtual keys F1 to F12 are consecutive, as are their slots: VK_F5 gives 16 + 4 = 20.
      if (key >= VK_F1 && key <= VK_F12) return kInputF1 + static_cast<int>(key - VK_F1);
      return -1;
  }
}

WPARAM KeyForInputCode(int code) {
  for (WPARAM key = 1; key < 0x100; ++key) {
    if (InputCodeForKey(key) == code) return key;
  }
  return 0;
}
