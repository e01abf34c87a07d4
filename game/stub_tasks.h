#pragma once
// Stand-ins for the parts of the game that are not built yet: the system screens and the
// yes/no dialogs. Each does nothing but say in the trace that it is a stand-in,
// so a run never passes one off as a working screen.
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
  std::function<void()> m_onOpen;
};

// The yes/no dialogs (quit, return to title). With no dialog to show, a question is answered
// "yes" at once, so the player can still end the game; the trace says so.
class CYesNoStub {
 public:
  explicit CYesNoStub(CTraceLog& trace) : m_trace(trace) {}

  // Opens the confirmation of that kind (0: quit); 1 when it opened.
  int Open(int kind);
  bool IsRunning() const { return false; }
  // The answer of the last dialog: 1 yes, 0 no.
  int Answer() const { return m_answer; }
  // What the stand-in answers (tests try both).
  void SetAnswer(int answer) { m_reply = answer; }

 private:
  CTraceLog& m_trace;
  int m_answer = 0;
  int m_reply = 1;
};
