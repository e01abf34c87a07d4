#pragma once
// Caseless names and keywords in Shift-JIS text: ASCII A-Z fold to a-z only outside two-byte
// characters, so a second byte that looks like a letter ("ア" 0x83 0x41 against "ヂ" 0x83 0x61)
// is never folded. Every caseless compare of file names and script keywords goes through here.
#include <string>
#include <string_view>

namespace sjis {

// The lookup form of a name: ASCII A-Z lowered, two-byte characters untouched.
std::string FoldCase(std::string_view text);

// a and b are the same text once folded.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace sjis
