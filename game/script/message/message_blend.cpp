/*
 * Blends, stretches and clears pixel layers in 16-, 24- and 32-bit formats. BlendRect clips its
 * rectangle, then either hands it to the engine's table-driven blend or runs BlendRows, which
 * mixes pixel by pixel through MixT. StretchInto samples the source itself and either mixes into
 * an opaque target or composes colour and alpha into a layer. Weights run from 0 to 256, so a full
 * weight copies the source exactly.
 */
#include "game/script/message/message_blend.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/blit/blit.h"
#include "engine/tables/math_tables.h"

namespace message_blend {
namespace {

struct Rgb {
  int r, g, b;
};

// Widens 5- and 6-bit channels by shifting only, so a full 31 reads as 248, not 255. Write shifts
// the same bits back, so a colour read and written in one format is unchanged.
Rgb Read(const uint8_t* p, int format) {
  switch (format) {
    case kFormat555: {
      const int v = p[0] | p[1] << 8;
      return {(v >> 10 & 31) << 3, (v >> 5 & 31) << 3, (v & 31) << 3};
    }
    case kFormat565: {
      const int v = p[0] | p[1] << 8;
      return {(v >> 11 & 31) << 3, (v >> 5 & 63) << 2, (v & 31) << 3};
    }
    default:
      return {p[2], p[1], p[0]};
  }
}

void Write(uint8_t* p, int format, Rgb c) {
  switch (format) {
    case kFormat555: {
      const int v = (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3;
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      break;
    }
    case kFormat565: {
      const int v = (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3;
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      break;
    }
    default:
      p[0] = static_cast<uint8_t>(c.b);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.r);
      break;
  }
}

int Bytes(int format) { return format == kFormatNone ? 3 : BytesPerPixel(format); }

// floor(t / 255) for t = x × a with x, a in 0..255, without a division.
inline int Div255(int t) { return (t + 1 + (t >> 8)) >> 8; }

// Mixes one pixel with weight h (0..256) in the target's format F.
template <int F>
inline void MixT(uint8_t* d, const uint8_t* s, int h) {
  // A low alpha and opacity can round to weight 0, which leaves the target as it is.
  if (h <= 0) return;
  if constexpr (F == kFormat555 || F == kFormat565) {
    if (h >= 256) {
      d[0] = s[0];
      d[1] = F == kFormat555 ? static_cast<uint8_t>((s[1] & 0x7F) | (d[1] & 0x80)) : s[1];
      return;
    }
    const int sv = s[0] | s[1] << 8, dv = d[0] | d[1] << 8;
    constexpr int rmask = F == kFormat555 ? 0x7C00 : 0xF800, gmask = F == kFormat555 ? 0x03E0 : 0x07E0;
    // Each channel is mixed in place, and the mask drops fraction bits that would spill into the
    // channel below. For blue, source 31 over 0 at h = 128 gives 3968 >> 8 = 15.
    const int r = ((sv & rmask) * h + (dv & rmask) * (256 - h)) >> 8 & rmask;
    const int g = ((sv & gmask) * h + (dv & gmask) * (256 - h)) >> 8 & gmask;
    const int b = ((sv & 0x1F) * h + (dv & 0x1F) * (256 - h)) >> 8 & 0x1F;
    // 555 keeps the target's spare top bit, as the surfaces' blend does.
    const int v = r | g | b | (F == kFormat555 ? dv & 0x8000 : 0);
    d[0] = static_cast<uint8_t>(v);
    d[1] = static_cast<uint8_t>(v >> 8);
  } else {
    // Every byte of the pixel, the spare fourth of 8888 too, as the surfaces' blend does.
    constexpr int kBytes = F == kFormat8888 ? 4 : 3;
    // Weights 255 and 256 both become 255 here and copy the pixel.
    const int a = std::min(h, 255);
    if (a == 255) {
      std::memcpy(d, s, kBytes);
      return;
    }
    // With source 200, target 100 and a = 128 this is 100 + (100 - 50) = 150. The first term is at
    // most a and the rest at most 255 - a, so the byte can't overflow.
    for (int i = 0; i < kBytes; ++i) d[i] = static_cast<uint8_t>(Div255(s[i] * a) + (d[i] - Div255(d[i] * a)));
  }
}

void Mix(uint8_t* d, const uint8_t* s, int format, int h) {
  switch (format) {
    case kFormat555:
      MixT<kFormat555>(d, s, h);
      break;
    case kFormat565:
      MixT<kFormat565>(d, s, h);
      break;
    case kFormat8888:
      MixT<kFormat8888>(d, s, h);
      break;
    default:
      MixT<kFormat888>(d, s, h);
      break;
  }
}

template <int F>
void BlendRows(const PixelView& dst, int x, int y, int width, int height, const PixelView& src, const GreyView* alpha,
               int sx, int sy, int o) {
  const int bytes = F == kFormatNone ? 3 : BytesPerPixel(F);
  for (int row = 0; row < height; ++row) {
    uint8_t* d = dst.row(y + row) + x * bytes;
    const uint8_t* s = src.row(sy + row) + sx * bytes;
    const uint8_t* a = alpha ? alpha->row(sy + row) + sx : nullptr;
    for (int col = 0; col < width; ++col, d += bytes, s += bytes) {
      const int v = a ? a[col] : 255;
      // Without this skip, alpha 0 at full opacity would still weigh (256 * 1) >> 8 = 1 and could
      // tint the target.
      if (v == 0) continue;
      // Opacity 255 and alpha 255 give 256 * 256 >> 8 = 256, a plain copy; 127 and 127 give 128 *
      // 128 >> 8 = 64, a quarter.
      MixT<F == kFormatNone ? kFormat888 : F>(d, s, (o * (v + 1)) >> 8);
    }
  }
}

// Rows already clear are only read: a layer's rows that text never reached stay untouched
// memory (pages that read as zero and take none).
void ClearRow(uint8_t* row, size_t bytes) {
  // Comparing the row with itself one byte further on proves all bytes equal to the first, which
  // is 0. The test for zero bytes must come first, since bytes - 1 would wrap.
  if (bytes == 0 || (row[0] == 0 && std::memcmp(row, row + 1, bytes - 1) == 0)) return;
  std::memset(row, 0, bytes);
}

}  // namespace

void Grow(Rect& r, const Rect& add) {
  if (add.right <= add.left || add.bottom <= add.top) return;
  // An empty r is replaced, not joined; otherwise a default rectangle at 0, 0 would stretch the
  // union to the screen's corner.
  if (r.right <= r.left || r.bottom <= r.top) {
    r = add;
    return;
  }
  r.left = std::min(r.left, add.left);
  r.top = std::min(r.top, add.top);
  r.right = std::max(r.right, add.right);
  r.bottom = std::max(r.bottom, add.bottom);
}

void BlendRect(const PixelView& dst, int x, int y, int width, int height, const PixelView& src,
               const GreyView& srcAlpha, int sx, int sy, int opacity, Rect* touched, const CMathTables* tables) {
  if (dst.empty() || src.empty() || dst.formatCode != src.formatCode || opacity <= 0) return;
  // Clip against the source, then the target, moving both starts together (in 64 bits: the
  // numbers come from scripts and tables).
  int64_t X = x, Y = y, W = width, H = height, SX = sx, SY = sy;
  // A negative source start moves the target start right by the same amount: sx = -5, x = 10,
  // width 20 becomes sx 0, x 15, width 15.
  if (SX < 0) {
    W += SX;
    X -= SX;
    SX = 0;
  }
  if (SY < 0) {
    H += SY;
    Y -= SY;
    SY = 0;
  }
  W = std::min<int64_t>(W, src.width - SX);
  H = std::min<int64_t>(H, src.height - SY);
  // Here the source start grows by what the width loses, so the range already fitted to the source
  // stays inside it.
  if (X < 0) {
    W += X;
    SX -= X;
    X = 0;
  }
  if (Y < 0) {
    H += Y;
    SY -= Y;
    Y = 0;
  }
  W = std::min<int64_t>(W, dst.width - X);
  H = std::min<int64_t>(H, dst.height - Y);
  if (W <= 0 || H <= 0) return;
  // Narrowing loses nothing now: a non-empty rectangle lies inside both views.
  x = static_cast<int>(X), y = static_cast<int>(Y), sx = static_cast<int>(SX), sy = static_cast<int>(SY);
  width = static_cast<int>(W), height = static_cast<int>(H);
  // An alpha plane smaller than the picture is ignored and the source counts as opaque, so rows
  // are never read past its end.
  const bool hasAlpha = !srcAlpha.empty() && srcAlpha.width >= src.width && srcAlpha.height >= src.height;
  if (hasAlpha && tables && tables->built() && dst.formatCode != kFormatNone) {
    BitBltAlpha(dst, x, y, width, height, src, srcAlpha, sx, sy, std::min(opacity, 255), *tables, touched);
    return;
  }
  const GreyView* a = hasAlpha ? &srcAlpha : nullptr;
  // Opacity above 255 is capped, which keeps o within 2..256.
  const int o = std::min(opacity, 255) + 1;
  switch (dst.formatCode) {
    case kFormat555:
      BlendRows<kFormat555>(dst, x, y, width, height, src, a, sx, sy, o);
      break;
    case kFormat565:
      BlendRows<kFormat565>(dst, x, y, width, height, src, a, sx, sy, o);
      break;
    case kFormat8888:
      BlendRows<kFormat8888>(dst, x, y, width, height, src, a, sx, sy, o);
      break;
    default:
      BlendRows<kFormat888>(dst, x, y, width, height, src, a, sx, sy, o);
      break;
  }
  // The whole clipped rectangle is reported, including pixels skipped for zero alpha.
  if (touched) Grow(*touched, Rect{x, y, x + width, y + height});
}

void StretchInto(const PixelView& dst, const GreyView& dstAlpha, int x, int y, int width, int height,
                 const PixelView& src, const GreyView& srcAlpha) {
  if (dst.empty() || src.empty() || width <= 0 || height <= 0 || Bytes(dst.formatCode) == 0) return;
  const bool hasAlpha = !srcAlpha.empty() && srcAlpha.width >= src.width && srcAlpha.height >= src.height;
  const bool keepAlpha = !dstAlpha.empty() && dstAlpha.width >= dst.width && dstAlpha.height >= dst.height;
  const int dbytes = Bytes(dst.formatCode), sbytes = Bytes(src.formatCode);
  // The sums are taken in 64 bits because x + width can exceed an int. Passing this test also
  // means -x and -y below can't overflow.
  if (static_cast<int64_t>(x) + width <= 0 || static_cast<int64_t>(y) + height <= 0 || x >= dst.width ||
      y >= dst.height)
    return;
  // Starting at -y skips rows above the target while row still counts from the picture's top, so
  // clipping doesn't shift the scaling.
  for (int row = std::max(0, -y); row < height && y + row < dst.height; ++row) {
    const int srow = static_cast<int>(static_cast<int64_t>(row) * src.height / height);
    for (int col = std::max(0, -x); col < width && x + col < dst.width; ++col) {
      // Stretching 3 columns to 6 samples 0, 0, 1, 1, 2, 2; col stays below width, so scol stays
      // below src.width.
      const int scol = static_cast<int>(static_cast<int64_t>(col) * src.width / width);
      const int a = hasAlpha ? srcAlpha.row(srow)[scol] : 255;
      if (a == 0) continue;
      uint8_t* d = dst.row(y + row) + (x + col) * dbytes;
      const Rgb c = Read(src.row(srow) + scol * sbytes, src.formatCode);
      if (!keepAlpha) {
        // Write fills three bytes at most, but Mix reads four for 8888, so the array starts
        // zeroed.
        uint8_t packed[4] = {};
        Write(packed, dst.formatCode, c);
        Mix(d, packed, dst.formatCode, a + 1);
        continue;
      }
      // "Over" the layer's own alpha, as the text is drawn.
      uint8_t& da = dstAlpha.row(y + row)[x + col];
      // n is the share of the old alpha still showing through. With a = 128 over da = 255, n is
      // 127 and sum 255, so colour 200 over 100 gives 38300 / 255 = 150. The sum can't pass 255,
      // and a of 0 was skipped, so the division is never by zero. Over a clear pixel n is 0 and
      // the source colour is taken as it is.
      const int n = da * (255 - a) / 255;
      const Rgb under = Read(d, dst.formatCode);
      const int sum = a + n;
      Write(d, dst.formatCode,
            {(c.r * a + under.r * n) / sum, (c.g * a + under.g * n) / sum, (c.b * a + under.b * n) / sum});
      da = static_cast<uint8_t>(sum);
    }
  }
}

// The planes are cleared independently, so a layer with only one of them is accepted.
void ClearLayer(const PixelView& pixels, const GreyView& alpha) {
  const int bytes = Bytes(pixels.formatCode);
  if (!pixels.empty())
    for (int y = 0; y < pixels.height; ++y) ClearRow(pixels.row(y), static_cast<size_t>(pixels.width) * bytes);
  if (!alpha.empty())
    for (int y = 0; y < alpha.height; ++y) ClearRow(alpha.row(y), static_cast<size_t>(alpha.width));
}

}  // namespace message_blend
