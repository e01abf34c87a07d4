#include "game/script/game_main.h"

#include "platform/sjis.h"

CGameMain::CGameMain(ITaskHost& host, CScriptServices services, CCommandFamilies families)
    : CGameTask(host, SJ("CGameMain::【ゲームメイン】"), "CGameMain"),
      m_interpreter(std::move(services), families) {
  SetPhaseHandler(kUpdatePhase, &CGameMain::Update);
}

int CGameMain::StartTask() {
  m_interpreter.SetInput(CScriptInterpreter::kInputNone);
  advanceRequested = advanceRequested2 = 0;
  return Start(kDefaultPriority);
}

LRESULT CGameMain::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) m_interpreter.PressButton();
  return CGameTask::OnMessage(window, message, wParam, lParam);
}

void CGameMain::Update() {
  // A released button or Enter is the decide action until the input table takes over.
  if (advanceRequested) {
    advanceRequested = advanceRequested2 = 0;
    m_interpreter.SetInput(CScriptInterpreter::kInputAdvance);
  }
  m_interpreter.Update();
}
