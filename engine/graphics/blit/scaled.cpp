// Scaled, stretched and rotated draws: one scalar path each (per-pixel sampling).
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/graphics/blit/blit.h"
#include "engine/graphics/blit/clip.h"
#include "engine/graphics/blit/kernels.h"
#include "engine/graphics/blit/pixel_ops.h"

#if KAGERO_BLIT_X86
#include <emmintrin.h>
#endif

namespace {

int CheckPair(const PixelView& dst, const PixelView& src) {
  if (dst.empty()) return kBlitNoTarget;
  if (!IsBlitFormat(dst.formatCode)) return kBlitNoSurface;
  if (src.empty()) return kBlitNoSource;
  if (src.formatCode != dst.formatCode) return kBlitNoSurface;
  return kBlitOk;
}

bool Overlap(const PixelView& a, const PixelView& b) {
  const uint8_t *a0 = a.pixels, *a1 = a.row(a.height), *b0 = b.pixels, *b1 = b.row(b.height);
  return a0 < b1 && b0 < a1;
}

// Channel values of a pixel: bytes for 888/8888 (n = bytes per pixel), fields for 16-bit.
int ChannelsOf(const uint8_t* p, int fmt, int (&c)[4]) {
  if (fmt == kFormat888 || fmt == kFormat8888) {
    const int n = BytesPerPixel(fmt);
    for (int i = 0; i < n; ++i) c[i] = p[i];
    return n;
  }
  const Channels ch = Split(ReadPixel(p, 2), fmt);
  c[0] = ch.c[0], c[1] = ch.c[1], c[2] = ch.c[2];
  return 3;
}
void StoreChannels(uint8_t* p, int fmt, const int (&c)[4]) {  // keeps 555's top bit
  if (fmt == kFormat888 || fmt == kFormat8888) {
    for (int i = 0; i < BytesPerPixel(fmt); ++i) p[i] = static_cast<uint8_t>(c[i]);
    return;
  }
  WritePixel(p, 2, Join(Channels{{c[0], c[1], c[2]}}, fmt, ReadPixel(p, 2)));
}

#if KAGERO_BLIT_X86
// floor(n / 255) per 16-bit lane, exact for n <= 65025.
inline __m128i Div255(__m128i n) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(n, _mm_set1_epi16(1)), _mm_srli_epi16(n, 8)), 8);
}

// The bilinear colour of an 8888 pixel with SSE2 (the x86-64 baseline): the same integers as
// the table form, the four channels in parallel, in the low four 16-bit lanes. Needs the right
// neighbour at x0 + 1.
inline __m128i BilinearColour8888(const uint8_t* top, const uint8_t* bottom, int fx, int fy) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i wx = _mm_set_epi16(short(fx), short(fx), short(fx), short(fx), short(255 - fx), short(255 - fx),
                                   short(255 - fx), short(255 - fx));
  const __m128i wy = _mm_set_epi16(short(fy), short(fy), short(fy), short(fy), short(255 - fy), short(255 - fy),
                                   short(255 - fy), short(255 - fy));
  const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
  const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero);
  const __m128i mt = Div255(_mm_mullo_epi16(t, wx)), mb = Div255(_mm_mullo_epi16(b, wx));
  const __m128i st = _mm_add_epi16(mt, _mm_srli_si128(mt, 8)), sb = _mm_add_epi16(mb, _mm_srli_si128(mb, 8));
  const __m128i mv = Div255(_mm_mullo_epi16(_mm_unpacklo_epi64(st, sb), wy));
  return _mm_add_epi16(mv, _mm_srli_si128(mv, 8));
}

inline void StoreColour8888(uint8_t* p, __m128i colour) {
  const uint32_t dv = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(colour, _mm_setzero_si128())));
  std::memcpy(p, &dv, 4);
}

// One 8888 pixel of the bilinear draw: the colour blended onto the target with alpha.
inline void BilinearPixel8888(uint8_t* p, const uint8_t* top, const uint8_t* bottom, int fx, int fy, int alpha) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour = BilinearColour8888(top, bottom, fx, fy);
  uint32_t dv;
  std::memcpy(&dv, p, 4);
  const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dv)), zero);
  const __m128i a = _mm_set1_epi16(short(alpha));
  StoreColour8888(p,
                  _mm_add_epi16(_mm_sub_epi16(d, Div255(_mm_mullo_epi16(d, a))), Div255(_mm_mullo_epi16(colour, a))));
}
#endif

#if KAGERO_BLIT_X86
// The first k in [lo, hi) with a[k] != 0 (hi if none), and the end of the last such k at or
// after lo (lo if none): sixteen bytes a step.
int FirstNonZero(const uint8_t* a, int lo, int hi) {
  const __m128i zero = _mm_setzero_si128();
  for (; lo + 16 <= hi; lo += 16) {
    const int z = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + lo)), zero));
    if (z != 0xFFFF) return lo + __builtin_ctz(~z & 0xFFFF);
  }
  while (lo < hi && a[lo] == 0) ++lo;
  return lo;
}
int EndOfNonZero(const uint8_t* a, int lo, int hi) {
  const __m128i zero = _mm_setzero_si128();
  for (; hi - 16 >= lo; hi -= 16) {
    const int z =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + hi - 16)), zero));
    if (z != 0xFFFF) return hi - 16 + 32 - __builtin_clz(~z & 0xFFFF);
  }
  while (hi > lo && a[hi - 1] == 0) --hi;
  return hi;
}
#endif

#if KAGERO_BLIT_X86
// The tables of the vector horizontal step (BilinearAcross) for one draw: groups of `per`
// target columns (4 for 8888, 16 for alpha) from the first while each half's samples fit a
// 16-byte window that lies inside the source row; the columns after them are worked out by the
// loops below. The outputs take whole groups: PaddedColumns of them. Below a scale of about 1/2 neighbouring columns
// lie too far apart and no group fits.
class CAcrossTables {
 public:
  CAcrossTables() = default;
  CAcrossTables(const std::vector<int>& x0, const std::vector<int>& x1, const std::vector<int>& fx, int per, int bpp,
                int rowWidth) {
    const int n = static_cast<int>(x0.size()), half = per / 2, windowPixels = 16 / bpp;
    auto column = [n](int k) { return std::min(k, n - 1); };  // a last group short of columns repeats its last
    // A half's window starts at its first sample, moved left as far as it must to stay inside the row.
    auto base = [&](int k0) { return std::min(x0[column(k0)], rowWidth - windowPixels); };
    auto fits = [&](int k0) { return base(k0) >= 0 && x1[column(k0 + half - 1)] - base(k0) < windowPixels; };
    for (int g = 0; g < (n + per - 1) / per && fits(g * per) && fits(g * per + half); ++g) groups_ = g + 1;
    window_.resize(2 * static_cast<size_t>(groups_));
    pick_.resize(64 * static_cast<size_t>(groups_));
    both_ = bpp == 1;
    weight_.resize((both_ ? 32 : 16) * static_cast<size_t>(groups_));
    // Byte stores may alias anything: the tables are written through local pointers, each
    // column's values worked out once.
    uint8_t* pick = pick_.data();
    uint16_t* weight = weight_.data();
    const int weights = both_ ? 32 : 16;
    for (int g = 0; g < groups_; ++g)
      for (int h = 0; h < 2; ++h) {
        const int k0 = g * per + h * half, from = base(k0);
        window_[2 * g + h] = from * bpp;
        for (int q = 0; q < half; ++q) {
          const int k = column(k0 + q), lane = 8 * h + q * bpp, f = fx[k];
          const int left = (x0[k] - from) * bpp, right = (x1[k] - from) * bpp;
          const uint16_t ml = Multiplier(255 - f), mr = Multiplier(f);
          for (int c = 0; c < bpp; ++c) {
            Pick(pick + 64 * g + 2 * (lane + c), left + c, 255 - f);
            Pick(pick + 64 * g + 32 + 2 * (lane + c), right + c, f);
            weight[weights * g + lane + c] = ml;
            if (both_) weight[weights * g + 16 + lane + c] = mr;
          }
        }
      }
  }
  int groups() const { return groups_; }
  // Room for n columns in whole groups of the 8888 (4) and alpha (16) tables.
  static size_t PaddedColumns(int n) { return (static_cast<size_t>(n) + 15) / 16 * 16; }
  BilinearAcross view() const { return {window_.data(), pick_.data(), weight_.data()}; }

 private:
  // The lane's share floor(x * w / 255) of the window byte at `at`. 8888 stores only the left
  // multipliers (right = 1 - left, as (257 (255 - fx) + 1) + (257 fx + 1) = 65537): where one
  // weight is 255 its multiplier is 256 and the other sample is not picked, its multiplier
  // stored as 1 - 256. Alpha stores both and always picks the left sample (it is also a0).
  void Pick(uint8_t* p, int at, int w) const {
    p[0] = w == 0 && !both_ ? 0x80 : static_cast<uint8_t>(at);
    p[1] = w == 255 ? static_cast<uint8_t>(at) : 0x80;
  }
  uint16_t Multiplier(int w) const {
    return static_cast<uint16_t>(w == 255 ? 256 : w == 0 && !both_ ? 1 - 256 : 257 * w + 1);
  }

  int groups_ = 0;
  bool both_ = false;  // both multipliers stored
  std::vector<int32_t> window_;
  std::vector<uint8_t> pick_;
  std::vector<uint16_t> weight_;
};
#endif

#if KAGERO_BLIT_X86
// The 8888 bilinear draw a row at a time. The interpolation is separable in the integers it
// uses: mul[mul[a][~fx] + mul[b][fx]][~fy] + mul[mul[c][~fx] + mul[d][fx]][fy] is the vertical
// step over two horizontally interpolated rows. A source row is interpolated across once (kept
// while the next target row still uses it; AVX2's kernels where its tables reach, the SSE2
// loops below elsewhere), and the row kernel mixes the two rows by fy as it blends, only where
// the alpha draws. A pixel whose top-left alpha sample is 0 gets alpha 0, which leaves it as it
// is, as the pixel loop's skip does.
class CBilinearRows8888 {
 public:
  CBilinearRows8888(const PixelView& src, const GreyView& srcAlpha, const Rect& r, int i0, int n, int64_t stepX,
                    const BlitKernels& kernels)
      : src_(src),
        alpha_(srcAlpha),
        kernels_(kernels),
        n_(n),
        outAlpha_(n),
        xo_(n),
        x1_(n),
        fx_(n),
        weights_(static_cast<size_t>(n) * 8),
        fxWide_(n) {
    const size_t padded = CAcrossTables::PaddedColumns(n);
    for (auto& slot : slots_) slot.colour.resize(padded * 4), slot.alpha.resize(padded), slot.a0.resize(padded);
    paired_ = n;
    for (int k = 0; k < n; ++k) {
      const int64_t X = (i0 + k) * stepX;
      const int x0 = r.left + static_cast<int>(X >> 16);
      xo_[k] = x0, x1_[k] = std::min(x0 + 1, r.right - 1), fx_[k] = static_cast<int>(X >> 8) & 255;
      fxWide_[k] = static_cast<int16_t>(fx_[k]);
      if (x1_[k] != x0 + 1 && paired_ == n) paired_ = k;  // x0 rises with k: the clamped columns end the row
      for (int q = 0; q < 4; ++q) {
        weights_[8 * k + q] = Magic(255 - fx_[k]);
        weights_[8 * k + 4 + q] = Magic(fx_[k]);
      }
    }
    if (kernels_.across32) colourAcross_ = CAcrossTables(xo_, x1_, fx_, 4, 4, src.width);
    if (kernels_.acrossAlpha) alphaAcross_ = CAcrossTables(xo_, x1_, fx_, 16, 1, srcAlpha.width);
  }

  // A target row (source rows y0, y1 at fy): the horizontally interpolated colour of both rows
  // (the vertical step is left to the blend, lerpBlend32) and the row's alpha; opacity >= 0
  // multiplies the alpha. Outside the columns [lo, hi) every top-left alpha sample is 0: nothing
  // is drawn there, and the colour is left unworked.
  struct TargetRow {
    int lo = 0, hi = 0;
    const uint8_t *top = nullptr, *bottom = nullptr;  // colour rows, 4 bytes a column
  };
  TargetRow Build(int y0, int y1, int fy, int opacity) {
    Slot& top = Row(y0, -1);
    const uint8_t* a0 = top.a0.data();
    const int lo = FirstNonZero(a0, 0, n_), hi = EndOfNonZero(a0, lo, n_);
    if (lo == hi) return {};
    Colour(top, lo, hi);
    const int m = hi - lo;
    uint8_t* al = outAlpha_.data() + lo;
    const Slot* bottom = &top;
    if (fy == 0) {  // mul[h][255] = h: the lower row does not count
      std::memcpy(al, &top.alpha[lo], m);
    } else {
      Slot& b = Row(y1, y0);
      Colour(b, lo, hi);
      kernels_.lerpBytes(al, &top.alpha[lo], &b.alpha[lo], fy, m);
      bottom = &b;
    }
    if (opacity >= 0) kernels_.scaleBytes(al, al, opacity, m);
    a0 += lo;
    int k = 0;
    for (const __m128i zero = _mm_setzero_si128(); k + 16 <= m; k += 16) {
      const __m128i z = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a0 + k)), zero);
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(al + k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(al + k), _mm_andnot_si128(z, v));
    }
    for (; k < m; ++k)
      if (a0[k] == 0) al[k] = 0;
    return {lo, hi, top.colour.data(), bottom->colour.data()};
  }
  const uint8_t* alpha() const { return outAlpha_.data(); }

 private:
  struct Slot {
    int y = -1;
    int lo = 0, hi = 0;  // the columns whose colour is worked out
    std::vector<uint8_t> colour, alpha, a0;
  };

  // The slot holding source row y (its alpha interpolated across), filled unless it holds it
  // already; the slot holding `keep` is not taken.
  Slot& Row(int y, int keep) {
    for (Slot& s : slots_)
      if (s.y == y) return s;
    Slot& s = slots_[0].y == keep ? slots_[1] : slots_[0];
    s.y = y, s.lo = s.hi = 0;
    AlphaAcross(s, y);
    return s;
  }

  // Widens the slot's worked colour columns to hold [lo, hi).
  void Colour(Slot& s, int lo, int hi) {
    if (s.lo == s.hi) {
      ColourAcross(s, lo, hi);
      s.lo = lo, s.hi = hi;
      return;
    }
    if (lo < s.lo) ColourAcross(s, lo, s.lo), s.lo = lo;
    if (hi > s.hi) ColourAcross(s, s.hi, hi), s.hi = hi;
  }

  void ColourAcross(Slot& s, int lo, int hi) {
    const uint8_t* sr = src_.row(s.y);
    const int* xo = xo_.data();
    const uint16_t* weights = weights_.data();
    uint8_t* out = s.colour.data();
    const __m128i zero = _mm_setzero_si128();
    auto pair = [&](int k) {  // pixels x0 and x0 + 1 weighted, 16-bit lanes
      const __m128i p = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sr + xo[k] * 4)), zero);
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * k));
      // Weight 255 (Magic's 0) keeps the sample itself.
      return _mm_add_epi16(_mm_mulhi_epu16(p, m), _mm_and_si128(p, _mm_cmpeq_epi16(m, zero)));
    };
    int k = lo;
    const int g0 = lo / 4, g1 = std::min((hi + 3) / 4, colourAcross_.groups());
    if (g0 < g1) {
      kernels_.across32(out, sr, colourAcross_.view(), g0, g1);
      k = std::max(lo, 4 * g1);
    }
    for (const int end = std::min(hi, paired_); k + 4 <= end; k += 4) {
      const __m128i p0 = pair(k), p1 = pair(k + 1), p2 = pair(k + 2), p3 = pair(k + 3);
      const __m128i h01 = _mm_add_epi16(_mm_unpacklo_epi64(p0, p1), _mm_unpackhi_epi64(p0, p1));
      const __m128i h23 = _mm_add_epi16(_mm_unpacklo_epi64(p2, p3), _mm_unpackhi_epi64(p2, p3));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), _mm_packus_epi16(h01, h23));
    }
    for (; k < hi; ++k) {
      const int fx = fx_[k];
      const uint8_t *a = sr + xo[k] * 4, *b = sr + x1_[k] * 4;
      for (int c = 0; c < 4; ++c) out[4 * k + c] = static_cast<uint8_t>(Mul(a[c], 255 - fx) + Mul(b[c], fx));
    }
  }

  void AlphaAcross(Slot& s, int y) {
    const uint8_t* ar = alpha_.row(y);
    // Eight columns at a time, each sample pair x0, x0 + 1 read as one 16-bit word.
    uint8_t *a0 = s.a0.data(), *ha = s.alpha.data();
    const int* xo = xo_.data();
    const int16_t* fxw = fxWide_.data();
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i opaque = _mm_cmpeq_epi8(zero, zero);
    int k = 0;
    if (alphaAcross_.groups() > 0) {
      kernels_.acrossAlpha(ha, a0, ar, alphaAcross_.view(), 0, alphaAcross_.groups());
      k = 16 * alphaAcross_.groups();
    }
    for (; k + 8 <= paired_; k += 8) {
      // Inside a character or around it the eight columns' samples are all 255 or all 0, and so
      // is their interpolation (mul[255][255 - fx] + mul[255][fx] = 255).
      const int first = xo[k], span = xo[k + 7] + 2 - first;
      if (span <= 16 && first + 16 <= alpha_.width) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ar + first));
        const int want = (1 << span) - 1;
        const int full = _mm_movemask_epi8(_mm_cmpeq_epi8(v, opaque)) & want;
        if (full == want || (_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)) & want) == want) {
          std::memset(a0 + k, full == want ? 255 : 0, 8);
          std::memset(ha + k, full == want ? 255 : 0, 8);
          continue;
        }
      }
      auto word = [&](int q) {
        uint16_t w;
        std::memcpy(&w, ar + xo[k + q], 2);
        return static_cast<int>(w);
      };
      __m128i p = _mm_cvtsi32_si128(word(0));
      p = _mm_insert_epi16(p, word(1), 1), p = _mm_insert_epi16(p, word(2), 2), p = _mm_insert_epi16(p, word(3), 3);
      p = _mm_insert_epi16(p, word(4), 4), p = _mm_insert_epi16(p, word(5), 5), p = _mm_insert_epi16(p, word(6), 6);
      p = _mm_insert_epi16(p, word(7), 7);
      const __m128i a = _mm_and_si128(p, full), b = _mm_srli_epi16(p, 8);
      const __m128i fx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fxw + k));
      const __m128i h =
          _mm_add_epi16(Div255(_mm_mullo_epi16(a, _mm_sub_epi16(full, fx))), Div255(_mm_mullo_epi16(b, fx)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(a0 + k), _mm_packus_epi16(a, zero));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(ha + k), _mm_packus_epi16(h, zero));
    }
    for (; k < n_; ++k) {
      const int fx = fx_[k], a = ar[xo[k]];
      a0[k] = static_cast<uint8_t>(a);
      ha[k] = static_cast<uint8_t>(Mul(a, 255 - fx) + Mul(ar[x1_[k]], fx));
    }
  }

  static int Mul(int a, int b) { return a * b / 255; }
  // floor(x * w / 255) = (x * (257 w + 1)) >> 16 for every byte x and w <= 254 (one high
  // multiply); weight 255 is marked 0.
  static uint16_t Magic(int w) { return static_cast<uint16_t>(w == 255 ? 0 : 257 * w + 1); }

  const PixelView& src_;
  const GreyView& alpha_;
  const BlitKernels& kernels_;
  int n_, paired_ = 0;
  std::vector<uint8_t> outAlpha_;
  std::vector<int> xo_, x1_, fx_;
  std::vector<uint16_t> weights_;  // Magic of 255 - fx (four lanes), then of fx (four lanes), per column
  std::vector<int16_t> fxWide_;
  CAcrossTables colourAcross_, alphaAcross_;  // AVX2's horizontal step (none without it)
  Slot slots_[2];
};
#endif

// Bilinear draw of the source rectangle r scaled by scale / 1024 at (x, y). The right and
// lower neighbours are clamped to the rectangle's last column and row.
int ScaledDraw(const PixelView& dst, const GreyView& dstAlpha, int x, int y, const PixelView& src,
               const GreyView& srcAlpha, Rect r, int scale, int opacity, const CMathTables& t, Rect* touched,
               BlitPath path) {
  [[maybe_unused]] const bool vector = ResolveBlitPath(path) != BlitPath::kScalar;
  ClearTouched(touched);
  if (int e = CheckPair(dst, src)) return e;
  if (srcAlpha.empty()) return kBlitNoSource;
  r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
  r.right = std::min({r.right, src.width, srcAlpha.width});
  r.bottom = std::min({r.bottom, src.height, srcAlpha.height});
  const int sw = r.right - r.left, sh = r.bottom - r.top;
  if (sw <= 0 || sh <= 0 || scale <= 0) return kBlitNoSource;
  const int dw = static_cast<int>(static_cast<int64_t>(sw) * scale / 1024);
  const int dh = static_cast<int>(static_cast<int64_t>(sh) * scale / 1024);
  const ClipResult c = ClipCopy(dst.width, dst.height, dw, dh, x, y, dw, dh, 0, 0);
  if (c.empty()) return kBlitNoSource;
  const int64_t stepX = (static_cast<int64_t>(sw) << 16) / dw, stepY = (static_cast<int64_t>(sh) << 16) / dh;
  const int fmt = dst.formatCode, bpp = BytesPerPixel(fmt);
  auto lerp = [&t](int a, int b, int cc, int d, int fx, int fy) {
    return t.Mul(t.Mul(a, 255 - fx) + t.Mul(b, fx), 255 - fy) + t.Mul(t.Mul(cc, 255 - fx) + t.Mul(d, fx), fy);
  };
#if KAGERO_BLIT_X86
  if (vector && bpp == 4 && !Overlap(dst, src)) {  // rows are read before any target row is written
    const BlitKernels& k = KernelsFor(path);
    CBilinearRows8888 rows(src, srcAlpha, r, c.i0, c.i1 - c.i0, stepX, k);
    for (int j = c.j0; j < c.j1; ++j) {
      const int64_t Y = j * stepY;
      const int y0 = r.top + static_cast<int>(Y >> 16), y1 = std::min(y0 + 1, r.bottom - 1);
      const int fy = static_cast<int>(Y >> 8) & 255;
      const auto [lo, hi, top, bottom] = rows.Build(y0, y1, fy, opacity);
      if (lo == hi) continue;
      k.lerpBlend32(dst.row(y + j) + (x + c.i0 + lo) * 4, top + 4 * lo, bottom + 4 * lo, fy, rows.alpha() + lo, hi - lo,
                    t);
      if (!dstAlpha.empty() && y + j < dstAlpha.height) {  // saturating sums, as the pixel loop's min(255, ...)
        uint8_t* da = dstAlpha.row(y + j) + x + c.i0 + lo;
        const uint8_t* al = rows.alpha() + lo;
        const int m = std::min(c.i0 + hi, dstAlpha.width - x) - c.i0 - lo;
        int i = 0;
        for (; i + 16 <= m; i += 16) {
          const __m128i sum = _mm_adds_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(da + i)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(al + i)));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(da + i), sum);
        }
        for (; i < m; ++i) da[i] = static_cast<uint8_t>(std::min(255, da[i] + al[i]));
      }
    }
    SetTouched(touched, x + c.i0, y + c.j0, x + c.i1, y + c.j1);
    return kBlitOk;
  }
#endif
  for (int j = c.j0; j < c.j1; ++j) {
    const int64_t Y = j * stepY;
    const int y0 = r.top + static_cast<int>(Y >> 16), y1 = std::min(y0 + 1, r.bottom - 1);
    const int fy = static_cast<int>(Y >> 8) & 255;
    uint8_t* drow = dst.row(y + j);
    if (bpp >= 3) {  // byte formats: the same arithmetic without the channel arrays
      const uint8_t *ar0 = srcAlpha.row(y0), *ar1 = srcAlpha.row(y1), *sr0 = src.row(y0), *sr1 = src.row(y1);
      uint8_t* da = !dstAlpha.empty() && y + j < dstAlpha.height ? dstAlpha.row(y + j) : nullptr;
      for (int i = c.i0; i < c.i1; ++i) {
        const int64_t X = i * stepX;
        const int x0 = r.left + static_cast<int>(X >> 16), x1 = std::min(x0 + 1, r.right - 1);
        const int a0 = ar0[x0];
        if (a0 == 0) continue;
        const int fx = static_cast<int>(X >> 8) & 255;
        const uint8_t *pa = sr0 + x0 * bpp, *pb = sr0 + x1 * bpp, *pc = sr1 + x0 * bpp, *pd = sr1 + x1 * bpp;
        uint8_t* p = drow + (x + i) * bpp;
        // Inside a character all four alpha samples are 255: the alpha is then 255 and the blend
        // gives the colour itself (mul[c][255] + inv[t][255] = c).
        const bool opaque = opacity < 0 && (a0 & ar0[x1] & ar1[x0] & ar1[x1]) == 255;
        int alpha = opaque ? 255 : lerp(a0, ar0[x1], ar1[x0], ar1[x1], fx, fy);
        if (opacity >= 0) alpha = t.Mul(alpha, opacity);
#if KAGERO_BLIT_X86
        if (vector && bpp == 4 && x1 == x0 + 1) {
          if (opaque)
            StoreColour8888(p, BilinearColour8888(pa, pc, fx, fy));
          else
            BilinearPixel8888(p, pa, pc, fx, fy, alpha);
        } else
#endif
          for (int k = 0; k < bpp; ++k)
            p[k] = static_cast<uint8_t>(t.Inv(p[k], alpha) + t.Mul(lerp(pa[k], pb[k], pc[k], pd[k], fx, fy), alpha));
        if (da && x + i < dstAlpha.width) da[x + i] = static_cast<uint8_t>(std::min(255, da[x + i] + alpha));
      }
      continue;
    }
    {  // 16-bit: the fields read straight from the words
      const Fields16 fl = FieldsOf(fmt);
      const uint8_t *ar0 = srcAlpha.row(y0), *ar1 = srcAlpha.row(y1);
      const auto* sr0 = reinterpret_cast<const uint16_t*>(src.row(y0));
      const auto* sr1 = reinterpret_cast<const uint16_t*>(src.row(y1));
      auto* drow16 = reinterpret_cast<uint16_t*>(drow);
      uint8_t* da = !dstAlpha.empty() && y + j < dstAlpha.height ? dstAlpha.row(y + j) : nullptr;
      const int shifts[3] = {fl.rShift, fl.gShift, 0}, masks[3] = {fl.rMax, fl.gMax, 31};
      for (int i = c.i0; i < c.i1; ++i) {
        const int64_t X = i * stepX;
        const int x0 = r.left + static_cast<int>(X >> 16), x1 = std::min(x0 + 1, r.right - 1);
        const int a0 = ar0[x0];
        if (a0 == 0) continue;
        const int fx = static_cast<int>(X >> 8) & 255;
        int alpha = lerp(a0, ar0[x1], ar1[x0], ar1[x1], fx, fy);
        if (opacity >= 0) alpha = t.Mul(alpha, opacity);
        const int w = alpha ? alpha + 1 : 0;
        const int pa = sr0[x0], pb = sr0[x1], pc = sr1[x0], pd = sr1[x1];
        const int tv = drow16[x + i];
        int out = tv & fl.spare;
        for (int k = 0; k < 3; ++k) {
          const int sh = shifts[k], m = masks[k];
          const int sv = lerp((pa >> sh) & m, (pb >> sh) & m, (pc >> sh) & m, (pd >> sh) & m, fx, fy);
          out |= ((sv * w + ((tv >> sh) & m) * (256 - w)) >> 8) << sh;
        }
        drow16[x + i] = static_cast<uint16_t>(out);
        if (da && x + i < dstAlpha.width) da[x + i] = static_cast<uint8_t>(std::min(255, da[x + i] + alpha));
      }
    }
  }
  SetTouched(touched, x + c.i0, y + c.j0, x + c.i1, y + c.j1);
  return kBlitOk;
}

}  // namespace

int ScaledAlphaBlit(const PixelView& dst, const GreyView& dstAlpha, int x, int y, const PixelView& src,
                    const GreyView& srcAlpha, int scale, const CMathTables& t, Rect* touched, BlitPath path) {
  // At 1:1 every sample falls on a pixel (fx = fy = 0) and the draw is exactly the alpha blit.
  if (scale == 1024 && dst.pixels != src.pixels && !srcAlpha.empty()) {
    Rect drawn;
    const int result = InnerAlphaBlt(dst, x, y, src.width, src.height, src, srcAlpha, 0, 0, t, &drawn, path);
    if (touched) *touched = drawn;
    if (result == kBlitOk && !dstAlpha.empty()) {  // saturating sums over what was drawn
      const GreyView drawnAlpha{srcAlpha.row(drawn.top - y) + (drawn.left - x), srcAlpha.pitch,
                                drawn.right - drawn.left, drawn.bottom - drawn.top};
      AddGrey(dstAlpha, drawn.left, drawn.top, drawnAlpha, path);
    }
    return result;
  }
  return ScaledDraw(dst, dstAlpha, x, y, src, srcAlpha, Rect{0, 0, src.width, src.height}, scale, -1, t, touched, path);
}

int ScaledBlendBlit(const PixelView& dst, const GreyView& dstAlpha, int x, int y, const PixelView& src,
                    const GreyView& srcAlpha, const Rect& srcRect, int scale, int opacity, const CMathTables& t,
                    Rect* touched, BlitPath path) {
  return ScaledDraw(dst, dstAlpha, x, y, src, srcAlpha, srcRect, scale, std::clamp(opacity, 0, 255), t, touched, path);
}

namespace {

// Destination columns are taken in chunks: the source byte offset of each column is worked
// out once per chunk (stack memory) and serves every row.
constexpr int kStretchChunk = 1024;

// Source column of destination pixel i: sx + floor((i + 0.5) * sw / w), for i0 <= i < i0 + n.
// The quotient is stepped with its remainder: no division per pixel.
void StretchColumns(int32_t* offsets, int i0, int n, int64_t sx, int64_t sw, int64_t w, int bpp) {
  const int64_t den = 2 * w, step = 2 * sw, stepQ = step / den, stepR = step % den;
  int64_t q = ((2 * static_cast<int64_t>(i0) + 1) * sw) / den, r = ((2 * static_cast<int64_t>(i0) + 1) * sw) % den;
  for (int k = 0; k < n; ++k) {
    offsets[k] = static_cast<int32_t>((sx + q) * bpp);
    q += stepQ, r += stepR;
    if (r >= den) r -= den, ++q;
  }
}

template <int kBpp>
void GatherRow(uint8_t* d, const uint8_t* srow, const int32_t* offsets, int n) {
  for (int k = 0; k < n; ++k) std::memcpy(d + k * kBpp, srow + offsets[k], kBpp);
}

}  // namespace

int StretchCopy(const PixelView& dst, int x, int y, int width, int height, const PixelView& src, int sx, int sy, int sw,
                int sh, Rect* touched) {
  ClearTouched(touched);
  if (int e = CheckPair(dst, src)) return e;
  if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return kBlitNoSource;
  const int bpp = BytesPerPixel(dst.formatCode);
  // Source column/row of destination offset i: s + floor((2i + 1) * ss / (2 * size)), rising with i.
  auto map = [](int64_t i, int64_t s0, int64_t ss, int64_t size) { return s0 + ((2 * i + 1) * ss) / (2 * size); };
  // The offsets whose source lies inside both the source rectangle and the source surface.
  auto range = [&](int dpos, int size, int dlimit, int s0, int ss, int slimit, int& lo, int& hi) {
    lo = std::max(0, -dpos), hi = std::min(size, dlimit - dpos);
    const int64_t sEnd = std::min<int64_t>(static_cast<int64_t>(s0) + ss, slimit);
    while (lo < hi && map(lo, s0, ss, size) < 0) ++lo;
    while (hi > lo && map(hi - 1, s0, ss, size) >= sEnd) --hi;
  };
  int i0, i1, j0, j1;
  range(x, width, dst.width, sx, sw, src.width, i0, i1);
  range(y, height, dst.height, sy, sh, src.height, j0, j1);
  if (i0 >= i1 || j0 >= j1) return kBlitNoSource;
  // A row that takes the same source row as the one above is a copy of it (every fifth row at
  // 1.25), unless source and target share memory.
  const bool reuseRows = !Overlap(dst, src);
  int32_t offsets[kStretchChunk];
  for (int c0 = i0; c0 < i1; c0 += kStretchChunk) {
    const int n = std::min(kStretchChunk, i1 - c0);
    StretchColumns(offsets, c0, n, sx, sw, width, bpp);
    int64_t lastSource = -1;
    const uint8_t* lastRow = nullptr;
    for (int j = j0; j < j1; ++j) {
      const int64_t sr = map(j, sy, sh, height);
      uint8_t* d = dst.row(y + j) + (static_cast<int64_t>(x) + c0) * bpp;
      if (reuseRows && sr == lastSource) {
        std::memcpy(d, lastRow, static_cast<size_t>(n) * bpp);
        continue;
      }
      const uint8_t* srow = src.row(static_cast<int>(sr));
      if (bpp == 2)
        GatherRow<2>(d, srow, offsets, n);
      else if (bpp == 3)
        GatherRow<3>(d, srow, offsets, n);
      else
        GatherRow<4>(d, srow, offsets, n);
      lastSource = sr, lastRow = d;
    }
  }
  SetTouched(touched, x + i0, y + j0, x + i1, y + j1);
  return kBlitOk;
}

int AddBlit(const PixelView& dst, int x, int y, const PixelView& src, int scale, Rect* touched, BlitPath path) {
  ClearTouched(touched);
  if (int e = CheckPair(dst, src)) return e;
  if (scale <= 0) return kBlitNoSource;
  const int dw = static_cast<int>(static_cast<int64_t>(src.width) * scale / 1024);
  const int dh = static_cast<int>(static_cast<int64_t>(src.height) * scale / 1024);
  const ClipResult c = ClipCopy(dst.width, dst.height, dw, dh, x, y, dw, dh, 0, 0);
  if (c.empty()) return kBlitNoSource;
  const int64_t stepX = (static_cast<int64_t>(src.width) << 16) / dw;
  const int64_t stepY = (static_cast<int64_t>(src.height) << 16) / dh;
  const int fmt = dst.formatCode, bpp = BytesPerPixel(fmt);
  int mx[3];
  ChannelMax(fmt, mx);
  for (int j = c.j0; j < c.j1; ++j) {
    const uint8_t* srow = src.row(static_cast<int>((j * stepY) >> 16));
    uint8_t* d = dst.row(y + j);
    if (stepX == 65536) {  // unscaled rows go through the row kernels
      const BlitKernels& k = KernelsFor(path);
      if (bpp == 2)
        k.add16(reinterpret_cast<uint16_t*>(d) + x + c.i0, reinterpret_cast<const uint16_t*>(srow) + c.i0, c.i1 - c.i0,
                fmt);
      else
        k.addBytes(d + (x + c.i0) * bpp, srow + c.i0 * bpp, (c.i1 - c.i0) * bpp);
      continue;
    }
    for (int i = c.i0; i < c.i1; ++i) {
      const uint8_t* s = srow + static_cast<int>((i * stepX) >> 16) * bpp;
      uint8_t* p = d + (x + i) * bpp;
      if (bpp != 2) {
        for (int k = 0; k < bpp; ++k) p[k] = static_cast<uint8_t>(std::min(255, p[k] + s[k]));
        continue;
      }
      const Channels a = Split(ReadPixel(s, 2), fmt);
      Channels b = Split(ReadPixel(p, 2), fmt);
      for (int k = 0; k < 3; ++k) b.c[k] = std::min(mx[k], b.c[k] + a.c[k]);
      WritePixel(p, 2, Join(b, fmt, ReadPixel(p, 2)));
    }
  }
  SetTouched(touched, x + c.i0, y + c.j0, x + c.i1, y + c.j1);
  return kBlitOk;
}

constexpr int kRotateChunk = 256;  // pixels gathered per call of the blend kernel

int RotateBlit(const PixelView& dst, int cx, int cy, const PixelView& src, const GreyView& srcAlpha,
               const Rect& srcRect, int angleIndex, double scale, const CMathTables& t, Rect* touched) {
  ClearTouched(touched);
  if (int e = CheckPair(dst, src)) return e;
  Rect r = srcRect;
  r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
  r.right = std::min(r.right, src.width), r.bottom = std::min(r.bottom, src.height);
  if (!srcAlpha.empty()) r.right = std::min(r.right, srcAlpha.width), r.bottom = std::min(r.bottom, srcAlpha.height);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0 || !(scale > 0) || scale > 1024) return kBlitNoSource;
  const int side = static_cast<int>(std::ceil(std::sqrt(2.0) * std::max(w, h) * scale)) + 1;
  const int x0 = cx - side / 2, y0 = cy - side / 2;
  const ClipResult c = ClipCopy(dst.width, dst.height, side, side, x0, y0, side, side, 0, 0);
  if (c.empty()) return kBlitNoSource;
  const int a = angleIndex & 1023;
  const int64_t sn = t.sin1024[a], cs = t.cos1024[a];
  const int64_t inv = static_cast<int64_t>(65536.0 / scale);  // 16.16 per target pixel, before the 1/1024
  const int64_t cx16 = (static_cast<int64_t>(r.left) << 16) + (static_cast<int64_t>(w) << 15);
  const int64_t cy16 = (static_cast<int64_t>(r.top) << 16) + (static_cast<int64_t>(h) << 15);
  const int fmt = dst.formatCode, bpp = BytesPerPixel(fmt);
  // A surface turned onto itself keeps the pixel order (later samples may read earlier results).
  const bool gather = (bpp == 4 || bpp == 2) && !srcAlpha.empty() && !Overlap(dst, src);
  for (int j = c.j0; j < c.j1; ++j) {
    const int64_t dy = y0 + j - cy;
    // Back-rotation of the target offset into the source, 16.16: the numerators before the
    // shift are linear in dx, so they are stepped exactly.
    const int64_t dx0 = x0 + c.i0 - cx;
    int64_t nu = (dx0 * cs + dy * sn) * inv, nv = (-dx0 * sn + dy * cs) * inv;
    const int64_t stepU = cs * inv, stepV = -sn * inv;
    // Only the run of the row whose samples can fall inside the source rectangle is walked:
    // its ends solved in floating point and widened by two pixels (the test below still decides
    // each pixel, so the run only has to hold every pixel that passes it).
    double lo = 0, hi = c.i1 - c.i0;
    auto keep = [&](int64_t n0, int64_t step, int64_t low, int64_t high) {  // low <= n0 + k step < high
      if (step == 0) {
        if (n0 < low || n0 >= high) hi = lo;
        return;
      }
      double k0 = double(low - n0) / double(step), k1 = double(high - n0) / double(step);
      if (step < 0) std::swap(k0, k1);
      lo = std::max(lo, std::floor(k0) - 2), hi = std::min(hi, std::ceil(k1) + 2);
    };
    keep(nu, stepU, ((int64_t{r.left} << 16) - cx16) * 1024, ((int64_t{r.right} << 16) - cx16) * 1024);
    keep(nv, stepV, ((int64_t{r.top} << 16) - cy16) * 1024, ((int64_t{r.bottom} << 16) - cy16) * 1024);
    if (!(lo < hi)) continue;
    const int k0 = static_cast<int>(lo), k1 = static_cast<int>(hi);
    nu += k0 * stepU, nv += k0 * stepV;
    if (gather) {
      // 8888 and 16-bit with alpha: the samples of the run are gathered (alpha 0 where a pixel
      // maps outside the rectangle, which leaves it as it is) and blended by the row kernels, the
      // same mul[s][a] + inv[t][a] for every byte (8888) or (s W + t (256 - W)) >> 8 for every
      // field with W = a + 1 (16-bit, 555's top bit kept) as the pixel loop below.
      const BlitKernels& k = KernelsFor(BlitPath::kBest);
      alignas(32) uint8_t sb[kRotateChunk * 4], ab[kRotateChunk];
      for (int i = c.i0 + k0; i < c.i0 + k1; i += kRotateChunk) {
        const int m = std::min(kRotateChunk, c.i0 + k1 - i);
        for (int q = 0; q < m; ++q, nu += stepU, nv += stepV) {
          const int64_t su = (cx16 + (nu >> 10)) >> 16, sv = (cy16 + (nv >> 10)) >> 16;
          if (su < r.left || su >= r.right || sv < r.top || sv >= r.bottom) {
            ab[q] = 0;
            std::memset(sb + bpp * q, 0, bpp);
            continue;
          }
          std::memcpy(sb + bpp * q, src.row(static_cast<int>(sv)) + su * bpp, bpp);
          ab[q] = srcAlpha.row(static_cast<int>(sv))[su];
        }
        uint8_t* d = dst.row(y0 + j) + (x0 + i) * bpp;
        if (bpp == 4) {
          k.blend32(d, sb, ab, -1, m, t);
        } else {
          auto* d16 = reinterpret_cast<uint16_t*>(d);
          k.mix16(d16, d16, reinterpret_cast<const uint16_t*>(sb), ab, 256, m, fmt);
        }
      }
      continue;
    }
    for (int i = c.i0 + k0; i < c.i0 + k1; ++i, nu += stepU, nv += stepV) {
      const int64_t u = cx16 + (nu >> 10);
      const int64_t v = cy16 + (nv >> 10);
      const int64_t su = u >> 16, sv = v >> 16;
      if (su < r.left || su >= r.right || sv < r.top || sv >= r.bottom) continue;
      const uint8_t* s = src.row(static_cast<int>(sv)) + su * bpp;
      uint8_t* p = dst.row(y0 + j) + (x0 + i) * bpp;
      if (srcAlpha.empty()) {
        std::memcpy(p, s, bpp);
        continue;
      }
      const int al = srcAlpha.row(static_cast<int>(sv))[su];
      if (al == 0) continue;
      if (bpp == 4) {
        if (al == 255) {  // mul[s][255] + inv[t][255] = s
          std::memcpy(p, s, 4);
          continue;
        }
        for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(t.Mul(s[k], al) + t.Inv(p[k], al));
        continue;
      }
      int cs4[4], ct4[4];
      const int n = ChannelsOf(s, fmt, cs4);
      ChannelsOf(p, fmt, ct4);
      const int wgt = al + 1;
      for (int k = 0; k < n; ++k)
        ct4[k] = bpp == 2 ? (cs4[k] * wgt + ct4[k] * (256 - wgt)) >> 8 : t.Mul(cs4[k], al) + t.Inv(ct4[k], al);
      StoreChannels(p, fmt, ct4);
    }
  }
  SetTouched(touched, x0 + c.i0, y0 + c.j0, x0 + c.i1, y0 + c.j1);
  return kBlitOk;
}
