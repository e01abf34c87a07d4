/*
 * Row kernels in plain C++, working one element or pixel at a time, and the choice at run time
 * between them and the vector versions. ScalarKernels packs the functions into a table; KernelsFor
 * settles the path and returns the table for it, so callers go through function pointers and need
 * no knowledge of the processor. The kernels share no state: each works on the rows it is given,
 * and the noise generator's state belongs to its caller.
 */
#include <algorithm>
#include <cstring>

#include "engine/graphics/blit/kernels.h"

namespace {

void BlendBytes(uint8_t* d, const uint8_t* s, const uint8_t* a, int n, const CMathTables& t) {
  for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(t.Mul(s[i], a[i]) + t.Inv(d[i], a[i]));
}

// W runs from 0 to 256: 0 gives A exactly and 256 gives B exactly. With A = 100, B = 200 and W =
// 128 the sum is 38400, which shifts down to 150.
void MixBytesUniform(uint8_t* d, const uint8_t* A, const uint8_t* B, int W, int n) {
  for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>((A[i] * (256 - W) + B[i] * W) >> 8);
}

void MixBytes(uint8_t* d, const uint8_t* A, const uint8_t* B, const uint16_t* W, int n) {
  for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>((A[i] * (256 - W[i]) + B[i] * W[i]) >> 8);
}

uint16_t MixPixel16(uint16_t a, uint16_t b, int h, const Fields16& f) {
  const int ar = (a >> f.rShift) & f.rMax, ag = (a >> f.gShift) & f.gMax, ab = a & 31;
  const int br = (b >> f.rShift) & f.rMax, bg = (b >> f.gShift) & f.gMax, bb = b & 31;
  const int r = (ar * (256 - h) + br * h) >> 8;
  const int g = (ag * (256 - h) + bg * h) >> 8;
  const int bl = (ab * (256 - h) + bb * h) >> 8;
  // The spare bits come from a alone, so a caller that passes the target row as A keeps the top
  // bit of its 555 pixels.
  return static_cast<uint16_t>((a & f.spare) | (r << f.rShift) | (g << f.gShift) | bl);
}

void Mix16(uint16_t* d, const uint16_t* A, const uint16_t* B, const uint8_t* m, int O, int n, int fmt) {
  const Fields16 f = FieldsOf(fmt);
  for (int i = 0; i < n; ++i) {
    // A mask byte becomes a weight out of 256: 255 turns into 256 so that B is reached in full,
    // and 0 stays 0 so that A is kept. With m = 127 and O = 128 the final weight is (128 * 128) >>
    // 8 = 64.
    const int w = m[i] ? m[i] + 1 : 0;
    d[i] = MixPixel16(A[i], B[i], (O * w) >> 8, f);
  }
}

void Mix16Uniform(uint16_t* d, const uint16_t* A, const uint16_t* B, int W, int n, int fmt) {
  const Fields16 f = FieldsOf(fmt);
  for (int i = 0; i < n; ++i) d[i] = MixPixel16(A[i], B[i], W, f);
}

void KeyCopy16(uint16_t* d, const uint16_t* s, uint16_t key, int n) {
  for (int i = 0; i < n; ++i)
    if (s[i] != key) d[i] = s[i];
}

// The top byte takes no part in the key test, but it is copied along with the colour.
void KeyCopy32(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i)
    if ((s[i] & 0xFFFFFF) != 0x00FF00) d[i] = s[i];
}

// The sum is narrowed without a clamp, so k must already be scaled to fit beside what Inv leaves
// of d; a sum above 255 would wrap.
void TintBytes(uint8_t* d, const uint8_t* k, int a, int n, const CMathTables& t) {
  for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(t.Inv(d[i], a) + k[i]);
}

void Blend32(uint8_t* d, const uint8_t* s, const uint8_t* alpha, int O, int n, const CMathTables& t) {
  for (int i = 0; i < n; ++i) {
    int a = alpha[i];
    // A negative O means that alpha is used as it stands. Otherwise alpha 255 with O = 256 comes
    // to 256, and the clamp brings it back into byte range.
    if (O >= 0) a = std::min(((a ? a + 1 : 0) * O) >> 8, 255);
    for (int b = 0; b < 4; ++b) d[4 * i + b] = static_cast<uint8_t>(t.Mul(s[4 * i + b], a) + t.Inv(d[4 * i + b], a));
  }
}

void Mix32(uint8_t* d, const uint8_t* A, const uint8_t* B, const uint8_t* m, int n) {
  for (int i = 0; i < n; ++i) {
    const int w = m[i] ? m[i] + 1 : 0;
    for (int b = 0; b < 4; ++b) d[4 * i + b] = static_cast<uint8_t>((A[4 * i + b] * (256 - w) + B[4 * i + b] * w) >> 8);
  }
}

void SoftCross32(uint8_t* d, const uint8_t* A, const uint8_t* B, const uint8_t* m, int threshold, int n) {
  for (int i = 0; i < n; ++i) {
    const int diff = m[i] - threshold;
    if (diff > 7) {
      std::memcpy(d + 4 * i, A + 4 * i, 4);
    } else if (diff <= 0) {
      std::memcpy(d + 4 * i, B + 4 * i, 4);
    } else {
      // Between the two plain copies diff is 1 to 7, so f climbs from 36 to 252 in steps of 36.
      // With diff = 4, A = 200 and B = 100 the result is (200 * 144 + 100 * 111) >> 8 = 155.
      const int f = 36 * diff;
      for (int b = 0; b < 3; ++b)
        d[4 * i + b] = static_cast<uint8_t>((A[4 * i + b] * f + B[4 * i + b] * (255 - f)) >> 8);
      d[4 * i + 3] = A[4 * i + 3];
    }
  }
}

void AddBytes(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(std::min(255, d[i] + s[i]));
}

void Add16(uint16_t* d, const uint16_t* s, int n, int fmt) {
  const Fields16 f = FieldsOf(fmt);
  for (int i = 0; i < n; ++i) {
    // Each field saturates at its own maximum before packing, since a carry would spill into the
    // next field: 20 + 15 in red gives 31.
    const int r = std::min(f.rMax, ((d[i] >> f.rShift) & f.rMax) + ((s[i] >> f.rShift) & f.rMax));
    const int g = std::min(f.gMax, ((d[i] >> f.gShift) & f.gMax) + ((s[i] >> f.gShift) & f.gMax));
    const int b = std::min(31, (d[i] & 31) + (s[i] & 31));
    d[i] = static_cast<uint16_t>((d[i] & f.spare) | r << f.rShift | g << f.gShift | b);
  }
}

// Moves each colour byte towards 255 by a share v of the distance left, so no clamp is needed: t =
// 100 and v = 128 give 100 + 128 * 155 / 256 = 177. Key pixels are skipped and the target's fourth
// byte is kept.
void Screen32(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i) {
    if ((s[i] & 0xFFFFFF) == 0x00FF00) continue;
    uint32_t out = d[i] & 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
      const uint32_t t = (d[i] >> sh) & 255, v = (s[i] >> sh) & 255;
      out |= (t + v * (255 - t) / 256) << sh;
    }
    d[i] = out;
  }
}

void Screen16(uint16_t* d, const uint16_t* s, int n, int fmt) {
  const Fields16 f = FieldsOf(fmt);
  const uint16_t key = fmt == 565 ? 0x07E0 : 0x03E0;
  // The same step for a field whose maximum is m: t = 10, v = 16 and m = 31 give 10 + 16 * 21 / 32
  // = 20.
  auto one = [](int t, int v, int m) { return t + v * (m - t) / (m + 1); };
  for (int i = 0; i < n; ++i) {
    if (s[i] == key) continue;
    const int r = one((d[i] >> f.rShift) & f.rMax, (s[i] >> f.rShift) & f.rMax, f.rMax);
    const int g = one((d[i] >> f.gShift) & f.gMax, (s[i] >> f.gShift) & f.gMax, f.gMax);
    const int b = one(d[i] & 31, s[i] & 31, 31);
    d[i] = static_cast<uint16_t>((d[i] & f.spare) | r << f.rShift | g << f.gShift | b);
  }
}

bool IsKey24(const uint8_t* p) { return p[0] == 0 && p[1] == 255 && p[2] == 0; }

void KeyCopy24(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i, d += 3, s += 3) {
    if (IsKey24(s)) continue;
    const uint8_t b0 = s[0], b1 = s[1], b2 = s[2];  // through locals: d may be s
    d[0] = b0, d[1] = b1, d[2] = b2;
  }
}

void Screen24(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i, d += 3, s += 3) {
    if (IsKey24(s)) continue;
    for (int b = 0; b < 3; ++b) d[b] = static_cast<uint8_t>(d[b] + s[b] * (255 - d[b]) / 256);
  }
}

void Grey(uint8_t* d, int n, int fmt) {
  if (fmt == 8888) {  // (b + g + r) / 3 = (n * 0xAAAB) >> 17 for n <= 765
    for (int i = 0; i < n; ++i) {
      uint32_t v;
      std::memcpy(&v, d + 4 * i, 4);
      const uint32_t g = (((v & 255) + ((v >> 8) & 255) + ((v >> 16) & 255)) * 0xAAABu) >> 17;
      // The product repeats the grey in the three low bytes and sets the fourth to 0, whatever it
      // held before.
      v = g * 0x010101u;
      std::memcpy(d + 4 * i, &v, 4);
    }
  } else if (fmt == 888) {
    for (int i = 0; i < n; ++i, d += 3) d[0] = d[1] = d[2] = static_cast<uint8_t>((d[0] + d[1] + d[2]) / 3);
  } else {
    const Fields16 f = FieldsOf(fmt);
    for (int i = 0; i < n; ++i) {
      uint16_t v;
      std::memcpy(&v, d + 2 * i, 2);
      // Fields are widened by shifting alone, so full red is 248 and not 255. White in 565
      // averages (248 + 252 + 248) / 3 = 249, which packs back as 31, 62, 31.
      const int r8 = ((v >> f.rShift) & f.rMax) << 3, b8 = (v & 31) << 3;
      const int g8 = fmt == 565 ? ((v >> 5) & 63) << 2 : ((v >> 5) & 31) << 3;
      const int m = (r8 + g8 + b8) / 3;
      v = fmt == 565 ? uint16_t((m >> 3) << 11 | (m >> 2) << 5 | (m >> 3))
                     : uint16_t((m >> 3) << 10 | (m >> 3) << 5 | (m >> 3));
      std::memcpy(d + 2 * i, &v, 2);
    }
  }
}

uint64_t NegateMask(int fmt) {
  // Zero bits in the mask are cleared as well as left uninverted: the top bit of 555 and the
  // fourth byte of 8888 come out as 0.
  return fmt == 555 ? 0x7FFF7FFF7FFF7FFFull : fmt == 8888 ? 0x00FFFFFF00FFFFFFull : ~0ull;
}

void Negate(uint8_t* d, int bytes, int fmt) {
  // x = (x ^ M) & M, eight bytes at a time (the row starts on a pixel, so M's phase is 0).
  const uint64_t m = NegateMask(fmt);
  uint8_t mb[8];
  std::memcpy(mb, &m, 8);
  int i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t v;
    std::memcpy(&v, d + i, 8);
    v = (v ^ m) & m;
    std::memcpy(d + i, &v, 8);
  }
  // The word loop stops at a multiple of 8, so i & 7 carries on at the right byte of the mask.
  for (; i < bytes; ++i) d[i] = static_cast<uint8_t>((d[i] ^ mb[i & 7]) & mb[i & 7]);
}

uint32_t NoisePixel(uint32_t v, int fmt) {
  if (fmt == 555) return (v >> 3) << 10 | (v >> 3) << 5 | (v >> 3);
  if (fmt == 565) return (v >> 3) << 11 | (v >> 2) << 5 | (v >> 3);
  return v * 0x01010101u;
}

void Noise(uint8_t* d, int pairs, int fmt, uint32_t& state) {
  const int bpp = fmt == 8888 ? 4 : fmt == 888 ? 3 : 2;
  for (int p = 0; p < pairs; ++p) {
    // One step serves two equal pixels, and the state is left in the caller's variable, so the
    // next call carries on the sequence.
    state = state * kNoiseMul + kNoiseAdd;
    const uint32_t px = NoisePixel((state >> 16) & 255, fmt);
    std::memcpy(d + (2 * p) * bpp, &px, bpp);  // little-endian: the low bytes are the pixel
    std::memcpy(d + (2 * p + 1) * bpp, &px, bpp);
  }
}

// W = 0 gives T and W = 255 gives B. The two shares are truncated separately, so equal inputs can
// lose one: 100 and 100 at W = 100 give 60 + 39 = 99. Code that must match this result has to
// divide in the same way.
void LerpBytes(uint8_t* d, const uint8_t* T, const uint8_t* B, int W, int n) {
  for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(T[i] * (255 - W) / 255 + B[i] * W / 255);
}

void LerpBlend32(uint8_t* d, const uint8_t* T, const uint8_t* B, int W, const uint8_t* alpha, int n,
                 const CMathTables& t) {
  for (int i = 0; i < n; ++i)
    for (int b = 0; b < 4; ++b) {
      const int c = T[4 * i + b] * (255 - W) / 255 + B[4 * i + b] * W / 255;
      d[4 * i + b] = static_cast<uint8_t>(t.Mul(c, alpha[i]) + t.Inv(d[4 * i + b], alpha[i]));
    }
}

void ScaleBytes(uint8_t* d, const uint8_t* s, int W, int n) {
  for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(s[i] * W / 255);
}

void SplitBgra(const uint8_t* src, uint8_t* bgr, uint8_t* alpha, int width, const uint8_t*) {
  // Four pixels are four little-endian words in and three words of B, G, R (plus one of A) out.
  auto load = [](const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  };
  auto store = [](uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); };
  int x = 0;
  // Each turn reads 16 bytes and writes 12, exactly four pixels on both sides, so neither row is
  // overrun; the loop below takes the last one to three. A null alpha skips that output.
  for (; x + 4 <= width; x += 4) {
    const uint32_t w0 = load(src + 4 * x), w1 = load(src + 4 * x + 4), w2 = load(src + 4 * x + 8),
                   w3 = load(src + 4 * x + 12);
    uint8_t* d = bgr + 3 * x;
    store(d, (w0 & 0xFFFFFF) | w1 << 24);
    store(d + 4, (w1 >> 8 & 0xFFFF) | w2 << 16);
    store(d + 8, (w2 >> 16 & 0xFF) | w3 << 8);
    if (alpha) store(alpha + x, w0 >> 24 | (w1 >> 24) << 8 | (w2 >> 24) << 16 | (w3 >> 24) << 24);
  }
  for (; x < width; ++x) {
    bgr[3 * x] = src[4 * x];
    bgr[3 * x + 1] = src[4 * x + 1];
    bgr[3 * x + 2] = src[4 * x + 2];
    if (alpha) alpha[x] = src[4 * x + 3];
  }
}

}  // namespace

// The entries are matched to the table's fields by position, so their order must follow the
// struct. A null entry means there is no scalar version, and a caller must test for it before
// calling.
const BlitKernels& ScalarKernels() {
  static const BlitKernels k{BlendBytes, MixBytesUniform, MixBytes, Mix16,   Mix16Uniform, KeyCopy16, KeyCopy32,
                             Blend32,    Mix32,           AddBytes, Add16,   Screen32,     Screen16,  TintBytes,
                             KeyCopy24,  Screen24,        Grey,     Negate,  Noise,        LerpBytes, ScaleBytes,
                             SplitBgra,  SoftCross32,     nullptr,  nullptr, LerpBlend32};
  return k;
}

bool BlitPathAvailable(BlitPath path) {
  switch (path) {
    case BlitPath::kBest:
    case BlitPath::kScalar:
      return true;
    case BlitPath::kSse2:
      return KAGERO_BLIT_X86;
    case BlitPath::kAvx2:
#if KAGERO_BLIT_X86
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

// On x86 a requested path that is not available falls back to SSE2, while an explicit scalar
// request is honoured. The processor is asked about kBest once and the answer is kept. Elsewhere
// the result is always scalar.
BlitPath ResolveBlitPath(BlitPath path) {
#if KAGERO_BLIT_X86
  if (path != BlitPath::kBest) return BlitPathAvailable(path) ? path : BlitPath::kSse2;
  static const BlitPath best = __builtin_cpu_supports("avx2") ? BlitPath::kAvx2 : BlitPath::kSse2;
  return best;
#else
  (void)path;
  return BlitPath::kScalar;
#endif
}

// ResolveBlitPath never returns kBest, so the default case is reached only for the scalar path.
const BlitKernels& KernelsFor(BlitPath path) {
  switch (ResolveBlitPath(path)) {
#if KAGERO_BLIT_X86
    case BlitPath::kAvx2:
      return Avx2Kernels();
    case BlitPath::kSse2:
      return Sse2Kernels();
#endif
    default:
      return ScalarKernels();
  }
}
