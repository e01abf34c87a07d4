#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace sjis {
namespace {

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// One conversion; on a sequence that does not convert either stops (strict) or writes the
// replacement and skips one input byte (a whole character for Shift-JIS lead bytes).
bool Convert(const char* to, const char* from, std::string_view in, std::string& out, bool strict,
             std::string_view replacement, bool fromSjis) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::unique_ptr<void, IconvCloser> guard(cd);
  out.clear();
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[1024];
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    ok = false;
    if (strict) return false;
    out.append(replacement);
    size_t skip = 1;
    if (fromSjis) {
      // A broken pair loses only its lead byte when the next byte cannot be a second byte
      // (a line end after a stray lead byte stays a line end).
      const unsigned char next = srcLeft >= 2 ? static_cast<unsigned char>(src[1]) : 0;
      const bool trail = (next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFC);
      if (IsLeadByte(static_cast<unsigned char>(*src)) && trail) skip = 2;
    } else {
      // Skip the rest of a UTF-8 sequence.
      while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
    }
    src += skip;
    srcLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return ok;
}

}  // namespace

bool TryToUtf8(std::string_view text, std::string& out) { return Convert("UTF-8", "CP932", text, out, true, "", true); }
bool TryFromUtf8(std::string_view utf8, std::string& out) {
  return Convert("CP932", "UTF-8", utf8, out, true, "", false);
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  Convert("UTF-8", "CP932", text, out, false, "\xEF\xBF\xBD", true);
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  Convert("CP932", "UTF-8", utf8, out, false, "?", false);
  return out;
}

size_t CutLength(std::string_view text, size_t maxBytes) {
  size_t i = 0;
  while (i < text.size()) {
    size_t step = (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    if (i + step > maxBytes) break;
    i += step;
  }
  return i;
}

std::string ToForwardSlashes(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsLeadByte(out[i])) {
      ++i;
    } else if (out[i] == '\\') {
      out[i] = '/';
    }
  }
  return out;
}

}  // namespace sjis
