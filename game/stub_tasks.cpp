#include "game/stub_tasks.h"

#include "engine/task/task_list.h"
#include "platform/sjis.h"

namespace {
// Display names of stand-ins: the class name and 【未実装】 ("not built").
std::string StubTaskName(const std::string& className) { return className + SJ("::【未実装】"); }
}  // namespace

CStubScreen::CStubScreen(ITaskHost& host, CTraceLog& trace, std::string className, std::string what, bool endAtOnce)
    : CGameTask(host, StubTaskName(className), className),
      m_trace(trace),
      m_className(std::move(className)),
      m_what(std::move(what)),
      m_endAtOnce(endAtOnce) {
  SetPhaseHandler(kUpdatePhase, &CStubScreen::Update);
}

int CStubScreen::Open(std::string_view mode) {
  ++m_opened;
  std::string line = m_className + ": " + m_what + " is not built yet";
  if (!mode.empty()) line += " (" + std::string(mode) + ")";
  m_trace.Line("stub", line);
  const int result = Start();
  if (m_onOpen) m_onOpen();
  return result;
}

void CStubScreen::Update() {
  if (m_endAtOnce) End();
}

int CYesNoStub::Open(int kind) {
  m_answer = m_reply;
  m_trace.Line("stub", "CYesNoManager: confirmation " + std::to_string(kind) + " answered " +
                           (m_answer == 1 ? "yes" : "no") + " without a dialog (not built yet)");
  return 1;
}
