#include <cstring>

#include "engine/archive/lzss.h"

namespace lzss {

size_t DecodeReference(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize) {
  uint8_t ring[kWindow] = {};
  size_t r = kStart, in = 0, out = 0;
  unsigned flags = 0;
  while (out < dstSize) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= srcSize) break;
      flags = src[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= srcSize) break;
      uint8_t c = src[in++];
      dst[out++] = c;
      ring[r] = c;
      r = (r + 1) & (kWindow - 1);
    } else {
      if (in + 1 >= srcSize) break;
      unsigned b0 = src[in], b1 = src[in + 1];
      in += 2;
      size_t pos = b0 | ((b1 & 0xF0u) << 4);
      size_t len = (b1 & 0x0Fu) + kMinMatch;
      for (size_t k = 0; k < len && out < dstSize; ++k) {
        uint8_t c = ring[(pos + k) & (kWindow - 1)];
        dst[out++] = c;
        ring[r] = c;
        r = (r + 1) & (kWindow - 1);
      }
    }
  }
  return out;
}

namespace {

// The window is the output itself: window position p, read when the output holds `out` bytes,
// is the byte written `dist` bytes earlier (1..4096), or one of the initial zeros when that lies
// before the start.
inline size_t Distance(size_t out, size_t pos) {
  size_t d = ((kStart + out) - pos) & (kWindow - 1);
  return d == 0 ? kWindow : d;
}

// A reference whose source lies (partly) before the output's start: zeros, then output bytes.
inline void CopyFromStart(uint8_t* dst, size_t out, size_t dist, size_t len) {
  for (size_t k = 0; k < len; ++k) {
    size_t o = out + k;
    dst[o] = o >= dist ? dst[o - dist] : 0;
  }
}

inline void Copy8(uint8_t* d, const uint8_t* s) {
  uint64_t v;
  std::memcpy(&v, s, 8);
  std::memcpy(d, &v, 8);
}

inline void Copy16(uint8_t* d, const uint8_t* s) {
  typedef uint8_t Bytes16 __attribute__((vector_size(16)));
  Bytes16 v;
  std::memcpy(&v, s, 16);
  std::memcpy(d, &v, 16);
}

}  // namespace

size_t Decode(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize) {
  size_t in = 0, out = 0;
  // Fast groups: one flag byte and eight items. Every literal run, even an empty one after the
  // eighth item, is one 8-byte word, and every reference writes 32 bytes, so a group reads at
  // most 1 + 16 + 8 bytes and writes at most max(7 * 18 + 32, 8 * 18 + 8) bytes. While that
  // much room is left on both sides nothing inside the group needs checking.
  constexpr size_t kGroupIn = 1 + 16 + 8;
  constexpr size_t kGroupOut = 7 * kMaxMatch + 32;
  static_assert(kGroupOut >= 8 * kMaxMatch + 8);
  while (srcSize - in >= kGroupIn && dstSize - out >= kGroupOut) {
    unsigned flags = src[in++];
    unsigned left = 8;
    for (;;) {
      // A run of literals (the flag's low one bits) goes as one word, even an empty one.
      unsigned run = static_cast<unsigned>(__builtin_ctz(~flags));
      if (run > left) run = left;
      Copy8(dst + out, src + in);
      in += run;
      out += run;
      flags >>= run;
      left -= run;
      if (left == 0) break;
      --left;
      flags >>= 1;
      unsigned b0 = src[in], b1 = src[in + 1];
      in += 2;
      size_t len = (b1 & 0x0Fu) + kMinMatch;
      size_t dist = Distance(out, b0 | ((b1 & 0xF0u) << 4));
      uint8_t* d = dst + out;
      if (dist > out) {
        CopyFromStart(dst, out, dist, len);
      } else if (dist >= 16) {
        // Two 16-byte steps whatever the length (the room allows it): the second reads at most
        // up to the first one's end, which is written by then.
        Copy16(d, d - dist);
        Copy16(d + 16, d - dist + 16);
      } else if (dist == 3) {
        // The commonest reference of a 24-bit picture: the previous pixel again. Its three
        // bytes make an 8-byte pattern that repeats every 6 bytes.
        const uint64_t pixel = d[-3] | uint64_t{d[-2]} << 8 | uint64_t{d[-1]} << 16;
        const uint64_t pattern = pixel * (1 + (uint64_t{1} << 24) + (uint64_t{1} << 48));
        std::memcpy(d, &pattern, 8);
        std::memcpy(d + 6, &pattern, 8);
        std::memcpy(d + 12, &pattern, 8);
      } else if (dist == 1) {
        // A run of one byte (flat areas of a picture).
        std::memset(d, d[-1], 32);
      } else {
        // Whole words, 24 bytes whatever the length. A word may only read bytes already
        // written, so a short period (dist < 8) first writes eight bytes so that the source
        // falls a multiple of the period, at least 8, behind.
        const uint8_t* s = d - dist;
        const uint8_t* next;  // the source of d + 8
        if (dist >= 8) {
          Copy8(d, s);
          next = s + 8;
        } else {
          static constexpr int kInc[8] = {0, 1, 2, 1, 0, 4, 4, 4};
          static constexpr int kDec[8] = {0, 0, 0, -1, -4, 1, 2, 3};
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
          d[3] = s[3];
          s += kInc[dist];
          std::memcpy(d + 4, s, 4);
          next = s - kDec[dist];
        }
        Copy8(d + 8, next);
        Copy8(d + 16, next + 8);
      }
      out += len;
    }
  }
  // The tail, checked item by item; the flag word keeps the same meaning as above.
  unsigned flags = 0;
  while (out < dstSize) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= srcSize) break;
      flags = src[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= srcSize) break;
      dst[out++] = src[in++];
    } else {
      if (srcSize - in < 2) break;
      unsigned b0 = src[in], b1 = src[in + 1];
      in += 2;
      size_t len = (b1 & 0x0Fu) + kMinMatch;
      if (len > dstSize - out) len = dstSize - out;
      size_t dist = Distance(out, b0 | ((b1 & 0xF0u) << 4));
      if (dist > out) {
        CopyFromStart(dst, out, dist, len);
      } else {
        const uint8_t* s = dst + out - dist;
        for (size_t k = 0; k < len; ++k) dst[out + k] = s[k];
      }
      out += len;
    }
  }
  return out;
}

}  // namespace lzss
