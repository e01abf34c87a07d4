// Fills, copies and the alpha blits.
#include <cstring>
#include <vector>

#include "engine/graphics/blit/blit.h"
#include "engine/graphics/blit/clip.h"
#include "engine/graphics/blit/kernels.h"
#include "engine/log/engine_log.h"

#if KAGERO_BLIT_X86
#include <emmintrin.h>
#endif

namespace {

// Fills rectangles with one colour and copies or alpha-blends pixels between views of the same
// format. The copying entry points only normalise their arguments, then meet in CopyImpl, which
// checks the views, clips, settles overlap and walks the rows, handing each to memmove, KeyRow or
// AlphaRow; FillRect stands apart and converts its colour itself. Mirrored rows are first turned
// round in stack buffers, so the row kernels see pixels in target order. The touched rectangle is
// zeroed on entry and set just before a successful return, so an error code comes with an empty
// rectangle.
constexpr int kChunk = 256;  // pixels per step of the row-wise blends (stack buffers)

bool IsKnownFormat(int f) { return f == kFormat555 || f == kFormat565 || f == kFormat888 || f == kFormat8888; }

// The order of the tests decides which code the caller sees: an empty target wins over a bad
// format, and an empty source over differing formats. Formats must match because nothing here
// converts pixels.
int CheckPair(const PixelView& dst, const PixelView& src) {
  if (dst.empty()) return kBlitNoTarget;
  if (!IsKnownFormat(dst.formatCode)) return kBlitNoSurface;
  if (src.empty()) return kBlitNoSource;
  if (src.formatCode != dst.formatCode) return kBlitNoSurface;
  return kBlitOk;
}

// memcpy lets p have any alignment, and the 3-byte case writes bytes one by one so that the next
// pixel is left alone.
void PutPixel(uint8_t* p, int bpp, uint32_t v) {
  if (bpp == 2) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
  } else if (bpp == 3) {
    p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8), p[2] = static_cast<uint8_t>(v >> 16);
  } else {
    std::memcpy(p, &v, 4);
  }
}

// Copies n elements of `size` bytes (1, 2, 3 or 4) taken backwards from `first` (the element
// that lands at out[0]), with SSE2 shuffles where the element size allows.
void ReverseCopy(uint8_t* out, const uint8_t* first, int n, int size) {
  int i = 0;
#if KAGERO_BLIT_X86
  if (size == 4) {
    for (; i + 4 <= n; i += 4) {
      // `first` is the highest address, so a block starts at the element that ends up last in it:
      // for i = 0 this loads elements first-3 to first, and 0x1B reverses the four lanes.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first - 4 * (i + 3)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_shuffle_epi32(v, 0x1B));
    }
  } else if (size == 2 || size == 1) {
    const int per = 16 / size;
    for (; i + per <= n; i += per) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first - size * (i + per - 1)));
      if (size == 1) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));  // bytes within words
      // Reverses the four words inside each half; the 0x4E shuffle below then swaps the halves,
      // which completes the reversal of all eight words.
      v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size * i), _mm_shuffle_epi32(v, 0x4E));
    }
  }
#endif
  // Takes the tail the vector loops left over, and whole runs of 3-byte pixels, which have no
  // vector loop here.
  for (; i < n; ++i) {
    const uint8_t* from = first - size * i;
    uint8_t* to = out + size * i;
    for (int b = 0; b < size; ++b) to[b] = from[b];
  }
}

// The 16-bit formats compare the whole word, so a 555 pixel 0x83E0 (green with the top bit set) is
// not the key. For 8888 the fourth byte is ignored.
bool IsKey(const uint8_t* p, int fmt) {
  switch (fmt) {
    case kFormat555:
      return (p[0] | p[1] << 8) == 0x03E0;
    case kFormat565:
      return (p[0] | p[1] << 8) == 0x07E0;
    default:
      return p[0] == 0 && p[1] == 255 && p[2] == 0;
  }
}

// One row of the alpha blit: source pixels s (already in destination order) with alpha a.
// opacity < 0 is InnerAlphaBlt; otherwise BitBltAlpha with O = opacity + 1 (0 for 0).
void AlphaRow(const BlitKernels& k, const CMathTables& t, uint8_t* d, const uint8_t* s, const uint8_t* a, int n,
              int fmt, int opacity) {
  // Maps opacity 0..255 to a weight of 0..256, so that 255 becomes 256 and the later >> 8 loses
  // nothing. Without an opacity the 16-bit mixer gets 256 as well, leaving the alpha at its full
  // weight.
  const int O = opacity < 0 ? 256 : (opacity >= 1 ? opacity + 1 : 0);
  if (fmt == kFormat555 || fmt == kFormat565) {
    k.mix16(reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(d), reinterpret_cast<const uint16_t*>(s),
            a, O, n, fmt);
    return;
  }
  if (fmt == kFormat8888) return k.blend32(d, s, a, opacity < 0 ? -1 : O, n, t);
  const int bpp = BytesPerPixel(fmt);
  // blendBytes wants an alpha for each byte, so every pixel's value is repeated bpp times, in
  // chunks that fit the stack buffer.
  alignas(32) uint8_t ab[kChunk * 4];
  for (int i = 0; i < n; i += kChunk) {
    const int m = std::min(kChunk, n - i);
    for (int p = 0; p < m; ++p) {
      int v = a[i + p];
      // Alpha is widened to 0..256 before scaling: alpha 128 at opacity 127 gives (129 * 128) >> 8
      // = 64. Alpha 255 at opacity 255 gives 256, which the cap brings back to 255 to fit a byte.
      if (opacity >= 0) v = std::min(((v ? v + 1 : 0) * O) >> 8, 255);
      for (int b = 0; b < bpp; ++b) ab[p * bpp + b] = static_cast<uint8_t>(v);
    }
    k.blendBytes(d + i * bpp, s + i * bpp, ab, m * bpp, t);
  }
}

// Copies one row except its key pixels. `backwards` is for a row shifted right onto itself: going
// forwards, pixel 0 would land on pixel 1 before pixel 1 had been read. The kernels run forwards,
// so that case has its own loop from the last pixel down.
void KeyRow(const BlitKernels& k, uint8_t* d, const uint8_t* s, int n, int fmt, bool backwards) {
  const int bpp = BytesPerPixel(fmt);
  if (!backwards) {
    if (bpp == 3)
      k.keyCopy24(d, s, n);
    else if (bpp == 2)
      k.keyCopy16(reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(s),
                  fmt == kFormat555 ? 0x03E0 : 0x07E0, n);
    else
      k.keyCopy32(reinterpret_cast<uint32_t*>(d), reinterpret_cast<const uint32_t*>(s), n);
    return;
  }
  for (int c = 0; c < n; ++c) {
    const int i = backwards ? n - 1 - c : c;
    const uint8_t* sp = s + i * bpp;
    if (IsKey(sp, fmt)) continue;
    // Through locals: source and target may be the same pixels.
    uint8_t* dp = d + i * bpp;
    if (bpp == 3) {
      const uint8_t b0 = sp[0], b1 = sp[1], b2 = sp[2];
      dp[0] = b0, dp[1] = b1, dp[2] = b2;
    } else if (bpp == 2) {
      uint16_t v;
      std::memcpy(&v, sp, 2);
      std::memcpy(dp, &v, 2);
    } else {
      uint32_t v;
      std::memcpy(&v, sp, 4);
      std::memcpy(dp, &v, 4);
    }
  }
}

// width and height must already be positive here, with mirroring given by the flags; a zero size
// clips to nothing. opacity is -1 for plain alpha or 0..255, and only mode 2 uses it.
int CopyImpl(const PixelView& dst, int x, int y, int width, int height, const PixelView& src, int sx, int sy, int mode,
             const GreyView& srcAlpha, int opacity, const CMathTables& tables, Rect* touched, BlitPath path,
             bool mirrorX, bool mirrorY) {
  ClearTouched(touched);
  if (int r = CheckPair(dst, src)) return r;
  // Views count as one surface when their pixel pointers are equal. Refusing blends here also
  // means the overlap handling below only concerns modes 0 and 1.
  if (mode == 2 && dst.pixels == src.pixels) return kBlitSameSurface;
  int srcW = src.width, srcH = src.height;
  if (mode == 2) {
    if (srcAlpha.empty()) return kBlitNoSource;
    // A pixel needs both colour and alpha, so the source is cut to the area the two share.
    srcW = std::min(srcW, srcAlpha.width);
    srcH = std::min(srcH, srcAlpha.height);
  }
  // The offsets count from x and y, not from the target's edge. With x = -3, width 10 and sx = 0,
  // i runs over 3..9; unmirrored that reads source columns 3..9, mirrored it reads 6 down to 0.
  const ClipResult c = ClipCopy(dst.width, dst.height, srcW, srcH, x, y, width, height, sx, sy, mirrorX, mirrorY);
  if (c.empty()) return kBlitNoSource;
  const int fmt = dst.formatCode, bpp = BytesPerPixel(fmt);
  const int n = c.i1 - c.i0;
  const BlitKernels& k = KernelsFor(path);
  const bool mirrored = mirrorX || mirrorY;
  // Source pixel of destination offsets (i, j).
  auto srcCol = [&](int i) { return mirrorX ? sx + width - 1 - i : sx + i; };
  auto srcRow = [&](int j) { return mirrorY ? sy + height - 1 - j : sy + j; };

  // A mirrored copy within one surface first takes the source rectangle aside (rare).
  PixelView from = src;
  std::vector<uint8_t> aside;
  int fromX0 = 0, fromY0 = 0;
  if (mirrored && dst.pixels == src.pixels) {
    // Mirrored coordinates fall as the offset rises, so the smaller of the two ends is the left or
    // top edge of the source rectangle.
    const int x0 = std::min(srcCol(c.i0), srcCol(c.i1 - 1)), y0 = std::min(srcRow(c.j0), srcRow(c.j1 - 1));
    const int rows = c.j1 - c.j0;
    aside.resize(static_cast<size_t>(n) * bpp * rows);
    for (int r = 0; r < rows; ++r)
      std::memcpy(&aside[static_cast<size_t>(r) * n * bpp], src.row(y0 + r) + x0 * bpp, n * bpp);
    from = PixelView{aside.data(), n * bpp, n, rows, fmt};
    // The row loop keeps computing coordinates in the source surface; subtracting this origin
    // turns them into positions in the tightly packed copy. It stays 0, 0 when `from` is the
    // source itself.
    fromX0 = x0, fromY0 = y0;
  }

  // An opaque copy of whole rows between views without padding is one block.
  const size_t rowBytes = static_cast<size_t>(n) * bpp;
  if (mode == 0 && !mirrored && static_cast<size_t>(dst.pitch) == rowBytes &&
      static_cast<size_t>(src.pitch) == rowBytes) {
    // memmove, because both views may be the same surface and the block may overlap itself.
    std::memmove(dst.row(y + c.j0) + (x + c.i0) * bpp, src.row(sy + c.j0) + (sx + c.i0) * bpp,
                 rowBytes * (c.j1 - c.j0));
    SetTouched(touched, x + c.i0, y + c.j0, x + c.i1, y + c.j1);
    return kBlitOk;
  }

  // Row order for overlapping copies within one surface: bottom-up when the target is lower.
  const bool same = dst.pixels == src.pixels && !mirrored;
  // Moving rows 0..9 down to 2..11 from the top would overwrite row 2 before it was read, so the
  // last row goes first. Within one row only the keyed copy needs `backwards`, as memmove copes
  // with either direction.
  const bool bottomUp = same && (y + c.j0) > srcRow(c.j0);
  const bool backwards = same && (y + c.j0) == srcRow(c.j0) && (x + c.i0) > srcCol(c.i0);
  alignas(32) uint8_t sb[kChunk * 4];
  alignas(32) uint8_t abuf[kChunk];
  for (int jj = c.j0; jj < c.j1; ++jj) {
    const int j = bottomUp ? c.j1 - 1 - (jj - c.j0) : jj;
    uint8_t* d = dst.row(y + j) + (x + c.i0) * bpp;
    const int sr = srcRow(j);
    // Alpha is indexed by source surface coordinates, without the fromX0 and fromY0 shift; that
    // holds because mode 2 never works from the set-aside copy.
    const uint8_t* alphaRow = mode == 2 ? srcAlpha.row(sr) : nullptr;
    // Also serves a purely vertical mirror, where only srcRow runs the other way.
    if (!mirrorX) {
      const uint8_t* s = from.row(sr - fromY0) + (srcCol(c.i0) - fromX0) * bpp;
      if (mode == 0)
        std::memmove(d, s, static_cast<size_t>(n) * bpp);
      else if (mode == 1)
        KeyRow(k, d, s, n, fmt, backwards);
      else
        AlphaRow(k, tables, d, s, alphaRow + srcCol(c.i0), n, fmt, opacity);
      continue;
    }
    for (int i = 0; i < n; i += kChunk) {
      const int m = std::min(kChunk, n - i);
      // Gather the mirrored run (columns fall from col0) into the chunk.
      const int col0 = srcCol(c.i0 + i);
      ReverseCopy(sb, from.row(sr - fromY0) + (col0 - fromX0) * bpp, m, bpp);
      // Alpha is reversed over the same columns as the colours, so each value stays with its
      // pixel.
      if (alphaRow) ReverseCopy(abuf, alphaRow + col0, m, 1);
      uint8_t* dp = d + i * bpp;
      if (mode == 0)
        std::memcpy(dp, sb, static_cast<size_t>(m) * bpp);
      else if (mode == 1)
        KeyRow(k, dp, sb, m, fmt, false);
      else
        AlphaRow(k, tables, dp, sb, abuf, m, fmt, opacity);
    }
  }
  SetTouched(touched, x + c.i0, y + c.j0, x + c.i1, y + c.j1);
  return kBlitOk;
}

}  // namespace

int FillRect(const PixelView& dst, int x, int y, int width, int height, int red, int green, int blue, Rect* touched) {
  ClearTouched(touched);
  if (dst.empty()) return kBlitNoTarget;
  const int fmt = dst.formatCode;
  if (!IsKnownFormat(fmt)) return kBlitNoSurface;
  // The target doubles as its own source at the same point, which makes the source half of the
  // clipping repeat the target half.
  const ClipResult c = ClipCopy(dst.width, dst.height, dst.width, dst.height, x, y, width, height, x, y);
  if (c.empty()) return kBlitNoSource;
  // Only the low 8 bits count: 256 becomes 0 and -1 becomes 255.
  const uint32_t r = red & 255, g = green & 255, b = blue & 255;
  uint32_t v;
  switch (fmt) {
    case kFormat555:
      // Keeps the top five bits of each channel: red 255, green 128, blue 0 gives 31 << 10 | 16 <<
      // 5 = 0x7E00.
      v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
      break;
    case kFormat565:
      v = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
      break;
    default:
      // In 8888 this leaves the fourth byte 0.
      v = r << 16 | g << 8 | b;
      break;
  }
  const int bpp = BytesPerPixel(fmt), n = c.i1 - c.i0;
  if (bpp != 3) {
    // 16- and 32-bit pixels: each row is stored from a 16-byte pattern, nothing is read back
    // (whole rows of a view without padding are one span).
    typedef uint32_t Word4 __attribute__((vector_size(16)));
    // A 16-bit colour is doubled so that the pattern repeats evenly every four bytes.
    const uint32_t word = bpp == 4 ? v : v | v << 16;
    const Word4 pattern = {word, word, word, word};
    const bool oneSpan = x + c.i0 == 0 && n == dst.width && dst.pitch == n * bpp;
    const int rows = oneSpan ? 1 : c.j1 - c.j0;
    const size_t bytes = static_cast<size_t>(n) * bpp * (oneSpan ? c.j1 - c.j0 : 1);
    for (int j = 0; j < rows; ++j) {
      uint8_t* d = dst.row(y + c.j0 + j) + (x + c.i0) * bpp;
      if (bytes < 16) {
        std::memcpy(d, &pattern, bytes);  // rows start on whole pixels: the span is whole pixels
        continue;
      }
      // One unaligned store for the head, aligned stores from the first 16-byte boundary, one
      // unaligned store that ends at the span's end. The boundary lies a whole number of pixels
      // in (rows are aligned to the pixel size), so every store writes whole pixels of the colour
      // and the overlaps write the same bytes again.
      std::memcpy(d, &pattern, 16);
      // Distance to the next 16-byte boundary, 0 if already there. With an address ending in 6 and
      // a 40-byte span, k = 10: the head covers bytes 0..15, one aligned store 10..25, and the
      // tail store 24..39.
      size_t k = (16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15;
      for (; k + 64 <= bytes; k += 64) {
        std::memcpy(__builtin_assume_aligned(d + k, 16), &pattern, 16);
        std::memcpy(__builtin_assume_aligned(d + k + 16, 16), &pattern, 16);
        std::memcpy(__builtin_assume_aligned(d + k + 32, 16), &pattern, 16);
        std::memcpy(__builtin_assume_aligned(d + k + 48, 16), &pattern, 16);
      }
      for (; k + 16 <= bytes; k += 16) std::memcpy(__builtin_assume_aligned(d + k, 16), &pattern, 16);
      std::memcpy(d + bytes - 16, &pattern, 16);
    }
    SetTouched(touched, x + c.i0, y + c.j0, x + c.i1, y + c.j1);
    return kBlitOk;
  }
  // Three-byte pixels do not divide a 16-byte pattern evenly, so the first row is built by itself
  // and then copied to the rows below it.
  for (int j = c.j0; j < c.j1; ++j) {
    uint8_t* d = dst.row(y + j) + (x + c.i0) * bpp;
    if (j > c.j0) {
      std::memcpy(d, dst.row(y + c.j0) + (x + c.i0) * bpp, static_cast<size_t>(n) * bpp);
      continue;
    }
    // The first row: one pixel, then doubling copies.
    PutPixel(d, bpp, v);
    // With n = 10 the copies add 1, 2, 4 and then 2 pixels; the min stops the last one at the
    // row's end.
    for (int done = 1; done < n; done *= 2)
      std::memcpy(d + done * bpp, d, static_cast<size_t>(std::min(done, n - done)) * bpp);
  }
  SetTouched(touched, x + c.i0, y + c.j0, x + c.i1, y + c.j1);
  return kBlitOk;
}

// An empty or unknown target needs no test here, since FillRect reports it.
int Fill(const PixelView& dst, int red, int green, int blue, Rect* touched) {
  return FillRect(dst, 0, 0, dst.width, dst.height, red, green, blue, touched);
}

int Copy(const PixelView& dst, int x, int y, int width, int height, const PixelView& src, int sx, int sy, int mode,
         const GreyView& srcAlpha, const CMathTables& tables, Rect* touched, BlitPath path) {
  // An unknown mode falls back to the opaque copy instead of failing.
  if (mode < 0 || mode > 2) mode = 0;
  return CopyImpl(dst, x, y, width, height, src, sx, sy, mode, srcAlpha, -1, tables, touched, path, false, false);
}

int CopyMirrored(const PixelView& dst, int x, int y, int width, int height, const PixelView& src, int sx, int sy,
                 int mode, const GreyView& srcAlpha, const CMathTables& tables, Rect* touched, BlitPath path) {
  if (mode < 0 || mode > 2) mode = 0;
  // The sign only picks the direction; x and y remain the top left corner. Width -8 at x = 10
  // still covers columns 10..17.
  const bool mx = width < 0, my = height < 0;
  return CopyImpl(dst, x, y, mx ? -width : width, my ? -height : height, src, sx, sy, mode, srcAlpha, -1, tables,
                  touched, path, mx, my);
}

int InnerAlphaBlt(const PixelView& dst, int x, int y, int width, int height, const PixelView& src,
                  const GreyView& srcAlpha, int sx, int sy, const CMathTables& tables, Rect* touched, BlitPath path) {
  // Only adds a log line; CopyImpl then turns the format down with kBlitNoSurface.
  if (!dst.empty() && !IsKnownFormat(dst.formatCode)) {
    EngineLog().Printf("CDirectDrawSurface::InnerAlphaBlt(MMX off)で謎のピクセルフォーマットが…");
  }
  return CopyImpl(dst, x, y, width, height, src, sx, sy, 2, srcAlpha, -1, tables, touched, path, false, false);
}

int BitBltAlpha(const PixelView& dst, int x, int y, int width, int height, const PixelView& src,
                const GreyView& srcAlpha, int sx, int sy, int opacity, const CMathTables& tables, Rect* touched,
                BlitPath path) {
  if (!dst.empty() && !IsKnownFormat(dst.formatCode)) {
    EngineLog().Printf("CDirectDrawSurface::BitBltAlpha(MMX off)で謎のピクセルフォーマットが…");
  }
  // The clamp also keeps a negative opacity from being read as CopyImpl's -1, which would draw at
  // full alpha instead of at opacity 0.
  opacity = std::clamp(opacity, 0, 255);
  return CopyImpl(dst, x, y, width, height, src, sx, sy, 2, srcAlpha, opacity, tables, touched, path, false, false);
}
