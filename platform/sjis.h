#pragma once
// Shift-JIS (code page 932) helpers. Texts stay Shift-JIS inside the engine;
// conversion to UTF-8 happens only at the platform edge.
#include <cstddef>
#include <string>
#include <string_view>

namespace sjis {

// The code page's lead-byte test: a byte that passes starts a two-byte character.
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool IsLeadByte(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

// Converts; returns false (and leaves out partial) when some input does not convert.
bool TryToUtf8(std::string_view text, std::string& out);
bool TryFromUtf8(std::string_view utf8, std::string& out);

// Lenient forms: a byte sequence that does not convert becomes "?" (to Shift-JIS) or U+FFFD (to UTF-8).
std::string ToUtf8(std::string_view text);
std::string FromUtf8(std::string_view utf8);

// The longest prefix of text of at most maxBytes bytes that does not end inside a two-byte character.
size_t CutLength(std::string_view text, size_t maxBytes);

// "\" folder separators become "/"; a "\" that is the second byte of a two-byte character
// (as in "表") stays.
std::string ToForwardSlashes(std::string_view text);

}  // namespace sjis

// The system's own Japanese texts are written in the source as UTF-8 literals and turned into
// Shift-JIS bytes here; callers that need a text often keep the result in a member.
inline std::string SJ(std::string_view utf8) { return sjis::FromUtf8(utf8); }
