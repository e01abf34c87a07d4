/*
 * Records each headless message box, echoes it to stderr when wanted and answers at once.
 */
#include "platform/message_box.h"

#include <cstdio>

#include "platform/sjis.h"

int CHeadlessMessageBox::Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) {
  m_shown.push_back({std::string(captionSjis), std::string(textSjis), flags});
  if (m_echo) {
    std::fprintf(stderr, "%s: %s\n", sjis::ToUtf8(captionSjis).c_str(), sjis::ToUtf8(textSjis).c_str());
  }
  if (m_reply != 0) return m_reply;
  // Masks off the icon bits: 0x24 leaves 0x4, MB_YESNO.
  switch (flags & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}
