#pragma once
// Stand-ins for the parts of the game that are not built yet: the system screens. Each does
// nothing but say in the trace that it is a stand-in, so a run never passes one off as a
// working screen.
#include <string>
#include <string_view>

#include "engine/log/trace_log.h"
#include "engine/task/game_task.h"

// A screen task that does nothing. With endAtOnce it ends at its first update (telling its
// owner, if it has one), so the game or the title behind it goes on.
class CStubScreen : public CGameTask {
 public:
  // className: "CConfig"; what: what the screen would be, for the trace.
  CStubScreen(ITaskHost& host, CTraceLog& trace, std::string className, std::string what, bool endAtOnce);

  // Starts the task (if it is not running) and writes the stub line.
  int Open(std::string_view mode = {});
  // Ends it without telling its owner (the game it stood over has ended).
  void CloseNow() {
    SetOwner(nullptr);
    if (IsRunning()) End();
  }
  // In the task list and not on its way out.
  bool IsRunning() const { return list() != nullptr && !removeRequested; }
  const std::string& className() const { return m_className; }
  int opened() const { return m_opened; }

  LRESULT OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }

 private:
  void Update();

  CTraceLog& m_trace;
  std::string m_className;
  std::string m_what;
  bool m_endAtOnce;
  int m_opened = 0;
};
