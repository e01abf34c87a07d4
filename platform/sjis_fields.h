#pragma once
// Fields of Shift-JIS table text (CSV tables, definition files, script arguments of the table
// helpers): a delimiter byte counts only outside two-byte characters, so a second byte that
// equals it (a "\" or "|" in 0x40-0xFC, or any byte after a stray lead byte) never splits a field.
#include <cstddef>
#include <string_view>
#include <vector>

namespace sjis {

// The position of the first delimiter1 or delimiter2 (0: not tested) at or after from that is not
// the second byte of a two-byte character, or npos.
size_t FindDelimiter(std::string_view text, size_t from, char delimiter1, char delimiter2 = 0);

// text cut at every delimiter found as above: n delimiters give n + 1 fields (fields keep their
// bytes and are not trimmed; an empty text is one empty field).
std::vector<std::string_view> SplitFields(std::string_view text, char delimiter);

}  // namespace sjis
