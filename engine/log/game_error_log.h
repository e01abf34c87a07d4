#pragma once
// The game error log: what went wrong with the game's data. Each report becomes a
// time-stamped line in "GameErrorLog.txt" and is shown in the window's title bar.
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "platform/message_box.h"
#include "platform/window_title.h"

class CGameErrorLog {
 public:
  static constexpr size_t kMaxLine = 259;  // bytes of a line before its line end

  using LocalTimeSource = std::function<std::tm()>;

  CGameErrorLog();

  // quiet 1: no message boxes. window: where the last line is shown (may be null).
  void Init(int quiet, IWindowTitle* window, std::string path);

  // "message [detail]".
  void Report(std::string_view message, std::string_view detail, int append = 1);
  // Writes one line: time stamp, text (cut at a character boundary), one line end.
  void Log(std::string_view text, int append = 1);

  // Where message boxes go (before Init, or when not quiet). Not owned.
  void SetMessageBox(IMessageBox* box) { m_messageBox = box; }
  void SetTimeSource(LocalTimeSource source) { m_localTime = std::move(source); }

  int initialised() const { return m_initialised; }
  const std::string& path() const { return m_path; }
  const std::string& lastLine() const { return m_lastLine; }

 private:
  std::string BuildLine(std::string_view text) const;

  int m_initialised = 0;
  int m_quiet = 0;
  IWindowTitle* m_window = nullptr;
  std::string m_path;
  std::string m_lastLine;
  IMessageBox* m_messageBox = nullptr;
  CHeadlessMessageBox m_fallbackBox;
  LocalTimeSource m_localTime;
};
