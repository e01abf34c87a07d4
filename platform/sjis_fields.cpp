/*
 * Steps through Shift-JIS text a whole character at a time to find delimiters, and cuts it into
 * views that point into the caller's text and must not outlive it.
 */
#include "platform/sjis_fields.h"

#include "platform/sjis.h"

namespace sjis {

size_t FindDelimiter(std::string_view text, size_t from, char delimiter1, char delimiter2) {
  for (size_t i = from; i < text.size();) {
    // A lead byte takes the byte after it, when there is one.
    if (IsLeadByte(text[i]) && i + 1 < text.size()) {
      i += 2;
      continue;
    }
    if ((delimiter1 != 0 && text[i] == delimiter1) || (delimiter2 != 0 && text[i] == delimiter2)) return i;
    ++i;
  }
  return std::string_view::npos;
}

std::vector<std::string_view> SplitFields(std::string_view text, char delimiter) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = FindDelimiter(text, start, delimiter);
    fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    // "a," ends with start equal to text.size(), which substr still accepts, so the last field is
    // empty.
    start = end + 1;
  }
}

}  // namespace sjis
