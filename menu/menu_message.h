#pragma once
// A message the menu shows the player: caption and text in Shift-JIS, as the message boxes take them.
#include <string>

struct MenuMessage {
  std::string caption;
  std::string text;
  unsigned flags = 0;
};
