#pragma once
// Something whose title bar can show a line: the game window, or a headless stand-in.
#include <string_view>

class IWindowTitle {
 public:
  virtual ~IWindowTitle() = default;
  virtual void SetTitleText(std::string_view textSjis) = 0;
};
