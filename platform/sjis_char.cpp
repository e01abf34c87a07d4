/*
 * Converts single character codes through one iconv converter that lives as long as the decoder;
 * calls share its state, so two threads must not use one decoder at once.
 */
#include "platform/sjis_char.h"

#include <iconv.h>

namespace sjis {

CCharDecoder::CCharDecoder() {
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  m_cd = cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

CCharDecoder::~CCharDecoder() {
  if (m_cd) iconv_close(static_cast<iconv_t>(m_cd));
}

char32_t CCharDecoder::Decode(uint16_t code) {
  // Without a converter only ASCII gets through: 0x41 stays 0x41, 0x82A0 gives 0.
  if (!m_cd) return code < 0x80 ? code : 0;
  char in[2];
  size_t inLeft;
  if (code > 0xFF) {
    in[0] = static_cast<char>(code >> 8);
    in[1] = static_cast<char>(code & 0xFF);
    inLeft = 2;
  } else {
    in[0] = static_cast<char>(code);
    inLeft = 1;
  }
  unsigned char outBuf[8];
  char* src = in;
  char* dst = reinterpret_cast<char*>(outBuf);
  size_t outLeft = sizeof outBuf;
  iconv_t cd = static_cast<iconv_t>(m_cd);
  size_t r = iconv(cd, &src, &inLeft, &dst, &outLeft);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // drop any half-read state
  // Exactly one character out, all input used: anything else does not convert.
  if (r == static_cast<size_t>(-1) || inLeft != 0 || sizeof outBuf - outLeft != 4) return 0;
  // The bytes come lowest first: 0x82A0 converts to 42 30 00 00, which makes U+3042.
  char32_t c = outBuf[0] | outBuf[1] << 8 | outBuf[2] << 16 | static_cast<char32_t>(outBuf[3]) << 24;
  return c;
}

}  // namespace sjis
