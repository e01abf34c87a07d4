/*
 * Turns key messages into edits of a Shift-JIS string with a byte cursor. Open loads the text,
 * then each message goes to Key, whose result says whether the key was used and when the edit
 * ended. Ending only clears the open flag, so text() still gives the content afterwards. Moves and
 * removals measure characters with CharAt and CharBefore, which keeps the cursor off the middle of
 * a double-byte one.
 */
#include "game/debug/edit_field.h"

#include "platform/sjis.h"

void CEditField::Open(std::string labelSjis, std::string textSjis, bool digitsOnly) {
  m_open = true;
  m_digitsOnly = digitsOnly;
  m_label = std::move(labelSjis);
  m_text = std::move(textSjis);
  m_cursor = m_text.size();
}

// Gives 0 at the end, which makes Delete and Right do nothing there. A lead byte with nothing
// after it counts as 1, so no step passes the end.
size_t CEditField::CharAt(size_t at) const {
  if (at >= m_text.size()) return 0;
  return sjis::IsLeadByte(m_text[at]) && at + 1 < m_text.size() ? 2 : 1;
}

size_t CEditField::CharBefore(size_t at) const {
  // Walk from the start: a trail byte can look like a lead byte, so only the start is sure.
  size_t start = 0;
  // With bytes 83 5C 41, at = 3 gives 2 and at = 2 gives 0; at = 0 skips the loop and gives 0.
  for (size_t i = 0; i < at;) {
    start = i;
    i += CharAt(i);
  }
  return start;
}

CEditField::Result CEditField::Key(UINT message, WPARAM key) {
  if (!m_open) return kIgnored;
  if (key == VK_SHIFT) {
    m_shift = message == WM_KEYDOWN;
    return kTaken;
  }
  if (message != WM_KEYDOWN) {
    // The releases of the keys the field takes are its own too.
    const bool typed = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == VK_SPACE;
    return typed || key == VK_BACK || key == VK_DELETE || key == VK_LEFT || key == VK_RIGHT || key == VK_HOME ||
                   key == VK_END || key == VK_RETURN || key == VK_ESCAPE
               ? kTaken
               : kIgnored;
  }
  // Letter key codes equal the capital letters, so without Shift 'A' (65) becomes 'a' (97).
  char typed = 0;
  if (key >= '0' && key <= '9')
    typed = static_cast<char>(key);
  else if (key >= 'A' && key <= 'Z')
    typed = static_cast<char>(m_shift ? key : key - 'A' + 'a');
  else if (key == VK_SPACE)
    typed = ' ';
  // A field of digits takes the other typing keys too, and types nothing for them.
  if (typed && m_digitsOnly && (typed < '0' || typed > '9')) return kTaken;
  if (typed) {
    m_text.insert(m_cursor, 1, typed);
    ++m_cursor;
    return kTaken;
  }
  switch (key) {
    case VK_BACK:
      if (m_cursor > 0) {
        const size_t from = CharBefore(m_cursor);
        m_text.erase(from, m_cursor - from);
        m_cursor = from;
      }
      return kTaken;
    case VK_DELETE:
      m_text.erase(m_cursor, CharAt(m_cursor));
      return kTaken;
    case VK_LEFT:
      m_cursor = CharBefore(m_cursor);
      return kTaken;
    case VK_RIGHT:
      m_cursor += CharAt(m_cursor);
      return kTaken;
    case VK_HOME:
      m_cursor = 0;
      return kTaken;
    case VK_END:
      m_cursor = m_text.size();
      return kTaken;
    case VK_RETURN:
      m_open = false;
      return kDone;
    case VK_ESCAPE:
      m_open = false;
      return kCancelled;
    default:
      return kIgnored;
  }
}

std::string CEditField::Line() const {
  return m_label + " " + m_text.substr(0, m_cursor) + "|" + m_text.substr(m_cursor);
}
