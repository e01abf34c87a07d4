#include "platform/frame_pixels.h"

#include <cstring>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define FRAME_PIXELS_X86 1
#else
#define FRAME_PIXELS_X86 0
#endif

namespace {

// Every frame presented headless or shot as PNG passes through here. Whole 8888 pixels are
// moved as 32-bit words, four at a time (GCC vector types, SSE2 on x86-64).
typedef uint32_t U32x4 __attribute__((vector_size(16)));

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
// v -> v << 2 | v >> 4. greenBits is 6 (565) or 5 (555).
template <int kGreenBits>
void Bgrx16Plain(const uint8_t* src, uint8_t* dst, int count) {
  constexpr int kRedShift = 5 + kGreenBits;
  for (int i = 0; i < count; ++i) {
    const uint32_t w = src[2 * i] | uint32_t{src[2 * i + 1]} << 8;
    const uint32_t b = w & 0x1F, g = (w >> 5) & ((1u << kGreenBits) - 1), r = (w >> kRedShift) & 0x1F;
    const uint32_t g8 = kGreenBits == 6 ? (g << 2 | g >> 4) : (g << 3 | g >> 2);
    const uint32_t v = (b << 3 | b >> 2) | g8 << 8 | (r << 3 | r >> 2) << 16 | 0xFF000000u;
    std::memcpy(dst + 4 * i, &v, 4);
  }
}

#if FRAME_PIXELS_X86
// The vector paths widen a field in one unsigned high multiply: with the field f at bit s of a
// 16-bit lane (the bits above it cleared), (f << s) * k >> 16 is f * 33 / 4 = f << 3 | f >> 2 for
// 5 bits and f * 65 / 16 = f << 2 | f >> 4 for 6 bits, exactly (the two parts do not overlap).
// Then B | G << 8 and R | 0xFF00 interleave into the B, G, R, x words.
template <int kGreenBits>
struct Widen16 {
  static constexpr short kGreenMask = kGreenBits == 6 ? 0x07E0 : 0x03E0;  // green at bit 5
  static constexpr short kRedMask = kGreenBits == 6 ? short(0xF800) : 0x7C00;
  static constexpr short kBlueMul = 264;                              // blue moved to bit 11
  static constexpr short kGreenMul = kGreenBits == 6 ? 8320 : 16896;  // 65 * 128, 33 * 512
  static constexpr short kRedMul = kGreenBits == 6 ? 264 : 528;       // red at bit 11 or 10
};

template <int kGreenBits>
void Bgrx16Sse2(const uint8_t* src, uint8_t* dst, int count) {
  using F = Widen16<kGreenBits>;
  const __m128i gm = _mm_set1_epi16(F::kGreenMask), rm = _mm_set1_epi16(F::kRedMask);
  const __m128i kb = _mm_set1_epi16(F::kBlueMul), kg = _mm_set1_epi16(F::kGreenMul), kr = _mm_set1_epi16(F::kRedMul);
  const __m128i top = _mm_set1_epi16(short(0xFF00));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
    const __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(w, 11), kb), g = _mm_mulhi_epu16(_mm_and_si128(w, gm), kg),
                  r = _mm_mulhi_epu16(_mm_and_si128(w, rm), kr);
    const __m128i bg = _mm_or_si128(b, _mm_slli_epi16(g, 8)), ra = _mm_or_si128(r, top);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i + 16), _mm_unpackhi_epi16(bg, ra));
  }
  Bgrx16Plain<kGreenBits>(src + 2 * i, dst + 4 * i, count - i);
}

// Sixteen words a step where the processor has AVX2 (chosen once at run time). The words'
// quarters are reordered first (0, 2, 1, 3) so that the in-lane interleave yields pixels 0..7 and
// 8..15 in order.
template <int kGreenBits>
__attribute__((target("avx2"))) void Bgrx16Avx2(const uint8_t* src, uint8_t* dst, int count) {
  using F = Widen16<kGreenBits>;
  const __m256i gm = _mm256_set1_epi16(F::kGreenMask), rm = _mm256_set1_epi16(F::kRedMask);
  const __m256i kb = _mm256_set1_epi16(F::kBlueMul), kg = _mm256_set1_epi16(F::kGreenMul),
                kr = _mm256_set1_epi16(F::kRedMul), top = _mm256_set1_epi16(short(0xFF00));
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i w = _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * i)), 0xD8);
    const __m256i b = _mm256_mulhi_epu16(_mm256_slli_epi16(w, 11), kb),
                  g = _mm256_mulhi_epu16(_mm256_and_si256(w, gm), kg),
                  r = _mm256_mulhi_epu16(_mm256_and_si256(w, rm), kr);
    const __m256i bg = _mm256_or_si256(b, _mm256_slli_epi16(g, 8)), ra = _mm256_or_si256(r, top);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i), _mm256_unpacklo_epi16(bg, ra));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i + 32), _mm256_unpackhi_epi16(bg, ra));
  }
  Bgrx16Sse2<kGreenBits>(src + 2 * i, dst + 4 * i, count - i);
}

// Eight 24-bit pixels a step: their 24 bytes spread to three in each 32-bit quarter of a lane,
// then to one in four. The 32-byte load reaches 8 bytes past them, so the steps stop while
// those bytes still lie inside the row.
__attribute__((target("avx2"))) void Bgrx888Avx2(const uint8_t* src, uint8_t* dst, int count) {
  const __m256i spread = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
  const __m256i place = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5, -1,
                                         6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 11 <= count; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 3 * i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i),
                        _mm256_or_si256(_mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, spread), place), opaque));
  }
  Bgrx888(src + 3 * i, dst + 4 * i, count - i);
}
#endif

FramePixelsPath BestPath() {
#if FRAME_PIXELS_X86
  static const FramePixelsPath best = __builtin_cpu_supports("avx2") ? FramePixelsPath::kAvx2 : FramePixelsPath::kSse2;
  return best;
#else
  return FramePixelsPath::kPlain;
#endif
}

template <int kGreenBits>
void Bgrx16(const uint8_t* src, uint8_t* dst, int count, FramePixelsPath path) {
  if (path == FramePixelsPath::kBest) path = BestPath();
#if FRAME_PIXELS_X86
  if (path == FramePixelsPath::kAvx2) return Bgrx16Avx2<kGreenBits>(src, dst, count);
  if (path == FramePixelsPath::kSse2) return Bgrx16Sse2<kGreenBits>(src, dst, count);
#endif
  Bgrx16Plain<kGreenBits>(src, dst, count);
}

}  // namespace

bool IsFrameFormat(int formatCode) {
  return formatCode == kFormat8888 || formatCode == kFormat888 || formatCode == kFormat565 || formatCode == kFormat555;
}

bool FramePixelsPathAvailable(FramePixelsPath path) {
  switch (path) {
    case FramePixelsPath::kBest:
    case FramePixelsPath::kPlain:
      return true;
    case FramePixelsPath::kSse2:
      return FRAME_PIXELS_X86;
    case FramePixelsPath::kAvx2:
      return BestPath() == FramePixelsPath::kAvx2;
  }
  return false;
}

void ConvertRowToBgrx(const PixelView& view, int x, int y, int count, uint8_t* dst) {
  ConvertRowToBgrx(view, x, y, count, dst, FramePixelsPath::kBest);
}

void ConvertRowToBgrx(const PixelView& view, int x, int y, int count, uint8_t* dst, FramePixelsPath path) {
  if (count <= 0) return;
  const uint8_t* src = view.row(y) + static_cast<intptr_t>(x) * BytesPerPixel(view.formatCode);
  switch (view.formatCode) {
    case kFormat8888:
      Bgrx8888(src, dst, count);
      break;
    case kFormat888:
#if FRAME_PIXELS_X86
      if ((path == FramePixelsPath::kBest ? BestPath() : path) == FramePixelsPath::kAvx2) {
        Bgrx888Avx2(src, dst, count);
        break;
      }
#endif
      Bgrx888(src, dst, count);
      break;
    case kFormat565:
      Bgrx16<6>(src, dst, count, path);
      break;
    case kFormat555:
      Bgrx16<5>(src, dst, count, path);
      break;
    default:
      std::memset(dst, 0, static_cast<size_t>(count) * 4);
      break;
  }
}
