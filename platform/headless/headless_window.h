#pragma once
// The window of headless runs: no display. Input comes from the input script, fed to the
// event source when each event is due; frames go to the headless presenter (shots as PNG).
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/event_source.h"
#include "platform/headless/headless_presenter.h"
#include "platform/headless/input_script.h"
#include "platform/window.h"

class CHeadlessWindow final : public IPlatformWindow,
                              private IEventFeed,
                              private ICursor,
                              private IInputMethod,
                              private IClipboard {
 public:
  CHeadlessWindow(IClock& clock, std::vector<ScriptEvent> events, std::vector<ShotRequest> shots,
                  bool catchQuitSignals);
  ~CHeadlessWindow() override;

  bool Create(std::string_view titleSjis, int width, int height) override;
  void Destroy() override;
  const std::string& error() const override { return m_error; }
  bool noDisplay() const override { return false; }
  HWND handle() const override { return m_created ? const_cast<CHeadlessWindow*>(this) : nullptr; }
  bool IsHeadless() const override { return true; }

  void SetTitle(std::string_view titleSjis) override { m_title = titleSjis; }
  void Show() override { m_visible = true, m_minimised = false; }
  void Hide() override { m_visible = false; }
  void Minimise() override { m_minimised = true; }
  void Centre() override {}

  CHeadlessPresenter& presenter() override { return m_presenter; }
  const CHeadlessPresenter& presenter() const override { return m_presenter; }
  CEventSource& events() override { return m_events; }
  ICursor& cursor() override { return *this; }
  IInputMethod& inputMethod() override { return *this; }
  IClipboard& clipboard() override { return *this; }

  // What a test or the runner can look at.
  const std::string& title() const { return m_title; }
  const std::string& clipboardText() const { return m_clipboard; }
  bool visible() const { return m_visible; }
  bool minimised() const { return m_minimised; }
  bool captured() const { return m_captured; }
  bool cursorVisible() const { return m_cursorVisible; }
  bool textInput() const { return m_textInput; }
  // Events of the script not yet fed to the event source.
  size_t pendingEvents() const { return m_frameEvents.size() + m_timeEvents.size(); }

 private:
  void Pump(CEventSource& events) override;
  void SetVisible(bool visible) override { m_cursorVisible = visible; }
  void Capture(bool on) override { m_captured = on; }
  void WarpPointer(int x, int y) override { m_events.WarpTo(x, y); }
  void Stop() override { m_textInput = false; }
  bool SetText(std::string_view textSjis) override {
    m_clipboard = textSjis;
    return true;
  }

  IClock& m_clock;
  std::deque<ScriptEvent> m_frameEvents;  // each in order of its time, file order for ties
  std::deque<ScriptEvent> m_timeEvents;
  bool m_catchSignals;
  bool m_signalsInstalled = false;
  CHeadlessPresenter m_presenter;
  CEventSource m_events{this};
  std::string m_error;
  std::string m_title;
  std::string m_clipboard;
  bool m_created = false, m_visible = false, m_minimised = false;
  bool m_captured = false, m_cursorVisible = true, m_textInput = true;
  bool m_quitSignalSeen = false;
};
