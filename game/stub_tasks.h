#pragma once
// Stand-ins for the parts of the game that are not built yet: the system screens. Each does
// nothing but say in the trace that it is a stand-in, so a run never passes one off as a
// working screen.
#include <functional>
#include <string>
#include <string_view>

#include "engine/log/trace_log.h"
#include "engine/task/game_task.h"

// A screen task that does nothing. The title stays until it is ended; the others end at their
// first update, so the game behind them goes on.
class CStubScreen : public CGameTask {
 public:
  // className: "CTitle"; what: what the screen would be, for the trace.
  CStubScreen(ITaskHost& host, CTraceLog& trace, std::string className, std::string what, bool endAtOnce);

  // Starts the task (if it is not running) and writes the stub line.
  int Open(std::string_view mode = {});
  // Runs at every Open (the title paints its test card).
  void SetOnOpen(std::function<void()> hook) { m_onOpen = std::move(hook); }
  // The title's one choice: what the decide action does while the stand-in is showing. It runs
  // at the screen's next update, as a real screen acts on a click in its update.
  void SetOnDecide(std::function<void()> hook) { m_onDecide = std::move(hook); }
  // The decide action reached the screen; false when the screen is not showing or takes none.
  bool Decide();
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
  bool m_decided = false;
  std::function<void()> m_onOpen;
  std::function<void()> m_onDecide;
};
