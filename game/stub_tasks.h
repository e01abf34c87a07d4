#pragma once
// Stand-ins for the parts of the game that are not built yet: the game main, the system
// screens and the yes/no dialogs. Each does nothing but say in the trace that it is a stand-in,
// so a run never passes one off as a working screen.
#include <functional>
#include <string>
#include <string_view>

#include "engine/log/trace_log.h"
#include "engine/task/game_task.h"
#include "game/game_main_control.h"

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

class CGameMainStub final : public CGameTask, public IGameMainControl {
 public:
  CGameMainStub(ITaskHost& host, CTraceLog& trace);

  LRESULT OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }

  void Start() override;
  bool IsRunning() const override;
  void Decide() override { Note("decide"); }
  void Cancel() override { Note("cancel"); }
  void StopAutoAndSkip() override { Note("stop auto and skip"); }
  void SetSkipHeld(int on) override { Note(on ? "skip on (held)" : "skip off (released)"); }
  void ToggleAuto() override { Note("toggle auto"); }
  void ToggleSkip() override { Note("toggle skip"); }
  void HideMessageWindow() override { Note("hide message window"); }
  void QuickSave() override { Note("quick save"); }
  void QuickLoad() override { Note("quick load"); }
  void ReturnToTitle() override { Note("return to title"); }
  void BackToPreviousChoice() override { Note("back to previous choice"); }
  void ReplayVoice() override { Note("replay voice"); }
  void PlaySystemSound(std::string_view nameSjis) override;
  void SetDeactivated() override { Note("deactivated"); }
  bool WheelEnabled() const override { return false; }
  bool InputBlocked() const override { return false; }
  void SaveOptions() override { Note("option.dat and kidoku.dat not written (no game state yet)"); }
  void Finish() override { Note("finish"); }
  void ReleaseResources() override { Note("release resources"); }

 private:
  void Note(std::string_view what);
  CTraceLog& m_trace;
};
