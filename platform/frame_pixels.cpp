#include "platform/frame_pixels.h"

#include <cstring>
#include <type_traits>

namespace {

// Whole pixels are moved as 32-bit words, four to eight at a time (GCC vector types, SSE2 on
// x86-64): every frame presented headless or shot as PNG passes through here.
typedef uint32_t U32x4 __attribute__((vector_size(16)));
typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef uint16_t U16x16 __attribute__((vector_size(32)));

uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void Bgrx8888(const uint8_t* src, uint8_t* dst, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    U32x4 v;
    std::memcpy(&v, src + 4 * i, 16);
    v |= 0xFF000000u;
    std::memcpy(dst + 4 * i, &v, 16);
  }
  for (; i < count; ++i) {
    const uint32_t v = Load32(src + 4 * i) | 0xFF000000u;
    std::memcpy(dst + 4 * i, &v, 4);
  }
}

void Bgrx888(const uint8_t* src, uint8_t* dst, int count) {
  // A 4-byte load per pixel takes its B, G, R and the next pixel's first byte (then replaced);
  // the last pixel is read byte by byte so nothing past the row is touched.
  int i = 0;
  for (; i + 1 < count; ++i) {
    const uint32_t v = Load32(src + 3 * i) | 0xFF000000u;
    std::memcpy(dst + 4 * i, &v, 4);
  }
  if (i < count) {
    const uint8_t* s = src + 3 * i;
    const uint32_t v = s[0] | uint32_t{s[1]} << 8 | uint32_t{s[2]} << 16 | 0xFF000000u;
    std::memcpy(dst + 4 * i, &v, 4);
  }
}

// 16-bit fields widen by repeating their top bits: 5 bits v -> v << 3 | v >> 2, 6 bits
// v -> v << 2 | v >> 4. greenBits is 6 (565) or 5 (555). W is a word or a vector of words.
template <int kGreenBits, typename W>
inline __attribute__((always_inline)) void WidenFields(const W& w, W& b, W& g, W& r) {
  constexpr int kRedShift = 5 + kGreenBits;
  constexpr uint16_t kGreenMask = (1u << kGreenBits) - 1;
  b = w & 0x1F, g = (w >> 5) & kGreenMask, r = (w >> kRedShift) & 0x1F;
  b = (b << 3) | (b >> 2);
  if constexpr (kGreenBits == 6)
    g = (g << 2) | (g >> 4);
  else
    g = (g << 3) | (g >> 2);
  r = (r << 3) | (r >> 2);
}

// kLanes words at once in 16-bit lanes: (B | G << 8) and (R | 0xFF00), then interleaved.
template <int kGreenBits, int kLanes>
inline __attribute__((always_inline)) void Bgrx16Body(const uint8_t* src, uint8_t* dst, int count) {
  using Words = std::conditional_t<kLanes == 8, U16x8, U16x16>;
  int i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    Words w, b, g, r;
    std::memcpy(&w, src + 2 * i, sizeof w);
    WidenFields<kGreenBits>(w, b, g, r);
    const Words bg = b | g << 8, ra = r | 0xFF00;
    Words lo, hi;
    if constexpr (kLanes == 8) {
      lo = __builtin_shufflevector(bg, ra, 0, 8, 1, 9, 2, 10, 3, 11);
      hi = __builtin_shufflevector(bg, ra, 4, 12, 5, 13, 6, 14, 7, 15);
    } else {
      lo = __builtin_shufflevector(bg, ra, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
      hi = __builtin_shufflevector(bg, ra, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    }
    std::memcpy(dst + 4 * i, &lo, sizeof lo);
    std::memcpy(dst + 4 * i + sizeof lo, &hi, sizeof hi);
  }
  for (; i < count; ++i) {
    uint16_t w;
    std::memcpy(&w, src + 2 * i, 2);
    uint32_t b, g, r;
    WidenFields<kGreenBits>(uint32_t{w}, b, g, r);
    const uint32_t v = b | g << 8 | r << 16 | 0xFF000000u;
    std::memcpy(dst + 4 * i, &v, 4);
  }
}

template <int kGreenBits>
void Bgrx16(const uint8_t* src, uint8_t* dst, int count) {
  Bgrx16Body<kGreenBits, 8>(src, dst, count);
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen words a step where the processor has AVX2 (chosen once at run time); the same bytes.
template <int kGreenBits>
__attribute__((target("avx2"))) void Bgrx16Avx2(const uint8_t* src, uint8_t* dst, int count) {
  Bgrx16Body<kGreenBits, 16>(src, dst, count);
}

template <int kGreenBits>
void Bgrx16Best(const uint8_t* src, uint8_t* dst, int count) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    Bgrx16Avx2<kGreenBits>(src, dst, count);
  else
    Bgrx16<kGreenBits>(src, dst, count);
}
#else
template <int kGreenBits>
void Bgrx16Best(const uint8_t* src, uint8_t* dst, int count) {
  Bgrx16<kGreenBits>(src, dst, count);
}
#endif

}  // namespace

bool IsFrameFormat(int formatCode) {
  return formatCode == kFormat8888 || formatCode == kFormat888 || formatCode == kFormat565 || formatCode == kFormat555;
}

void ConvertRowToBgrx(const PixelView& view, int x, int y, int count, uint8_t* dst) {
  if (count <= 0) return;
  const uint8_t* src = view.row(y) + static_cast<intptr_t>(x) * BytesPerPixel(view.formatCode);
  switch (view.formatCode) {
    case kFormat8888:
      Bgrx8888(src, dst, count);
      break;
    case kFormat888:
      Bgrx888(src, dst, count);
      break;
    case kFormat565:
      Bgrx16Best<6>(src, dst, count);
      break;
    case kFormat555:
      Bgrx16Best<5>(src, dst, count);
      break;
    default:
      std::memset(dst, 0, static_cast<size_t>(count) * 4);
      break;
  }
}
