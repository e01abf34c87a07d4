/*
 * Runs a placeholder task that traces each Open and, when endAtOnce is set, ends itself on its
 * first update.
 */
#include "game/stub_tasks.h"

#include "engine/task/task_list.h"
#include "platform/sjis.h"

namespace {
// Display names of stand-ins: the class name and 【未実装】 ("not built").
std::string StubTaskName(const std::string& className) { return className + SJ("::【未実装】"); }
}  // namespace

// The base is built before the members, so it reads className before the string is moved from.
CStubScreen::CStubScreen(ITaskHost& host, CTraceLog& trace, std::string className, std::string what, bool endAtOnce)
    : CGameTask(host, StubTaskName(className), className),
      m_trace(trace),
      m_className(std::move(className)),
      m_what(std::move(what)),
      m_endAtOnce(endAtOnce) {
  SetPhaseHandler(kUpdatePhase, &CStubScreen::Update);
}

int CStubScreen::Open(std::string_view mode) {
  // Counts every call, whatever Start returns.
  ++m_opened;
  std::string line = m_className + ": " + m_what + " is not built yet";
  if (!mode.empty()) line += " (" + std::string(mode) + ")";
  m_trace.Line("stub", line);
  return Start();
}

void CStubScreen::Update() {
  if (m_endAtOnce) End();
}
