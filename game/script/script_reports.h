#pragma once
// What the interpreter tells the debug viewers as it works: each script text it takes, where it
// runs after jumps, loads and returns, and the JumpR stack after each change. Optional (null:
// nobody listens).
#include <string_view>

struct ReturnStack;

class IScriptReports {
 public:
  virtual ~IScriptReports() = default;
  virtual void ScriptText(std::string_view fileName, std::string_view text) = 0;
  virtual void Position(std::string_view fileName, int position) = 0;
  virtual void JumpStack(const ReturnStack& stack) = 0;
};
