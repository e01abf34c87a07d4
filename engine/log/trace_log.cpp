/*
 * Writes trace events to a file, one line each. Open has to succeed first: while no file is open,
 * Line and LineSjis return at once. LineSjis only converts its details to UTF-8 and leaves the
 * writing to Line.
 */
#include "engine/log/trace_log.h"

#include <cerrno>
#include <cstring>

#include "platform/sjis.h"

bool CTraceLog::Open(const std::string& path, std::string* error) {
  // An earlier trace ends here even if the new file cannot be opened; tracing is then off.
  Close();
  m_file = std::fopen(path.c_str(), "w");
  if (!m_file) {
    if (error) *error = "cannot write the trace file '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

void CTraceLog::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

void CTraceLog::Line(std::string_view event, std::string_view details) {
  if (!m_file) return;
  // Without a frame source the line carries frame 0.
  std::string line = std::to_string(m_frame ? m_frame() : 0);
  line += ' ';
  line += event;
  if (!details.empty()) {
    line += ' ';
    for (char c : details) line += (c == '\n' || c == '\r') ? ' ' : c;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), m_file);
  // Flushed at once: a run that dies still leaves what happened up to then.
  std::fflush(m_file);
}

void CTraceLog::LineSjis(std::string_view event, std::string_view detailsSjis) {
  if (!m_file) return;
  Line(event, sjis::ToUtf8(detailsSjis));
}
