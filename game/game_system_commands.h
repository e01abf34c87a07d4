#pragma once
// The system commands' family as far as the game can carry it now: the end of a game
// (`TitleReturn`) goes through the game main's end, back to the screen the game came from.
// The save screen and the tarot choice are not built yet: their commands say so in the trace
// and the script goes on.
#include <functional>

#include "game/script/command_families.h"

class CGameSystemCommands final : public ISystemCommands {
 public:
  // endGame: the game main's EndGame (the read-text record, the screen of origin, option.dat).
  explicit CGameSystemCommands(std::function<void()> endGame) : m_endGame(std::move(endGame)) {}

  int Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) override;
  void EndGame(CScriptInterpreter& interpreter) override;

 private:
  std::function<void()> m_endGame;
};
