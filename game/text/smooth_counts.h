#pragma once
// The neighbour counts of the smooth style for a row of pixels at double resolution: pixel i
// takes the count around the sample s[2i] of a plane with `stride` columns,
// NW + NE + SW + SE + N + S + E + W + 4·P + 2·(N & P & S) + 2·(W & P & E), 0 to 16.
// The samples are 0 or 1. Reads the rows above and below, and one sample past the last
// pixel's east neighbour (its value changes nothing).
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text_counts {

inline int Count16(const uint8_t* s, int stride) {
  int P = s[0], N = s[-stride], S = s[stride], E = s[1], W = s[-1];
  int NE = s[-stride + 1], NW = s[-stride - 1], SE = s[stride + 1], SW = s[stride - 1];
  return NW + NE + SW + SE + N + S + E + W + 4 * P + 2 * (N & P & S) + 2 * (W & P & E);
}

// counts[i] for i in [0, n). True when any of them is not 0.
inline bool Counts16(const uint8_t* s, int stride, int n, uint8_t* counts) {
  int i = 0;
  bool any = false;
#if defined(__SSE2__)
  // Eight pixels a step: a 16-byte load one sample left of the pixels' samples holds, in each
  // 16-bit lane, the west neighbour (low byte) and the sample itself (high byte); one right of
  // them, the east neighbour (low byte).
  const __m128i low = _mm_set1_epi16(0x00FF);
  __m128i seen = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    const uint8_t* p = s + 2 * i;
    const __m128i ul = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - stride - 1));
    const __m128i ur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - stride + 1));
    const __m128i ml = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
    const __m128i mr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i dl = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + stride - 1));
    const __m128i dr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + stride + 1));
    const __m128i nw = _mm_and_si128(ul, low), north = _mm_srli_epi16(ul, 8), ne = _mm_and_si128(ur, low);
    const __m128i west = _mm_and_si128(ml, low), centre = _mm_srli_epi16(ml, 8), east = _mm_and_si128(mr, low);
    const __m128i sw = _mm_and_si128(dl, low), south = _mm_srli_epi16(dl, 8), se = _mm_and_si128(dr, low);
    __m128i k = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(nw, ne), _mm_add_epi16(sw, se)),
                              _mm_add_epi16(_mm_add_epi16(north, south), _mm_add_epi16(east, west)));
    k = _mm_add_epi16(k, _mm_slli_epi16(centre, 2));
    const __m128i lineY = _mm_and_si128(_mm_and_si128(north, centre), south);
    const __m128i lineX = _mm_and_si128(_mm_and_si128(west, centre), east);
    k = _mm_add_epi16(k, _mm_slli_epi16(_mm_add_epi16(lineY, lineX), 1));
    seen = _mm_or_si128(seen, k);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(counts + i), _mm_packus_epi16(k, k));
  }
  any = _mm_movemask_epi8(_mm_cmpeq_epi16(seen, _mm_setzero_si128())) != 0xFFFF;
#endif
  for (; i < n; ++i) {
    counts[i] = static_cast<uint8_t>(Count16(s + 2 * i, stride));
    any |= counts[i] != 0;
  }
  return any;
}

}  // namespace text_counts
