/*
 * Writes each input action as a script line stamped with the current frame count, flushing after
 * every line. Until Open has succeeded, Record and Comment return without writing.
 */
#include "platform/input_recorder.h"

#include <cstdio>

#include "platform/headless/input_script.h"

bool CInputRecorder::Open(const std::string& path, std::string_view header, std::function<uint64_t()> frames,
                          std::string& error) {
  m_out.open(path, std::ios::binary | std::ios::trunc);
  if (!m_out) {
    error = "--record '" + path + "': cannot be written";
    return false;
  }
  m_frames = std::move(frames);
  size_t pos = 0;
  while (pos < header.size()) {
    // Without a last newline, min turns npos into the header's size. "a\nb" gives two comment
    // lines, and a newline at the end adds no empty one.
    const size_t end = std::min(header.find('\n', pos), header.size());
    Comment(header.substr(pos, end - pos));
    pos = end + 1;
  }
  return true;
}

void CInputRecorder::Comment(std::string_view text) {
  if (!m_out.is_open()) return;
  m_out << "# " << text << '\n';
  m_out.flush();
}

void CInputRecorder::Record(const InputAction& action) {
  if (!m_out.is_open()) return;
  // Without a frame counter the line is stamped 0.
  const std::string line = FormatInputLine(m_frames ? m_frames() : 0, action);
  if (line.empty()) {  // a key the script has no name for: said, so the gap is seen
    char vk[16];
    std::snprintf(vk, sizeof vk, "0x%02X", static_cast<unsigned>(action.key));
    Comment(std::to_string(m_frames ? m_frames() : 0) + ": key " + vk + " has no name in the input script; left out");
    return;
  }
  m_out << line << '\n';
  m_out.flush();
}
