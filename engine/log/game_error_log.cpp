/*
 * Turns each report into one time-stamped line, remembers it, and sends it to a message box, a
 * window title and a file. Report only joins its two texts and hands over to Log, which has
 * BuildLine make the line before any output. Init supplies the window, path and quiet flag; until
 * it has run, Log shows a message box and writes no file.
 */
#include "engine/log/game_error_log.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/sjis.h"

CGameErrorLog::CGameErrorLog() : m_localTime(SystemLocalTime) {}

void CGameErrorLog::Init(int quiet, IWindowTitle* window, std::string path) {
  m_quiet = quiet;
  m_window = window;
  m_path = std::move(path);
  m_lastLine.clear();
  m_initialised = 1;
}

void CGameErrorLog::Report(std::string_view message, std::string_view detail, int append) {
  std::string text(message);
  text += " [";
  text += detail;
  text += "]";
  Log(text, append);
}

std::string CGameErrorLog::BuildLine(std::string_view text) const {
  std::tm t = m_localTime();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d : ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min);
  std::string line(stamp);
  // A line holds exactly one line end: line breaks inside the text would start false lines.
  for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
  // The limit covers the stamp too: with a four-digit year it takes 19 bytes, which leaves 240 of
  // the 259 for the text.
  line.resize(sjis::CutLength(line, kMaxLine));
  return line;
}

void CGameErrorLog::Log(std::string_view text, int append) {
  const bool quiet = m_initialised ? m_quiet != 0 : false;
  IWindowTitle* window = m_initialised ? m_window : nullptr;
  std::string line = BuildLine(text);
  m_lastLine = line;
  if (!quiet) {
    IMessageBox* box = m_messageBox ? m_messageBox : &m_fallbackBox;
    box->Show("Error", line, MB_OK);
    if (window) window->SetTitleText(line);
  }
  if (m_initialised && !m_path.empty()) {
    // Any append value other than 1 empties the file, so this line becomes its only content.
    if (std::FILE* f = std::fopen(m_path.c_str(), append == 1 ? "ab" : "wb")) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fputc('\n', f);
      std::fclose(f);
    }
  }
  if (window) window->SetTitleText(line);
}
