#pragma once
// The engine log: technical messages of the engine's classes ("CDraw Initializing",
// "CSoundBuffer::ReadStream m_lpDSB がNULL"). It always keeps the last message; when enabled
// it also appends time-stamped lines to its file.
#include <string>
#include <string_view>

class IClock;

class CEngineLog {
 public:
  CEngineLog() = default;
  virtual ~CEngineLog() = default;

  // Formats with the runtime library's rules into at most 511 bytes. Never pass outside text as
  // the format: use Write, or Printf("%s", text).
  virtual void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void WriteNumber(int n);
  virtual void Write(std::string_view text);
  virtual void SetEnabled(int flag) { m_enabled = flag; }
  virtual std::string LastMessage() const { return m_lastMessage; }

  void SetFileName(std::string name) { m_fileName = std::move(name); }
  // Where the lines' dates come from: the application's clock while it runs (a headless run's
  // dates are then its virtual ones); null for the system's local time.
  void SetClock(const IClock* clock) { m_clock = clock; }
  const std::string& fileName() const { return m_fileName; }

 private:
  int m_enabled = 0;
  std::string m_lastMessage;
  std::string m_fileName = "errorlog.txt";
  const IClock* m_clock = nullptr;
};

// The one engine log of the process.
CEngineLog& EngineLog();
