#pragma once
// The game-main task: a thin shell that runs the interpreter once per frame in its update
// handler and turns the player's mouse button into the interpreter's input state.
#include "engine/task/game_task.h"
#include "game/script/script_interpreter.h"

class CGameMain final : public CGameTask {
 public:
  CGameMain(ITaskHost& host, CScriptServices services, CCommandFamilies families);

  // Enters the task list at the default priority with the input state cleared.
  int StartTask();
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  CScriptInterpreter& interpreter() { return m_interpreter; }

 private:
  void Update();
  CScriptInterpreter m_interpreter;
};
