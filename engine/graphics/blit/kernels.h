#pragma once
// Row kernels behind the blends. One table per code path; the scalar one is the reference
// (it reads the 64 KB tables where the blend is defined by them), the vector ones compute the
// same integers exactly: floor(n / 255) = (n * 0x8081) >> 23 (= (n + 1 + (n >> 8)) >> 8 for n <= 65025).
#include <cstdint>

#include "engine/graphics/blit/blit.h"

// Column tables of the bilinear draw's horizontal step, made once per draw. A group of columns
// reads two 16-byte windows of the source row (window[2g], window[2g + 1]: byte offsets in the
// row), one for each half of the group. pick holds per group 64 shuffle bytes: 32 choosing the
// left sample and 32 the right one into the group's 16-bit lanes (the window's byte, or 0x80 for
// 0), weight the multipliers in the same lanes; a lane's share is (picked * multiplier) >> 16:
// floor(x * w / 255) as x with 257 w + 1 for w <= 254 and as x * 257 (the byte picked twice)
// with 256 for w = 255. 8888 lanes are the four channels of two columns per half, and only the
// 16 left multipliers are stored (the right ones are 1 minus them, mod 2^16; a sample of
// weight 0 is then not picked). Alpha lanes are one column each, eight per half, with 16 left
// and 16 right multipliers, the left sample always picked.
struct BilinearAcross {
  const int32_t* window;
  const uint8_t* pick;
  const uint16_t* weight;
};

struct BlitKernels {
  // d[i] = mul[s[i]][a[i]] + inv[d[i]][a[i]] over n bytes.
  void (*blendBytes)(uint8_t* d, const uint8_t* s, const uint8_t* a, int n, const CMathTables& t);
  // d[i] = (A[i] * (256 - W) + B[i] * W) >> 8, W 0..256, over n bytes.
  void (*mixBytesUniform)(uint8_t* d, const uint8_t* A, const uint8_t* B, int W, int n);
  // The same with a weight per byte.
  void (*mixBytes)(uint8_t* d, const uint8_t* A, const uint8_t* B, const uint16_t* W, int n);
  // 16-bit pixels (format 565 or 555): each field (A * (256 - H) + B * H) >> 8 with
  // H = (O * W) >> 8, W = m + 1 for m >= 1 else 0, O 0..256. 555's top bit comes from A.
  void (*mix16)(uint16_t* d, const uint16_t* A, const uint16_t* B, const uint8_t* m, int O, int n, int fmt);
  // 16-bit pixels with one weight W 0..256 for every pixel.
  void (*mix16Uniform)(uint16_t* d, const uint16_t* A, const uint16_t* B, int W, int n, int fmt);
  // Copies s to d except pixels equal to key (16-bit) or whose low 24 bits are 0x00FF00 (32-bit).
  void (*keyCopy16)(uint16_t* d, const uint16_t* s, uint16_t key, int n);
  void (*keyCopy32)(uint32_t* d, const uint32_t* s, int n);
  // 8888 pixels: every byte mul[s][a'] + inv[d][a'] with a' = alpha (O < 0) or
  // min(((alpha ? alpha + 1 : 0) * O) >> 8, 255).
  void (*blend32)(uint8_t* d, const uint8_t* s, const uint8_t* alpha, int O, int n, const CMathTables& t);
  // 8888 pixels: every byte (A * (256 - W) + B * W) >> 8 with W = m ? m + 1 : 0.
  void (*mix32)(uint8_t* d, const uint8_t* A, const uint8_t* B, const uint8_t* m, int n);
  // Saturated sums: bytes (n bytes) and 16-bit fields (n pixels).
  void (*addBytes)(uint8_t* d, const uint8_t* s, int n);
  void (*add16)(uint16_t* d, const uint16_t* s, int n, int fmt);
  // Screen blend, colour key skipped: each channel t + s * (M - t) / (M + 1); 8888 keeps the
  // target's fourth byte, 555 its top bit.
  void (*screen32)(uint32_t* d, const uint32_t* s, int n);
  void (*screen16)(uint16_t* d, const uint16_t* s, int n, int fmt);
  // d[i] = inv[d[i]][a] + k[i] over n bytes (k already holds mul[colour][a]).
  void (*tintBytes)(uint8_t* d, const uint8_t* k, int a, int n, const CMathTables& t);
  // 888 pixels: copies s to d except the key (0x00FF00); d may equal s or lie left of it.
  void (*keyCopy24)(uint8_t* d, const uint8_t* s, int n);
  // 888 pixels: every byte t + s * (255 - t) / 256, key pixels skipped.
  void (*screen24)(uint8_t* d, const uint8_t* s, int n);
  // n pixels of fmt made grey: (b + g + r) / 3 (16-bit: of the fields widened to 8 bits);
  // 8888's fourth byte and 555's top bit become 0.
  void (*grey)(uint8_t* d, int n, int fmt);
  // n bytes of pixels of fmt inverted: d = ~d & M, M clearing 8888's fourth byte and 555's top bit.
  void (*negate)(uint8_t* d, int nBytes, int fmt);
  // `pairs` pairs of pixels of fmt, each pair one grey (state >> 16) & 255 after
  // state = state * 1103515245 + 12345.
  void (*noise)(uint8_t* d, int pairs, int fmt, uint32_t& state);
  // d[i] = mul[T[i]][255 - W] + mul[B[i]][W] over n bytes, W 0..255 (the bilinear draw's
  // vertical step); d may be T.
  void (*lerpBytes)(uint8_t* d, const uint8_t* T, const uint8_t* B, int W, int n);
  // d[i] = mul[s[i]][W] over n bytes, W 0..255 (an alpha at an opacity); d may be s.
  void (*scaleBytes)(uint8_t* d, const uint8_t* s, int W, int n);
  // n 32-bit B, G, R, A pixels split into n B, G, R triples and, unless alpha is null, n alpha bytes.
  // next, unless null, is the row of 4n bytes the caller splits after this one: it is fetched
  // into the cache while this row is worked (a bottom-up file's rows go down in memory, which the
  // processor's own prefetch follows late); it is never read otherwise.
  void (*splitBgra)(const uint8_t* src, uint8_t* bgr, uint8_t* alpha, int n, const uint8_t* next);
  // The mask cross's soft edge over n 8888 pixels, with diff = m - threshold (threshold 0..255):
  // A while diff > 7, B while diff <= 0, else each colour byte (A * f + B * (255 - f)) >> 8 with
  // f = 36 * diff and the fourth byte A's.
  void (*softCross32)(uint8_t* d, const uint8_t* A, const uint8_t* B, const uint8_t* m, int threshold, int n);
  // The bilinear draw's horizontal step, mul[a][255 - fx] + mul[b][fx] for target columns whose
  // samples lie close together, from the draw's tables (BilinearAcross). AVX2 only:
  // null in the other tables, whose draws keep their own loops.
  // 8888: groups [g0, g1) of four columns into out (16 bytes a group).
  void (*across32)(uint8_t* out, const uint8_t* row, BilinearAcross t, int g0, int g1);
  // Alpha: groups [g0, g1) of sixteen columns, the interpolated alpha into h and the left
  // sample itself into a0 (16 bytes a group each).
  void (*acrossAlpha)(uint8_t* h, uint8_t* a0, const uint8_t* row, BilinearAcross t, int g0, int g1);
  // 8888: blend32 (O < 0) of the colour lerpBytes(T, B, W) over n pixels, the colour worked out
  // only where the alpha draws (the bilinear draw's vertical step and blend in one pass).
  void (*lerpBlend32)(uint8_t* d, const uint8_t* T, const uint8_t* B, int W, const uint8_t* alpha, int n,
                      const CMathTables& t);
};

// The SSE2 and AVX2 kernels exist on x86 only; elsewhere every path is the scalar one.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define KAGERO_BLIT_X86 1
#else
#define KAGERO_BLIT_X86 0
#endif

const BlitKernels& ScalarKernels();
#if KAGERO_BLIT_X86
const BlitKernels& Sse2Kernels();
const BlitKernels& Avx2Kernels();
#endif
const BlitKernels& KernelsFor(BlitPath path);

// Field layout of the 16-bit formats.
struct Fields16 {
  int rShift, gShift, rMax, gMax;  // blue is always bits 0..4
  uint16_t spare;                  // the bit outside the fields (555's top bit), kept from the first input
};
// The noise generator's step, and k steps at once: state' = A * state + C.
constexpr uint32_t kNoiseMul = 1103515245u, kNoiseAdd = 12345u;
struct NoiseJump {
  uint32_t mul, add;
};
constexpr NoiseJump NoiseJumpOf(int k) {
  NoiseJump j{1, 0};
  for (int i = 0; i < k; ++i) j = {j.mul * kNoiseMul, j.add * kNoiseMul + kNoiseAdd};
  return j;
}

inline Fields16 FieldsOf(int fmt) { return fmt == 565 ? Fields16{11, 5, 31, 63, 0} : Fields16{10, 5, 31, 31, 0x8000}; }
