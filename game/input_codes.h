#pragma once
// The game's input slots (what a key or button is) and actions (what it does). Keys and
// buttons become slots here; the key assignment ("system2.lib") gives each slot an action.
#include "platform/window_messages.h"

enum : int {
  kInputWheelForward = 0,
  kInputLeftButton = 2,
  kInputRightButton = 3,
  kInputEnter = 4,  // also the wheel turned back
  kInputSpace = 5,
  kInputCtrl = 6,
  kInputShift = 7,
  kInputBackspace = 8,
  kInputDelete = 9,  // also the middle button
  kInputInsert = 10,
  kInputHome = 11,
  kInputEnd = 12,
  kInputPageUp = 13,
  kInputPageDown = 14,
  kInputEsc = 15,
  kInputF1 = 16,  // F1 to F12: 16 to 27
  kInputS = 28,
  kInputL = 29,
  kInputO = 30,
  kInputSlotCount = 36,
};

enum : int {
  kActionNone = 0,
  kActionDecide = 1,
  kActionDecide2 = 2,
  kActionCancel = 3,
  kActionHideWindow = 4,
  kActionAuto = 5,
  kActionSkip = 6,
  kActionSkipHeld = 7,
  kActionSave = 8,
  kActionLoad = 9,
  kActionQuickSave = 10,
  kActionQuickLoad = 11,
  kActionMenu = 12,
  kActionCloseMenu = 13,
  kActionConfig = 14,
  kActionBacklog = 15,
  kActionBacklogUp = 16,
  kActionBacklogDown = 17,
  kActionReturnToTitle = 18,
  kActionQuit = 19,
  kActionPanic = 20,
  kActionSurfaceViewer = 21,
  kActionSoundViewer = 22,
  kActionScriptViewer = 23,
  kActionTaskViewer = 24,
  kActionPreviousChoice = 25,
  kActionToggleFullScreen = 26,
  kActionMinimise = 27,
  kActionReplayVoice = 28,
  kActionCount = 29,
};

// The slot of a virtual key, or -1 for a key the game does not use.
int InputCodeForKey(WPARAM virtualKey);
// The virtual key of a key slot, or 0 for a slot no key produces.
WPARAM KeyForInputCode(int code);
