#pragma once
// Per-character Shift-JIS (code page 932) to Unicode, for code that draws one character at a
// time. Keeps one converter open; a call allocates nothing.
#include <cstdint>

namespace sjis {

class CCharDecoder {
 public:
  CCharDecoder();
  ~CCharDecoder();
  CCharDecoder(const CCharDecoder&) = delete;
  CCharDecoder& operator=(const CCharDecoder&) = delete;

  // code is one byte (0x00-0xFF) or a lead byte << 8 | trail byte. Returns the Unicode
  // character, or 0 when the code does not convert (unassigned pair, lone lead byte...).
  char32_t Decode(uint16_t code);

 private:
  void* m_cd;
};

}  // namespace sjis
