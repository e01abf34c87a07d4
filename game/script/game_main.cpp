#include "game/script/game_main.h"

#include "game/script/state/option_file.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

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
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      m_pointer.x = PointParamX(lParam);
      m_pointer.y = PointParamY(lParam);
      m_pointer.moved = true;
      if (message != WM_MOUSEMOVE) m_pointer.held = message == WM_LBUTTONDOWN;
      break;
    case WM_KEYDOWN:
      // Up and left step back through the choices, down and right on.
      if (wParam == VK_UP || wParam == VK_LEFT) --m_pointer.steps;
      if (wParam == VK_DOWN || wParam == VK_RIGHT) ++m_pointer.steps;
      break;
    default:
      break;
  }
  if (message == WM_LBUTTONDOWN) m_interpreter.PressButton();
  return CGameTask::OnMessage(window, message, wParam, lParam);
}

void CGameMain::Update() {
  if (m_beforeUpdate && m_beforeUpdate()) return;
  // A released button or Enter is the decide action until the input table takes over.
  if (advanceRequested || m_answerClickWaits) {
    advanceRequested = advanceRequested2 = 0;
    m_interpreter.SetInput(CScriptInterpreter::kInputAdvance);
  }
  if (m_answerClickWaits && (m_interpreter.choicesActive || m_interpreter.maskChoiceActive))
    m_interpreter.families().choice->AnswerItself(m_interpreter, m_chooseSlot);
  m_interpreter.Update();
  // Moves and key presses count for the frame they arrived in.
  m_pointer.moved = false;
  m_pointer.steps = 0;
}

void CGameMain::Log(const std::string& line) { m_interpreter.ErrorLog(line); }

void CGameMain::StartGame(const std::string& scriptFile, const std::string& saveFile) {
  StartTask();
  m_gameInProgress = true;
  m_backlog.Clear();
  if (m_files.setUpWindows) m_files.setUpWindows();
  if (m_files.startGame) m_files.startGame();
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
    // A new game has no last choice. A load keeps the file: it may be the very save being
    // loaded, and the load deletes it itself once it has succeeded.
    if (!m_files.lastChoiceSave.empty()) {
      std::error_code ec;
      std::filesystem::remove(m_files.lastChoiceSave, ec);
    }
  }
  m_interpreter.SetSkipMode(0);
  m_interpreter.SetAutoMode(0);
  if (s.variables) s.variables->SetNumber("g_scene_mode", 0);
  m_interpreter.ClearTimeWait();
}

void CGameMain::EndGame() {
  CScriptServices& s = m_interpreter.services();
  std::string error;
  if (s.record && !m_files.kidokuFile.empty() && !s.record->Write(m_files.kidokuFile, &error)) Log(error);
  End();
  m_gameInProgress = false;
  // The game's sounds and effects go first: the screen opened next starts fades of its own,
  // which the game's end must not cancel.
  if (m_files.freeSounds) m_files.freeSounds();
  if (m_files.endGame) m_files.endGame();
  if (m_files.openOriginScreen) m_files.openOriginScreen(m_interpreter.gameOrigin);
  if (!m_files.optionFile.empty() && s.variables && s.options && s.seen &&
      !option_file::Write(m_files.optionFile, *s.variables, *s.options, *s.seen, &error))
    Log(error);
  if (m_files.hideWindows) m_files.hideWindows();
}
