/*
 * Joins two interpreter interfaces in one object: script commands go through Execute, while text,
 * speaker and reveal calls are forwarded directly. Both paths end in the same CMessageWindows, so
 * they act on shared window state and nothing is buffered here.
 */
#pragma once
// The interpreter's message-window family and its current-window hooks, over CMessageWindows.
#include <functional>
#include <string>

#include "game/script/command_families.h"
#include "game/script/message/message_windows.h"

class CWindowCommands final : public IWindowCommands, public IMessageWindow {
 public:
  explicit CWindowCommands(CMessageWindows& windows) : m_windows(windows) {}

  int Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) override;

  bool HasCharacters() override { return m_windows.HasCharacters(); }
  void AppendText(std::string_view text) override {
    // The trace runs before the window changes, and its string is built only when a trace is set.
    if (trace) trace("text \"" + std::string(text) + "\"");
    m_windows.AppendText(text);
  }
  void SetSpeaker(std::string_view name) override {
    if (trace) trace("speaker \"" + std::string(name) + "\"");
    m_windows.SetSpeaker(name);
  }
  void ApplyFontSettings() override { m_windows.ApplyFontSettings(); }
  void StartDisplay(int alreadyRead) override { m_windows.StartDisplay(alreadyRead); }
  void ShowAll() override { m_windows.ShowAll(); }
  bool DisplayComplete() override { return m_windows.DisplayComplete(); }

  CMessageWindows& windows() { return m_windows; }
  // When set, text and speakers are reported as they reach the window.
  std::function<void(std::string_view)> trace;

 private:
  // Not owned: the windows must outlive this object.
  CMessageWindows& m_windows;
};
