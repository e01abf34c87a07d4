// The debug panels' edit field on hostile keys: the first byte chooses a field of digits, the
// bytes up to the first zero are the text it starts with (Shift-JIS, perhaps broken), every
// further pair of bytes a key press or release. The cursor always stands at a character
// boundary, a field of digits types nothing but digits, and nothing reads past the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/debug/edit_field.h"
#include "platform/sjis.h"

namespace {
// The cursor, read off the line: the text holds no "|", so the first one after the label is it.
size_t CursorOf(const CEditField& f) { return f.Line().find('|', 1) - 1; }

bool AtBoundary(const std::string& text, size_t cursor) {
  size_t i = 0;
  while (i < cursor) i += sjis::IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
  return i == cursor;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool digits = data[0] & 1;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t end = rest.find('\0');
  std::string start(rest.substr(0, end));
  for (char& c : start)
    if (c == '|') c = 'x';
  CEditField f;
  f.Open("", start, digits);
  const std::string_view keys = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  for (size_t k = 0; k + 1 < keys.size() && f.open(); k += 2) {
    const UINT message = keys[k] & 1 ? WM_KEYUP : WM_KEYDOWN;
    const std::string before = f.text();
    f.Key(message, static_cast<uint8_t>(keys[k + 1]));
    const std::string& text = f.text();
    if (text.find('|') != std::string::npos || (f.open() && !AtBoundary(text, CursorOf(f)))) std::abort();
    // A field of digits grows by one digit at a time.
    if (digits && text.size() > before.size()) {
      if (text.size() != before.size() + 1) std::abort();
      const char added = text[CursorOf(f) - 1];
      if (added < '0' || added > '9') std::abort();
    }
  }
  return 0;
}
