#include "game/script/game_main.h"

#include "game/script/state/option_file.h"
#include "platform/sjis.h"

CGameMain::CGameMain(ITaskHost& host, CScriptServices services, CCommandFamilies families, CGameMainFiles files)
    : CGameTask(host, SJ("CGameMain::【ゲームメイン】"), "CGameMain"),
      m_interpreter(std::move(services), families),
      m_files(std::move(files)) {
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
  if (advanceRequested || m_answerClickWaits) {
    advanceRequested = advanceRequested2 = 0;
    m_interpreter.SetInput(CScriptInterpreter::kInputAdvance);
  }
  m_interpreter.Update();
}

void CGameMain::Log(const std::string& line) { m_interpreter.ErrorLog(line); }

void CGameMain::StartGame(const std::string& scriptFile, const std::string& saveFile) {
  StartTask();
  m_gameInProgress = true;
  m_backlogVoices.Clear();
  if (m_files.setUpWindows) m_files.setUpWindows();
  if (m_files.setUpSounds) m_files.setUpSounds();
  m_interpreter.Start(scriptFile);
  CScriptServices& s = m_interpreter.services();
  if (!saveFile.empty()) {
    if (!m_files.restoreSave || !m_files.restoreSave(saveFile)) Log("save data not restored: " + saveFile);
  } else {
    if (m_files.reloadVariables) m_files.reloadVariables();
    if (!m_files.optionFile.empty() && s.variables && s.options && s.seen) {
      std::string error;
      if (!option_file::Read(m_files.optionFile, *s.variables, *s.options, *s.seen, &error)) Log(error);
    }
  }
  m_interpreter.SetSkipMode(0);
  m_interpreter.SetAutoMode(0);
  if (s.variables) s.variables->SetNumber("g_scene_mode", 0);
  m_interpreter.ClearTimeWait();
  if (!m_files.lastChoiceSave.empty()) {
    std::error_code ec;
    std::filesystem::remove(m_files.lastChoiceSave, ec);
  }
}

void CGameMain::EndGame() {
  CScriptServices& s = m_interpreter.services();
  std::string error;
  if (s.record && !m_files.kidokuFile.empty() && !s.record->Write(m_files.kidokuFile, &error)) Log(error);
  End();
  m_gameInProgress = false;
  if (m_files.openOriginScreen) m_files.openOriginScreen(m_interpreter.gameOrigin);
  if (!m_files.optionFile.empty() && s.variables && s.options && s.seen &&
      !option_file::Write(m_files.optionFile, *s.variables, *s.options, *s.seen, &error))
    Log(error);
  if (m_files.hideWindows) m_files.hideWindows();
  if (m_files.freeSounds) m_files.freeSounds();
}
