#pragma once
// The image commands as the interpreter's image family: the arguments come from the
// interpreter's command, numbers through its variables, the wait goes to its time wait and
// immediate mode is skip mode or the immediate-effects option.
#include <functional>

#include "game/script/command_families.h"
#include "game/script/images/image_commands.h"

class CImageCommandFamily final : public IImageCommands {
 public:
  // recompose: asks the game screen to compose the static scene again (may be empty).
  explicit CImageCommandFamily(CImageCommands& commands, std::function<void()> recompose = {})
      : m_commands(commands), m_recompose(std::move(recompose)) {}

  int Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) override;

 private:
  CImageCommands& m_commands;
  std::function<void()> m_recompose;
};
