#pragma once
// The input script of headless runs: timed input events, one per line (docs/headless.md).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_source.h"
#include "platform/window.h"

// One thing the player does; the window's event source turns it into messages when it is due.
struct InputAction {
  enum Kind { KeyDown, KeyUp, MoveTo, ButtonDown, ButtonUp, Wheel, CloseButton, Quit, Activate, Deactivate };
  Kind kind = Quit;
  WPARAM key = 0;    // KeyDown, KeyUp
  int x = 0, y = 0;  // MoveTo
  int button = 0;    // ButtonDown, ButtonUp: 0 left, 1 right, 2 middle
  int notches = 0;   // Wheel: positive away from the user
};

struct ScriptEvent {
  enum When { AtFrame, AtTime } when = AtFrame;
  uint64_t at = 0;  // frames presented, or virtual-clock milliseconds
  int line = 0;
  std::vector<InputAction> actions;  // done together, in order
};

// Feeds the event's actions to the event source, as the SDL translation feeds real input.
void FeedInputActions(const ScriptEvent& event, CEventSource& events);

// Parses the whole script; on the first bad line returns false with
// "NAME:LINE: what is wrong: the line" in error.
bool ParseInputScript(std::string_view text, std::string_view name, std::vector<ScriptEvent>& out, std::string& error);
bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error);

// The virtual key of a key name of the script ("Enter", "PageUp", "F5", "S"…), 0 if unknown.
WPARAM KeyFromName(std::string_view name);

// A screenshot request of the command line, "FRAME:PATH" (frames count from 1); false with
// the reason in error when it is not one.
bool ParseShotArgument(std::string_view argument, ShotRequest& out, std::string& error);
