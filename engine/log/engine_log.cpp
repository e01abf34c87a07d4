/*
 * Formats messages, remembers the latest and, once enabled, appends it time-stamped to a file;
 * Printf and WriteNumber both end in Write.
 */
#include "engine/log/engine_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/clock.h"

void CEngineLog::Printf(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) buffer[0] = '\0';
  Write(buffer);
}

void CEngineLog::WriteNumber(int n) { Printf("%d", n); }

void CEngineLog::Write(std::string_view text) {
  // Stored before the enabled check, so LastMessage is current even with file output off or when
  // the file cannot be opened.
  m_lastMessage.assign(text);
  if (m_enabled != 1) return;
  std::FILE* f = std::fopen(m_fileName.c_str(), "a");
  if (!f) return;
  const std::tm local = m_clock ? m_clock->LocalTime() : SystemLocalTime();
  char date[16], time[16];
  std::strftime(date, sizeof date, "%m/%d/%y", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  std::fprintf(f, "%s %s : %s\n", date, time, m_lastMessage.c_str());
  std::fclose(f);
}

CEngineLog& EngineLog() {
  static CEngineLog log;
  return log;
}
