/*
 * Clears and fills window records as raw memory, which their plain layout allows.
 */
#include "game/script/message/window_record.h"

#include <cstring>

#include "platform/sjis.h"

void CopyBounded(char* field, size_t fieldSize, std::string_view text) {
  // Without this, fieldSize - 1 below would wrap to a huge limit.
  if (fieldSize == 0) return;
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  // Whole characters only; a lead byte without its second byte is left out.
  size_t n = 0;
  while (n < text.size()) {
    const size_t step = sjis::IsLeadByte(text[n]) ? 2 : 1;
    // One byte stays free for the zero: in a 4-byte field a second two-byte character would need 4
    // of 3 bytes, so n stays 2.
    if (n + step > text.size() || n + step > fieldSize - 1) break;
    n += step;
  }
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, fieldSize - n);
}

void WindowSettings::Reset() {
  std::memset(this, 0, sizeof(*this));
  hidden = 1;
  red = green = blue = 255;
  defRed = defGreen = defBlue = 255;
  size[0] = size[1] = defSize[0] = defSize[1] = 22;
}

// Field order decides what is emptied: whatever is declared from posX on survives.
void MessageWindow::Clear() { std::memset(static_cast<void*>(this), 0, offsetof(MessageWindow, posX)); }

void MessageWindow::Reset() {
  Clear();
  posX = posY = 0;
  settings.Reset();
}

void MessageWindow::SetSpeaker(std::string_view name) { CopyBounded(speaker, sizeof(speaker), name); }

std::string_view MessageWindow::Speaker() const { return std::string_view(speaker, strnlen(speaker, sizeof(speaker))); }
