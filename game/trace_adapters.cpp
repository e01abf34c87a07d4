/*
 * Each call writes its text to the trace first, then forwards it unchanged to the wrapped object,
 * whose answer Show returns.
 */
#include "game/trace_adapters.h"

#include <string>

int CTracingMessageBox::Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) {
  m_trace.LineSjis("message-box", std::string(captionSjis) + ": " + std::string(textSjis));
  return m_box.Show(captionSjis, textSjis, flags);
}

void CTracingTitle::SetTitleText(std::string_view textSjis) {
  m_trace.LineSjis("error-log", textSjis);
  m_window.SetTitleText(textSjis);
}
