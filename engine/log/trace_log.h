#pragma once
// The run trace: one line per notable event, "FRAME EVENT details", in UTF-8. Headless runs
// write it for tests and authors to read, so lines are stable and one event each. Off (and
// free) until a file is opened.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

class CTraceLog {
 public:
  CTraceLog() = default;
  ~CTraceLog() { Close(); }
  CTraceLog(const CTraceLog&) = delete;
  CTraceLog& operator=(const CTraceLog&) = delete;

  // Creates (truncates) the file; false with the reason in error.
  bool Open(const std::string& path, std::string* error);
  void Close();
  bool enabled() const { return m_file != nullptr; }

  // Where the frame number of each line comes from (frames presented so far).
  void SetFrameSource(std::function<uint64_t()> source) { m_frame = std::move(source); }

  // One line: event is a fixed word ("task-start"), details UTF-8 text. Line breaks in details
  // become spaces, so one event stays one line.
  void Line(std::string_view event, std::string_view details = {});
  // The same with Shift-JIS details (task names, log lines, message texts).
  void LineSjis(std::string_view event, std::string_view detailsSjis);

 private:
  std::FILE* m_file = nullptr;
  std::function<uint64_t()> m_frame;
};
