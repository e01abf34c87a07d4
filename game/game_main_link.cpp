#include "game/game_main_link.h"

#include <filesystem>
#include <utility>

#include "engine/log/game_error_log.h"
#include "game/screens/yes_no_manager.h"
#include "game/script/images/game_images.h"
#include "game/script/sound/sound_commands.h"
#include "platform/sjis.h"

CScriptRunParts CGameMainLink::WithHooks(CScriptRunParts parts, CGameMainLink& link) {
  parts.errorLog = [&link](std::string_view line) { link.Log(line); };
  parts.trace = [&link](std::string_view line) {
    link.m_trace.LineSjis("script", line);  // script text is Shift-JIS
    if (link.m_scriptEcho) link.m_scriptEcho(line);
  };
  parts.event = [&link](std::string_view word, std::string_view details) { link.m_trace.LineSjis(word, details); };
  // The automatic save at a choice: "save_sel.sav", which the previous-choice action loads.
  parts.saveLastChoice = [&link] { link.SaveGame("save_sel.sav"); };
  parts.openOriginScreen = [&link](int origin) {
    if (link.m_openOrigin) link.m_openOrigin(origin);
  };
  return parts;
}

CGameMainLink::CGameMainLink(CTraceLog& trace, CGameErrorLog& errorLog, CScriptRunParts parts)
    : m_trace(trace), m_errorLog(errorLog), m_run(WithHooks(std::move(parts), *this)) {
  m_run.gameMain().SetBeforeUpdate([this] { return AnsweredQuestions(); });
}

void CGameMainLink::ReturnToTitle() {
  if (!IsRunning() || !GameUnderway() || !m_yesNo || m_yesNo->IsRunning()) return;
  if (m_run.images().scene().sceneAnimating) return;  // the question waits for a still scene
  StopAutoAndSkip();
  if (m_yesNo->Ask(CYesNoManager::kTitleReturn)) m_titleReturnAsked = true;
}

void CGameMainLink::AskTitleReturnFromScreen() {
  if (!GameUnderway() || !m_yesNo || m_yesNo->IsRunning()) return;
  StopAutoAndSkip();
  if (m_yesNo->Ask(CYesNoManager::kTitleReturn)) m_titleReturnAsked = true;
}

bool CGameMainLink::CompleteTitleReturn() {
  if (!m_titleReturnAsked || !m_yesNo || m_yesNo->IsRunning()) return false;
  m_titleReturnAsked = false;
  const int answer = m_yesNo->Answer();
  m_yesNo->ClearAnswer();
  if (answer != CYesNoManager::kYes) return false;
  m_trace.Line("dialog", "title return: the game ends");
  m_run.gameMain().EndGame();
  return true;
}

bool CGameMainLink::AnsweredQuestions() {
  if (!m_yesNo) return false;
  // The dialog dims and covers the whole screen every frame: the game screen is drawn anew
  // under it each frame, and once more after it has gone, or its last frame would stay.
  const bool open = m_yesNo->IsRunning();
  if (open || m_dialogShown) m_run.images().scene().Invalidate();
  m_dialogShown = open;
  if (open) {
    // The dialog's clicks are its own: the game main hears them first (it listens from
    // start-up) but must not take the click that answers a question for an advance.
    CGameMain& task = m_run.gameMain();
    task.advanceRequested = task.advanceRequested2 = 0;
  }
  if (!m_titleReturnAsked && !m_quickSaveAsked) return false;
  if (m_yesNo->IsRunning()) return true;  // the script waits for the answer
  const int answer = m_yesNo->Answer();
  m_yesNo->ClearAnswer();
  if (m_titleReturnAsked) {
    m_titleReturnAsked = false;
    if (answer != CYesNoManager::kYes) return false;
    m_trace.Line("dialog", "title return: the game ends");
    m_run.gameMain().EndGame();
    return true;
  }
  m_quickSaveAsked = false;
  if (answer == CYesNoManager::kYes && m_run.interpreter().gameOrigin == 0) SaveGame("saveq.sav");
  return false;
}

CGameMainLink::~CGameMainLink() = default;

void CGameMainLink::Prepare() {
  m_prepared = true;
  m_run.Load();
}

void CGameMainLink::Start() { m_run.gameMain().StartTask(); }

int CGameMainLink::StartGame(const std::string& scriptFile, const std::string& saveFile) {
  if (!saveFile.empty()) return LoadGame(saveFile);  // game origin 0 too; the save names its script
  m_run.interpreter().gameOrigin = 0;
  m_run.gameMain().StartGame(scriptFile);
  return 1;
}

void CGameMainLink::StartSceneReplay(const std::string& scriptFile) {
  m_run.gameMain().StartGame(scriptFile);
  m_run.interpreter().gameOrigin = 5;
}

bool CGameMainLink::IsRunning() const {
  const CGameMain& task = m_run.gameMain();
  return task.list() != nullptr && !task.removeRequested;
}

bool CGameMainLink::InputBlocked() const {
  const CScriptInterpreter& in = m_run.gameMain().interpreter();
  return in.choicesActive || in.maskChoiceActive;
}

bool CGameMainLink::GameUnderway() { return m_run.gameMain().gameInProgress() && !m_run.interpreter().ended(); }

void CGameMainLink::Decide() {
  CScriptInterpreter& in = m_run.interpreter();
  if (in.windowsHidden) {
    in.windowsHidden = 0;  // the first click shows the hidden windows again
    return;
  }
  in.SetInput(CScriptInterpreter::kInputAdvance);
}

void CGameMainLink::StopAutoAndSkip() {
  m_run.interpreter().SetSkipMode(0);
  m_run.interpreter().SetAutoMode(0);
}

void CGameMainLink::SetSkipHeld(int on) { m_run.interpreter().SetSkipMode(on ? 1 : 0); }

void CGameMainLink::ToggleAuto() { m_run.interpreter().SetAutoMode(options()[COptionBlock::kAuto] ? 0 : 1); }

void CGameMainLink::ToggleSkip() { m_run.interpreter().SetSkipMode(options()[COptionBlock::kSkip] ? 0 : 1); }

void CGameMainLink::HideMessageWindow() {
  StopAutoAndSkip();
  CScriptInterpreter& in = m_run.interpreter();
  in.windowsHidden = in.windowsHidden ? 0 : 1;
}

void CGameMainLink::PlaySystemSound(std::string_view nameSjis) {
  if (m_playSystemSound) m_playSystemSound(nameSjis);
}

int CGameMainLink::SaveGame(const std::string& name) {
  std::string error;
  if (!m_run.SaveGame(name, &error)) {
    m_trace.Line("save", "refused " + name + ": " + error);
    return 0;
  }
  m_trace.LineSjis("save", "saved " + name + " at " + m_run.interpreter().script().fileName + ":" +
                               std::to_string(m_run.interpreter().position()));
  return 1;
}

int CGameMainLink::LoadGame(const std::string& name) {
  std::string error;
  if (!m_run.LoadGame(name, &error)) {
    m_trace.Line("save", "load refused " + name + ": " + error);
    return 0;
  }
  m_trace.LineSjis("save", "loaded " + name + " at " + m_run.interpreter().script().fileName + ":" +
                               std::to_string(m_run.interpreter().position()));
  return 1;
}

void CGameMainLink::QuickSave() {
  PlaySystemSound(SJ("ok.ogg"));
  if (m_run.interpreter().gameOrigin != 0) return;
  if (!AtSavePoint()) {
    m_trace.Line("save", "refused saveq.sav: the game is not at a click wait or a choice");
    return;
  }
  if (!m_yesNo) {
    SaveGame("saveq.sav");
    return;
  }
  // The question first (over an existing quick save, the overwrite question); the save follows
  // at the game main's next update once it has been answered yes. With the confirmation option
  // off the answer is yes at once.
  if (m_yesNo->IsRunning()) return;
  std::error_code ec;
  const bool exists = std::filesystem::exists(m_run.SaveFile("saveq.sav"), ec);
  if (m_yesNo->Ask(exists ? CYesNoManager::kOverwriteSlot : CYesNoManager::kSaveSlot)) m_quickSaveAsked = true;
}

bool CGameMainLink::AtSavePoint() {
  const CScriptInterpreter& in = m_run.interpreter();
  // A save holds the game at a click wait or a choice, never in the middle of an animation.
  return in.gameOrigin == 0 && !m_run.images().scene().sceneAnimating &&
         (in.waitingForClick() || in.choicesActive || in.maskChoiceActive);
}

void CGameMainLink::QuickLoad() {
  if (m_run.interpreter().gameOrigin != 0) return;
  LoadGame("saveq.sav");  // the run fades into the loaded game
}

void CGameMainLink::BackToPreviousChoice() {
  if (!IsRunning() || !GameUnderway() || m_run.interpreter().gameOrigin != 0) return;
  LoadGame("save_sel.sav");
}

void CGameMainLink::SaveOptions() {
  if (!m_prepared) return;  // nothing was read: writing would only put defaults over the player's files
  m_run.SaveState();
  m_trace.Line("saved", "sys/option.dat sys/kidoku.dat");
}

void CGameMainLink::WriteOptions() {
  if (!m_prepared) return;
  m_run.WriteOptions();
  m_trace.Line("saved", "sys/option.dat");
}

void CGameMainLink::Finish() {
  if (IsRunning()) m_run.gameMain().End();
}

void CGameMainLink::Log(std::string_view line) { m_errorLog.Log(line); }
