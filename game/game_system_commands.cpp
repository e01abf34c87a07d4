#include "game/game_system_commands.h"

#include <string>

#include "game/script/script_interpreter.h"

int CGameSystemCommands::Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) {
  // SaveRun, TarotAdd, TarotDel, TarotRun: their screens do not exist yet.
  interpreter.Trace("not built yet: " + std::string(command.name));
  return 0;
}

void CGameSystemCommands::EndGame(CScriptInterpreter& interpreter) {
  interpreter.Trace("game end: back to " + std::string(interpreter.gameOrigin == 5 ? "the extras gallery" : "the title"));
  if (m_endGame) m_endGame();
}
