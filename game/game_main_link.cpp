#include "game/game_main_link.h"

#include <utility>

#include "engine/log/game_error_log.h"
#include "platform/sjis.h"

CScriptRunParts CGameMainLink::WithHooks(CScriptRunParts parts, CGameMainLink& link) {
  parts.errorLog = [&link](std::string_view line) { link.Log(line); };
  parts.trace = [&link](std::string_view line) {
    link.m_trace.LineSjis("script", line);  // script text is Shift-JIS
    if (link.m_scriptEcho) link.m_scriptEcho(line);
  };
  parts.openOriginScreen = [&link](int origin) {
    if (link.m_openOrigin) link.m_openOrigin(origin);
  };
  return parts;
}

CGameMainLink::CGameMainLink(CTraceLog& trace, CGameErrorLog& errorLog, CScriptRunParts parts)
    : m_trace(trace), m_errorLog(errorLog), m_run(WithHooks(std::move(parts), *this)) {}

CGameMainLink::~CGameMainLink() = default;

void CGameMainLink::Prepare() {
  m_prepared = true;
  m_run.Load();
}

void CGameMainLink::Start() { m_run.gameMain().StartTask(); }

void CGameMainLink::StartNewGame(const std::string& scriptFile) {
  m_run.interpreter().gameOrigin = 0;
  m_run.gameMain().StartGame(scriptFile);
}

bool CGameMainLink::IsRunning() const {
  const CGameMain& task = m_run.gameMain();
  return task.list() != nullptr && !task.removeRequested;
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

void CGameMainLink::SaveOptions() {
  if (!m_prepared) return;  // nothing was read: writing would only put defaults over the player's files
  m_run.SaveState();
  m_trace.Line("saved", "sys/option.dat sys/kidoku.dat");
}

void CGameMainLink::Finish() {
  if (IsRunning()) m_run.gameMain().End();
}

void CGameMainLink::Stub(std::string_view what) {
  m_trace.Line("stub", "CGameMain: " + std::string(what) + " is not built yet");
}

void CGameMainLink::Log(std::string_view line) { m_errorLog.Log(line); }
