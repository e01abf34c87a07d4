#pragma once
// CEditField: one line typed on a debug panel with the keys the window gives (letters, digits,
// Space; Shift held for capitals), edited at a cursor: Left and Right, Home and End move it,
// Backspace and Delete remove a character, Enter ends the edit, Esc abandons it. The text is
// Shift-JIS: a double-byte character already in it moves and goes as one. A field of digits
// takes the letters and Space too, and types nothing for them.
#include <string>

#include "platform/window_messages.h"

class CEditField {
 public:
  enum Result { kIgnored, kTaken, kDone, kCancelled };

  // label: what the field asks for; text: where it starts (the cursor at its end).
  void Open(std::string labelSjis, std::string textSjis, bool digitsOnly = false);
  void Close() { m_open = false; }
  bool open() const { return m_open; }
  const std::string& text() const { return m_text; }
  // WM_KEYDOWN and WM_KEYUP while the field is open; kIgnored leaves the key to others.
  Result Key(UINT message, WPARAM key);
  // The label and the text with "|" at the cursor, as the panel shows it.
  std::string Line() const;

 private:
  // Byte length of the character starting at a byte offset, and the start of the one before.
  size_t CharAt(size_t at) const;
  size_t CharBefore(size_t at) const;

  bool m_open = false;
  bool m_digitsOnly = false;
  bool m_shift = false;
  std::string m_label, m_text;
  size_t m_cursor = 0;  // a byte offset at a character boundary
};
