#pragma once
// The input script of headless runs: timed input events, one per line (docs/headless.md).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_source.h"
#include "platform/input_action.h"
#include "platform/window.h"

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
// The script's name of a virtual key ("Enter", "F5", "S"), empty when it has none.
std::string KeyName(WPARAM key);

// The action as an input-script line due at the frame ("120 key down Enter"), without a line
// end; parsed back, it gives the same action. Empty for a key that has no name.
std::string FormatInputLine(uint64_t frame, const InputAction& action);

// A screenshot request of the command line, "FRAME:PATH" (frames count from 1); false with
// the reason in error when it is not one.
bool ParseShotArgument(std::string_view argument, ShotRequest& out, std::string& error);
