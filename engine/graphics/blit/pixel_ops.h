#pragma once
// Small helpers shared by the operation files.
#include <algorithm>
#include <cstring>

#include "engine/graphics/blit/blit.h"

inline bool IsBlitFormat(int f) { return f == kFormat555 || f == kFormat565 || f == kFormat888 || f == kFormat8888; }

inline uint32_t ReadPixel(const uint8_t* p, int bpp) {
  if (bpp == 2) return static_cast<uint32_t>(p[0] | p[1] << 8);
  if (bpp == 3) return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void WritePixel(uint8_t* p, int bpp, uint32_t v) {
  if (bpp == 2) {
    p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8);
  } else if (bpp == 3) {
    p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8), p[2] = static_cast<uint8_t>(v >> 16);
  } else {
    std::memcpy(p, &v, 4);
  }
}

// Channels of a pixel as (r, g, b) in their own field widths, and back.
struct Channels {
  int c[3];  // r, g, b
};
inline void ChannelMax(int fmt, int (&mx)[3]) {
  if (fmt == kFormat565)
    mx[0] = 31, mx[1] = 63, mx[2] = 31;
  else if (fmt == kFormat555)
    mx[0] = 31, mx[1] = 31, mx[2] = 31;
  else
    mx[0] = mx[1] = mx[2] = 255;
}
inline Channels Split(uint32_t v, int fmt) {
  if (fmt == kFormat565) return {{int(v >> 11) & 31, int(v >> 5) & 63, int(v) & 31}};
  if (fmt == kFormat555) return {{int(v >> 10) & 31, int(v >> 5) & 31, int(v) & 31}};
  return {{int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255}};
}
// The bits outside the colour fields (the fourth byte of 8888, the top bit of 555) come from `keep`.
inline uint32_t Join(const Channels& ch, int fmt, uint32_t keep = 0) {
  if (fmt == kFormat565) return uint32_t(ch.c[0] << 11 | ch.c[1] << 5 | ch.c[2]);
  if (fmt == kFormat555) return (keep & 0x8000u) | uint32_t(ch.c[0] << 10 | ch.c[1] << 5 | ch.c[2]);
  return (keep & 0xFF000000u) | uint32_t(ch.c[0] << 16 | ch.c[1] << 8 | ch.c[2]);
}
