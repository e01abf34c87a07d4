// Whole-surface colour changes, the screen blend, the mask blend, the cross-fade, noise and
// the alpha-map sums and scales.
#include <vector>

#include "engine/graphics/blit/blit.h"
#include "engine/graphics/blit/clip.h"
#include "engine/graphics/blit/kernels.h"
#include "engine/graphics/blit/pixel_ops.h"
#include "engine/log/engine_log.h"

// Lays one colour over a rectangle: c0 is the weight, c1 to c3 are red, green and blue. The weight
// is clamped but the colours wrap, so 300 counts as 255 for c0 and as 44 for c1.
int TintRect(const PixelView& dst, int x, int y, int width, int height, int c0, int c1, int c2, int c3,
             const CMathTables& t, Rect* touched, BlitPath path) {
  ClearTouched(touched);
  if (dst.empty()) return kBlitNoTarget;
  const int fmt = dst.formatCode;
  if (!IsBlitFormat(fmt)) return kBlitNoSurface;
  // The surface is clipped against itself at the same position, which leaves plain rectangle
  // clipping. The result holds offsets from x and y, not surface coordinates.
  const ClipResult c = ClipCopy(dst.width, dst.height, dst.width, dst.height, x, y, width, height, x, y);
  if (c.empty()) return kBlitNoSource;
  const int a = std::clamp(c0, 0, 255), r = c1 & 255, g = c2 & 255, b = c3 & 255;
  const BlitKernels& k = KernelsFor(path);
  const int bpp = BytesPerPixel(fmt), n = c.i1 - c.i0;
  // 768 bytes hold a whole number of 3- and 4-byte pixels and of vectors.
  constexpr int kPattern = 3072;  // whole 3- and 4-byte pixels and whole vectors
  alignas(32) uint8_t pattern[kPattern];
  alignas(32) uint16_t colour[kPattern / 2];
  if (bpp == 2) {
    // Red 255, green 128, blue 0 gives 0xFC00 in 565 and 0x7E00 in 555.
    const uint16_t v = fmt == kFormat565 ? uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
                                         : uint16_t((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    std::fill_n(colour, kPattern / 2, v);
  } else {
    // These bytes are already scaled by the weight through t, whereas the 16-bit kernel gets the
    // plain colour together with the weight.
    const uint8_t px[4] = {t.Mul(b, a), t.Mul(g, a), t.Mul(r, a), t.Mul(a, a)};
    for (int i = 0; i < kPattern; ++i) pattern[i] = px[i % bpp];
  }
  for (int j = c.j0; j < c.j1; ++j) {
    uint8_t* d = dst.row(y + j) + (x + c.i0) * bpp;
    if (bpp == 2) {
      auto* p = reinterpret_cast<uint16_t*>(d);
      // Long rows go in pieces that each start at the pattern's beginning: 1600 pixels of 16 bits
      // are 1536 and then 64.
      for (int i = 0; i < n; i += kPattern / 2)
        k.mix16Uniform(p + i, p + i, colour, a, std::min(kPattern / 2, n - i), fmt);
    } else {
      const int bytes = n * bpp;
      for (int i = 0; i < bytes; i += kPattern) k.tintBytes(d + i, pattern, a, std::min(kPattern, bytes - i), t);
    }
  }
  SetTouched(touched, x + c.i0, y + c.j0, x + c.i1, y + c.j1);
  return kBlitOk;
}

int Tint(const PixelView& dst, int c0, int c1, int c2, int c3, const CMathTables& t, Rect* touched, BlitPath path) {
  return TintRect(dst, 0, 0, dst.width, dst.height, c0, c1, c2, c3, t, touched, path);
}

int Negative(const PixelView& dst, Rect* touched, BlitPath path) {
  ClearTouched(touched);
  if (dst.empty()) return kBlitNoTarget;
  const int fmt = dst.formatCode;
  if (!IsBlitFormat(fmt)) return kBlitNoSurface;
  const BlitKernels& k = KernelsFor(path);
  // negate counts bytes while grey counts pixels: a row of 100 pixels of 24 bits is 300 here and
  // 100 in Grey.
  const int bytes = dst.width * BytesPerPixel(fmt);
  for (int y = 0; y < dst.height; ++y) k.negate(dst.row(y), bytes, fmt);
  SetTouched(touched, 0, 0, dst.width, dst.height);
  return kBlitOk;
}

int Grey(const PixelView& dst, Rect* touched, BlitPath path) {
  ClearTouched(touched);
  if (dst.empty()) return kBlitNoTarget;
  const int fmt = dst.formatCode;
  if (!IsBlitFormat(fmt)) return kBlitNoSurface;
  const BlitKernels& k = KernelsFor(path);
  for (int y = 0; y < dst.height; ++y) k.grey(dst.row(y), dst.width, fmt);
  SetTouched(touched, 0, 0, dst.width, dst.height);
  return kBlitOk;
}

// Brightens the target by the source, moving each channel towards its maximum. Source pixels equal
// to the key colour leave the target as it is in the pixel loop below.
int ScreenBlend(const PixelView& dst, int x, int y, int width, int height, const PixelView& src, int sx, int sy,
                Rect* touched, BlitPath path) {
  ClearTouched(touched);
  if (dst.empty()) return kBlitNoTarget;
  const int fmt = dst.formatCode;
  if (!IsBlitFormat(fmt)) return kBlitNoSurface;
  if (src.empty()) return kBlitNoSource;
  // Formats are not converted here: a source in another format is refused with kBlitNoSurface, an
  // empty one with kBlitNoSource.
  if (src.formatCode != fmt) return kBlitNoSurface;
  const ClipResult c = ClipCopy(dst.width, dst.height, src.width, src.height, x, y, width, height, sx, sy);
  if (c.empty()) return kBlitNoSource;
  const int bpp = BytesPerPixel(fmt);
  int mx[3];
  ChannelMax(fmt, mx);
  // The key is full green with no red or blue, written in each format's own bits.
  const uint32_t key = fmt == kFormat555 ? 0x03E0 : fmt == kFormat565 ? 0x07E0 : 0x00FF00;
  for (int j = c.j0; j < c.j1; ++j) {
    uint8_t* d = dst.row(y + j) + (x + c.i0) * bpp;
    const uint8_t* s = src.row(sy + j) + (sx + c.i0) * bpp;
    // Views that start at the same pixels may overlap, so they take the pixel loop below instead
    // of the kernels. It runs left to right and top down: with sx = x - 1 and sy = y, each pixel
    // after the first reads the one just written.
    if (!(dst.pixels == src.pixels)) {
      const BlitKernels& k = KernelsFor(path);
      if (bpp == 3)
        k.screen24(d, s, c.i1 - c.i0);
      else if (bpp == 4)
        k.screen32(reinterpret_cast<uint32_t*>(d), reinterpret_cast<const uint32_t*>(s), c.i1 - c.i0);
      else
        k.screen16(reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(s), c.i1 - c.i0, fmt);
      continue;
    }
    for (int i = 0; i < c.i1 - c.i0; ++i) {
      const uint32_t sv = ReadPixel(s + i * bpp, bpp), dv = ReadPixel(d + i * bpp, bpp);
      // For 3- and 4-byte pixels only the colour bits are compared, so a 32-bit pixel's top byte
      // does not matter. A 16-bit pixel must match whole.
      if ((bpp == 2 ? sv : (sv & 0xFFFFFF)) == key) continue;
      const Channels sc = Split(sv, fmt);
      Channels dc = Split(dv, fmt);
      // With a maximum of 255, source 128 over target 100 adds 128 * 155 / 256 = 77 and gives 177.
      // Dividing by the maximum plus one keeps the sum in range: 255 over 0 gives 254.
      for (int k = 0; k < 3; ++k) dc.c[k] += sc.c[k] * (mx[k] - dc.c[k]) / (mx[k] + 1);
      WritePixel(d + i * bpp, bpp, Join(dc, fmt, dv));
    }
  }
  SetTouched(touched, x + c.i0, y + c.j0, x + c.i1, y + c.j1);
  return kBlitOk;
}

// Mixes two pictures into the target, with one weight per pixel from the mask. All four views are
// lined up at their top left corners.
int MaskBlend(const PixelView& dst, const PixelView& first, const PixelView& second, const GreyView& mask,
              Rect* touched, BlitPath path) {
  ClearTouched(touched);
  if (dst.empty()) return kBlitNoTarget;
  const int fmt = dst.formatCode;
  if (!IsBlitFormat(fmt)) return kBlitNoSurface;
  if (first.empty() || second.empty() || mask.empty()) return kBlitNoSource;
  if (first.formatCode != fmt || second.formatCode != fmt) return kBlitNoSurface;
  // The smallest width and height of the four bound the work, so no view is read or written past
  // its edge; the target beyond that area stays as it was.
  const int w = std::min({dst.width, first.width, second.width, mask.width});
  const int h = std::min({dst.height, first.height, second.height, mask.height});
  const BlitKernels& k = KernelsFor(path);
  const int bpp = BytesPerPixel(fmt);
  constexpr int kChunk = 256;
  alignas(32) uint16_t wb[kChunk * 4];
  for (int y = 0; y < h; ++y) {
    uint8_t* d = dst.row(y);
    const uint8_t *a = first.row(y), *b = second.row(y), *m = mask.row(y);
    if (bpp == 2) {
      k.mix16(reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(a),
              reinterpret_cast<const uint16_t*>(b), m, 256, w, fmt);
      continue;
    }
    if (bpp == 4) {
      k.mix32(d, a, b, m, w);
      continue;
    }
    // Only 3-byte pixels get here. The 16- and 32-bit kernels take the mask itself, but mixBytes
    // wants a weight for each byte, so every pixel's weight is written three times, 256 pixels at
    // a time.
    for (int i = 0; i < w; i += kChunk) {
      const int n = std::min(kChunk, w - i);
      for (int p = 0; p < n; ++p) {
        // Mask 0 stays 0 and 1..255 become 2..256, so a full mask value reaches 256.
        const uint16_t wt = static_cast<uint16_t>(m[i + p] ? m[i + p] + 1 : 0);
        for (int q = 0; q < bpp; ++q) wb[p * bpp + q] = wt;
      }
      k.mixBytes(d + i * bpp, a + i * bpp, b + i * bpp, wb, n * bpp);
    }
  }
  SetTouched(touched, 0, 0, w, h);
  return kBlitOk;
}

int CrossFade(const PixelView& dst, int x, int y, int width, int height, const PixelView& first,
              const PixelView& second, int sx, int sy, int weight, Rect* touched, BlitPath path) {
  ClearTouched(touched);
  if (dst.empty()) return kBlitNoTarget;
  const int fmt = dst.formatCode;
  if (!IsBlitFormat(fmt)) return kBlitNoSurface;
  if (first.empty() || second.empty()) return kBlitNoSource;
  if (first.formatCode != fmt || second.formatCode != fmt) return kBlitNoSurface;
  // The first source is read at the target position, the second at (sx, sy).
  ClipResult c = ClipCopy(std::min(dst.width, first.width), std::min(dst.height, first.height), second.width,
                          second.height, x, y, width, height, sx, sy);
  if (c.empty()) return kBlitNoSource;
  weight = std::clamp(weight, 0, 255);
  // Weight 0 writes no pixel but still reports the area as touched and returns kBlitOk.
  if (weight > 0) {
    const BlitKernels& k = KernelsFor(path);
    const int bpp = BytesPerPixel(fmt), n = c.i1 - c.i0;
    for (int j = c.j0; j < c.j1; ++j) {
      uint8_t* d = dst.row(y + j) + (x + c.i0) * bpp;
      const uint8_t* a = first.row(y + j) + (x + c.i0) * bpp;
      const uint8_t* b = second.row(sy + j) + (sx + c.i0) * bpp;
      // Full weight is a plain copy of the second source. memmove allows the two rows to overlap.
      // Weights 1..254 go to the kernels as 2..255.
      if (weight == 255)
        std::memmove(d, b, static_cast<size_t>(n) * bpp);
      else if (bpp == 2)
        k.mix16Uniform(reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(a),
                       reinterpret_cast<const uint16_t*>(b), weight + 1, n, fmt);
      else
        k.mixBytesUniform(d, a, b, weight + 1, n * bpp);
    }
  }
  SetTouched(touched, x + c.i0, y + c.j0, x + c.i1, y + c.j1);
  return kBlitOk;
}

int Noise(const PixelView& dst, int x, int y, int width, int height, uint32_t& state, Rect* touched, BlitPath path) {
  ClearTouched(touched);
  if (dst.empty()) return kBlitNoTarget;
  const int fmt = dst.formatCode;
  if (!IsBlitFormat(fmt)) {
    EngineLog().Printf("CDirectDrawSurface::Noiseで謎のピクセルフォーマットが… %d", fmt);
    return kBlitNoSurface;
  }
  // The surface stands in for its own source, as in TintRect, so this only cuts the rectangle to
  // the surface.
  const ClipResult c = ClipCopy(dst.width, dst.height, dst.width, dst.height, x, y, width, height, x, y);
  if (c.empty()) return kBlitNoSource;
  const BlitKernels& k = KernelsFor(path);
  // The kernel works on pairs of pixels, and an odd width is rounded down: 7 pixels pass 3 pairs.
  const int bpp = BytesPerPixel(fmt), pairs = (c.i1 - c.i0) / 2;
  // The caller's state is handed to the rows from top to bottom.
  for (int j = c.j0; j < c.j1; ++j) k.noise(dst.row(y + j) + (x + c.i0) * bpp, pairs, fmt, state);
  SetTouched(touched, x + c.i0, y + c.j0, x + c.i1, y + c.j1);
  return kBlitOk;
}

// Works from the top left corner over the size both views share; the rest of dst is left alone. An
// empty view makes the call do nothing, with no result to tell so.
void ScaleGrey(const GreyView& dst, const GreyView& src, int opacity, BlitPath path) {
  if (dst.empty() || src.empty()) return;
  const BlitKernels& k = KernelsFor(path);
  const int w = std::min(dst.width, src.width), h = std::min(dst.height, src.height);
  // Opacity outside 0..255 is clamped, so -5 scales like 0 and 300 like 255.
  const int W = std::clamp(opacity, 0, 255);
  for (int y = 0; y < h; ++y) k.scaleBytes(dst.row(y), src.row(y), W, w);
}

// Adds the whole of src to dst with its corner at (x, y), which may lie outside dst.
void AddGrey(const GreyView& dst, int x, int y, const GreyView& src, BlitPath path) {
  if (dst.empty() || src.empty()) return;
  const ClipResult c = ClipCopy(dst.width, dst.height, src.width, src.height, x, y, src.width, src.height, 0, 0);
  if (c.empty()) return;
  const BlitKernels& k = KernelsFor(path);
  // The offsets count from src's corner: with x = -3 the first three source columns are cut off,
  // c.i0 is 3, and writing starts at target column 0.
  for (int j = c.j0; j < c.j1; ++j) k.addBytes(dst.row(y + j) + x + c.i0, src.row(j) + c.i0, c.i1 - c.i0);
}
