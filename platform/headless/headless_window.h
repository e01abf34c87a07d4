#pragma once
// The window of headless runs: no display. Input comes from the input script, each Present
// is one frame, and the frames listed as shots are written as PNG. The presented picture is
// kept like a real screen keeps it: only the changed rectangle of each frame is copied, so a
// shot shows exactly what a player would see, stale parts included.
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/input_script.h"
#include "platform/message_queue.h"
#include "platform/window.h"

class CHeadlessWindow final : public IPlatformWindow {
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
  bool SetFullScreen(bool on) override {
    m_fullScreen = on;
    return true;
  }
  bool IsFullScreen() const override { return m_fullScreen; }
  void DesktopSize(int& width, int& height) const override { width = m_desktopW, height = m_desktopH; }
  void SetDesktopSize(int width, int height) { m_desktopW = width, m_desktopH = height; }
  void SetScaleOptions(const ScaleOptions&) override {}

  bool Present(const PixelView& frame, const Rect& changed) override;
  uint64_t frameCount() const override { return m_frames; }

  bool PollMessage(PlatformMessage& out) override;
  bool PeekMessage(PlatformMessage& out) override;
  size_t RemoveMessages(std::initializer_list<UINT> kinds, UINT keepFirstOf = 0) override;
  void PostMessage(const PlatformMessage& message) override { m_queue.Push(message); }

  void SetCursorVisible(bool visible) override { m_cursorVisible = visible; }
  void CaptureMouse(bool on) override { m_captured = on; }
  void StopTextInput() override { m_textInput = false; }
  bool SetClipboardText(std::string_view textSjis) override {
    m_clipboard = textSjis;
    return true;
  }
  void SetControllerAction(ControllerButton, ControllerAction) override {}

  // What a test or the runner can look at.
  PixelView screen() const;  // 8888; empty before the first frame
  const std::string& title() const { return m_title; }
  const std::string& clipboard() const { return m_clipboard; }
  bool visible() const { return m_visible; }
  bool minimised() const { return m_minimised; }
  bool captured() const { return m_captured; }
  bool cursorVisible() const { return m_cursorVisible; }
  bool textInput() const { return m_textInput; }
  // Events of the script not yet queued.
  size_t pendingEvents() const { return m_frameEvents.size() + m_timeEvents.size(); }

 private:
  void Pump();

  IClock& m_clock;
  std::deque<ScriptEvent> m_frameEvents;  // each in order of its time, file order for ties
  std::deque<ScriptEvent> m_timeEvents;
  std::vector<ShotRequest> m_shots;  // by frame
  bool m_catchSignals;
  bool m_signalsInstalled = false;
  CMessageQueue m_queue;
  std::string m_error;
  std::string m_title;
  std::string m_clipboard;
  bool m_created = false, m_visible = false, m_minimised = false, m_fullScreen = false;
  bool m_captured = false, m_cursorVisible = true, m_textInput = true;
  bool m_quitSignalSeen = false;
  uint64_t m_frames = 0;
  std::vector<uint8_t> m_screen;  // B,G,R,x rows of m_width pixels
  int m_width = 0, m_height = 0;
  int m_desktopW = 1920, m_desktopH = 1080;  // a common desktop; tests set others
};
