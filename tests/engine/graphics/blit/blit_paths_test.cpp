// Every vector path must give the scalar path's bytes exactly, tails and clipping included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "blit_support.h"
#include "engine/graphics/blit/kernels.h"

namespace {

constexpr int kFormats[] = {kFormat555, kFormat565, kFormat888, kFormat8888};

struct Case {
  int w, h, sw, sh, x, y, cw, ch, sx, sy, param;
};

Case RandomCase(std::mt19937& rng) {
  auto r = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
  Case c;
  c.w = r(1, 75), c.h = r(1, 9), c.sw = r(1, 75), c.sh = r(1, 9);
  c.x = r(-20, c.w), c.y = r(-4, c.h), c.cw = r(-2, 90), c.ch = r(-1, 12);
  c.sx = r(-20, c.sw), c.sy = r(-3, c.sh);
  const int p = r(0, 5);
  c.param = p == 0 ? 0 : p == 1 ? 255 : r(0, 255);
  return c;
}

// 888 keys are matched on three bytes: put pixels one byte off the key, and the key's bytes
// across pixel boundaries, where a vector path could mistake them for it.
void SprinkleNearKeys(TestImage& img, std::mt19937& rng) {
  const uint32_t nearKeys[] = {0x00FF00, 0x01FF00, 0x00FE00, 0x00FF01, 0x80FF00, 0x00FF80, 0xFF00FF};
  const int w = img.view.width, h = img.view.height;
  for (int k = 0; k < 6; ++k) img.Set(rng() % w, rng() % h, nearKeys[rng() % std::size(nearKeys)]);
  for (int k = 0; k < 3 && w >= 2; ++k) {
    uint8_t* row = img.view.row(rng() % h);
    const int at = static_cast<int>(rng() % (3 * w - 2));
    row[at] = 0, row[at + 1] = 255, row[at + 2] = 0;
  }
}

using Op = std::function<int(const PixelView& dst, const PixelView& a, const PixelView& b, const GreyView& m,
                             const Case& c, Rect* touched, BlitPath path)>;

void CheckOp(const std::string& name, const Op& op) {
  std::mt19937 rng(1234);
  for (int fmt : kFormats) {
    for (int iter = 0; iter < 300; ++iter) {
      const Case c = RandomCase(rng);
      TestImage dst(c.w, c.h, fmt), a(c.sw, c.sh, fmt), b(c.w, c.h, fmt);
      TestMap m(std::max(c.sw, c.w), std::max(c.sh, c.h));
      dst.Randomize(rng), a.Randomize(rng), b.Randomize(rng), m.Randomize(rng);
      // Sprinkle colour keys so the keyed copies have something to skip.
      for (int k = 0; k < 4; ++k)
        a.Set(rng() % c.sw, rng() % c.sh, fmt == kFormat555 ? 0x03E0 : fmt == kFormat565 ? 0x07E0 : 0x00FF00);
      if (fmt == kFormat888) SprinkleNearKeys(a, rng);
      TestImage ref = dst;
      Rect refRect;
      const int refResult = op(ref.view, a.view, b.view, m.view, c, &refRect, BlitPath::kScalar);
      for (BlitPath path : {BlitPath::kSse2, BlitPath::kAvx2}) {
        if (!BlitPathAvailable(path)) continue;
        TestImage out = dst;
        Rect rect;
        const int result = op(out.view, a.view, b.view, m.view, c, &rect, path);
        ASSERT_EQ(result, refResult) << name << " fmt " << fmt << " iter " << iter;
        ASSERT_EQ(out.bytes, ref.bytes) << name << " fmt " << fmt << " path " << int(path) << " iter " << iter;
        ASSERT_EQ(rect.left, refRect.left);
        ASSERT_EQ(rect.bottom, refRect.bottom);
      }
    }
  }
}

TEST(BlitPaths, CopyModes) {
  for (int mode = 0; mode < 3; ++mode) {
    CheckOp("Copy" + std::to_string(mode),
            [mode](auto& d, auto& a, auto&, auto& m, const Case& c, Rect* r, BlitPath p) {
              return Copy(d, c.x, c.y, c.cw, c.ch, a, c.sx, c.sy, mode, m, Tables(), r, p);
            });
    CheckOp("CopyMirrored" + std::to_string(mode),
            [mode](auto& d, auto& a, auto&, auto& m, const Case& c, Rect* r, BlitPath p) {
              return CopyMirrored(d, c.x, c.y, c.param & 1 ? -c.cw : c.cw, c.param & 2 ? -c.ch : c.ch, a, c.sx, c.sy,
                                  mode, m, Tables(), r, p);
            });
  }
}

TEST(BlitPaths, AlphaBlends) {
  CheckOp("InnerAlphaBlt", [](auto& d, auto& a, auto&, auto& m, const Case& c, Rect* r, BlitPath p) {
    return InnerAlphaBlt(d, c.x, c.y, c.cw, c.ch, a, m, c.sx, c.sy, Tables(), r, p);
  });
  CheckOp("BitBltAlpha", [](auto& d, auto& a, auto&, auto& m, const Case& c, Rect* r, BlitPath p) {
    return BitBltAlpha(d, c.x, c.y, c.cw, c.ch, a, m, c.sx, c.sy, c.param, Tables(), r, p);
  });
}

TEST(BlitPaths, TintMaskBlendCrossFade) {
  CheckOp("TintRect", [](auto& d, auto&, auto&, auto&, const Case& c, Rect* r, BlitPath p) {
    return TintRect(d, c.x, c.y, c.cw, c.ch, c.param, c.sx & 255, 200, c.sy & 255, Tables(), r, p);
  });
  CheckOp("MaskBlend", [](auto& d, auto& a, auto& b, auto& m, const Case&, Rect* r, BlitPath p) {
    return MaskBlend(d, a, b, m, r, p);
  });
  CheckOp("AddBlit", [](auto& d, auto& a, auto&, auto&, const Case& c, Rect* r, BlitPath p) {
    return AddBlit(d, c.x, c.y, a, c.param & 1 ? 1024 : 1024 + c.param, r, p);
  });
  CheckOp("ScreenBlend", [](auto& d, auto& a, auto&, auto&, const Case& c, Rect* r, BlitPath p) {
    return ScreenBlend(d, c.x, c.y, c.cw, c.ch, a, c.sx, c.sy, r, p);
  });
  CheckOp("ScaledAlphaBlit", [](auto& d, auto& a, auto&, auto& m, const Case& c, Rect* r, BlitPath p) {
    return ScaledAlphaBlit(d, GreyView{}, c.x, c.y, a, m, 300 + 7 * c.param, Tables(), r, p);
  });
  CheckOp("ScaledBlendBlit", [](auto& d, auto& a, auto&, auto& m, const Case& c, Rect* r, BlitPath p) {
    return ScaledBlendBlit(d, GreyView{}, c.x, c.y, a, m, Rect{c.sx, c.sy, c.sx + c.cw, c.sy + c.ch}, 900 + 3 * c.param,
                           c.param, Tables(), r, p);
  });
  CheckOp("CrossFade", [](auto& d, auto& a, auto& b, auto&, const Case& c, Rect* r, BlitPath p) {
    return CrossFade(d, c.x, c.y, c.cw, c.ch, b, a, c.sx, c.sy, c.param, r, p);
  });
}

// The bilinear draw's vertical step and the alpha scale (an alpha at an opacity), kernel
// against kernel and against the formula: every weight, odd lengths, in place.
TEST(BlitPaths, LerpAndScaleBytesKernels) {
  std::mt19937 rng(7);
  for (int n : {0, 1, 15, 16, 17, 31, 33, 64, 101}) {
    std::vector<uint8_t> a(n), b(n);
    for (int w = 0; w < 256; ++w) {
      for (auto& v : a) v = static_cast<uint8_t>(rng());
      for (auto& v : b) v = static_cast<uint8_t>(rng());
      std::vector<uint8_t> ref(n), scaled(n);
      for (int i = 0; i < n; ++i) ref[i] = static_cast<uint8_t>(a[i] * (255 - w) / 255 + b[i] * w / 255);
      for (int i = 0; i < n; ++i) scaled[i] = static_cast<uint8_t>(a[i] * w / 255);
      for (BlitPath path : {BlitPath::kScalar, BlitPath::kSse2, BlitPath::kAvx2}) {
        if (!BlitPathAvailable(path)) continue;
        const BlitKernels& k = KernelsFor(path);
        std::vector<uint8_t> out(n, 0xAA), inPlace = a, scaleOut(n, 0xAA), scaleInPlace = a;
        k.lerpBytes(out.data(), a.data(), b.data(), w, n);
        k.lerpBytes(inPlace.data(), inPlace.data(), b.data(), w, n);
        k.scaleBytes(scaleOut.data(), a.data(), w, n);
        k.scaleBytes(scaleInPlace.data(), scaleInPlace.data(), w, n);
        ASSERT_EQ(out, ref) << "path " << int(path) << " n " << n << " w " << w;
        ASSERT_EQ(inPlace, ref) << "path " << int(path) << " n " << n << " w " << w;
        ASSERT_EQ(scaleOut, scaled) << "scale, path " << int(path) << " n " << n << " w " << w;
        ASSERT_EQ(scaleInPlace, scaled) << "scale, path " << int(path) << " n " << n << " w " << w;
      }
    }
  }
}

// A scaled draw run(path, picture, target alpha) on copies of dst and dstAlpha by every path:
// the vector paths give the scalar path's result and both outputs' bytes.
template <typename Run>
void CheckScaledPaths(const TestImage& dst, const TestMap& dstAlpha, Run run, const std::string& what) {
  TestImage ref = dst;
  TestMap refAlpha = dstAlpha;
  const int refResult = run(BlitPath::kScalar, ref, refAlpha);
  for (BlitPath path : {BlitPath::kSse2, BlitPath::kAvx2}) {
    if (!BlitPathAvailable(path)) continue;
    TestImage out = dst;
    TestMap outAlpha = dstAlpha;
    ASSERT_EQ(run(path, out, outAlpha), refResult) << what;
    ASSERT_EQ(out.bytes, ref.bytes) << what << " path " << int(path);
    ASSERT_EQ(outAlpha.bytes, refAlpha.bytes) << what << " path " << int(path);
  }
}

// The bilinear draws also add their alpha to a target alpha map: both outputs, every path.
TEST(BlitPaths, ScaledDrawsTargetAlpha) {
  std::mt19937 rng(99);
  for (int fmt : kFormats) {
    for (int iter = 0; iter < 200; ++iter) {
      const Case c = RandomCase(rng);
      TestImage dst(c.w, c.h, fmt), src(c.sw, c.sh, fmt);
      TestMap m(c.sw, c.sh), dstAlpha(std::max(1, c.w - iter % 3), std::max(1, c.h - iter % 2));
      dst.Randomize(rng), src.Randomize(rng), m.Randomize(rng), dstAlpha.Randomize(rng);
      const int scale = 300 + 7 * c.param;
      auto run = [&](BlitPath p, TestImage& out, TestMap& outAlpha) {
        if (iter % 2)
          return ScaledAlphaBlit(out.view, outAlpha.view, c.x, c.y, src.view, m.view, scale, Tables(), nullptr, p);
        return ScaledBlendBlit(out.view, outAlpha.view, c.x, c.y, src.view, m.view, Rect{c.sx, c.sy, c.sw, c.sh}, scale,
                               c.param, Tables(), nullptr, p);
      };
      ASSERT_NO_FATAL_FAILURE(
          CheckScaledPaths(dst, dstAlpha, run, "fmt " + std::to_string(fmt) + " iter " + std::to_string(iter)));
    }
  }
}

TEST(BlitPaths, GreyNegativeNoise) {
  CheckOp("Grey", [](auto& d, auto&, auto&, auto&, const Case&, Rect* r, BlitPath p) { return Grey(d, r, p); });
  CheckOp("Negative", [](auto& d, auto&, auto&, auto&, const Case&, Rect* r, BlitPath p) { return Negative(d, r, p); });
  CheckOp("Noise", [](auto& d, auto&, auto&, auto&, const Case& c, Rect* r, BlitPath p) {
    uint32_t state = 0x9E3779B9u * static_cast<uint32_t>(c.param + 1);
    const int result = Noise(d, c.x, c.y, c.cw, c.ch, state, r, p);
    // The state left behind must match too: stamp it into the picture.
    if (!d.empty()) std::memcpy(d.row(0), &state, std::min(4, d.width * BytesPerPixel(d.formatCode)));
    return result;
  });
}

// Rows long enough for the vector bodies and the shortcuts of whole transparent/opaque runs.
TEST(BlitPaths, WideRowsWithRuns) {
  std::mt19937 rng(7);
  for (int fmt : kFormats) {
    const int w = 803, h = 3;
    TestImage dst(w, h, fmt), src(w, h, fmt);
    TestMap m(w, h);
    dst.Randomize(rng), src.Randomize(rng);
    for (int i = 0; i < w * h; ++i) m.bytes[i] = (i / 37) % 3 == 0 ? 0 : (i / 37) % 3 == 1 ? 255 : uint8_t(rng());
    // Runs of keys and of near-keys for the keyed copy and the screen blend.
    for (int i = 100; i < 300; ++i) src.Set(i, 1, i < 200 ? 0x00FF00 : (i & 1 ? 0x00FF00 : 0x00FF01));
    const std::pair<const char*, std::function<void(const PixelView&, BlitPath)>> ops[] = {
        {"InnerAlphaBlt",
         [&](const PixelView& d, BlitPath p) {
           InnerAlphaBlt(d, 0, 0, w, h, src.view, m.view, 0, 0, Tables(), nullptr, p);
         }},
        {"Copy1",
         [&](const PixelView& d, BlitPath p) { Copy(d, 0, 0, w, h, src.view, 0, 0, 1, m.view, Tables(), nullptr, p); }},
        {"ScaledAlphaBlit x0.8, x1.25",
         [&](const PixelView& d, BlitPath p) {
           ScaledAlphaBlit(d, GreyView{}, 0, 0, src.view, m.view, 819, Tables(), nullptr, p);
           ScaledAlphaBlit(d, GreyView{}, -3, 0, src.view, m.view, 1280, Tables(), nullptr, p);
         }},
        {"ScaledBlendBlit x0.6",
         [&](const PixelView& d, BlitPath p) {
           ScaledBlendBlit(d, GreyView{}, 1, 0, src.view, m.view, Rect{0, 0, w, h}, 614, 200, Tables(), nullptr, p);
         }},
        {"ScreenBlend",
         [&](const PixelView& d, BlitPath p) { ScreenBlend(d, 0, 0, w, h, src.view, 0, 0, nullptr, p); }},
        {"Grey", [&](const PixelView& d, BlitPath p) { Grey(d, nullptr, p); }},
        {"Negative", [&](const PixelView& d, BlitPath p) { Negative(d, nullptr, p); }},
        {"Noise",
         [&](const PixelView& d, BlitPath p) {
           uint32_t state = 12345;
           Noise(d, 1, 0, w - 1, h, state, nullptr, p);
           std::memcpy(d.row(0), &state, 4);
         }},
    };
    for (const auto& [name, op] : ops) {
      TestImage ref = dst;
      op(ref.view, BlitPath::kScalar);
      for (BlitPath path : {BlitPath::kSse2, BlitPath::kAvx2}) {
        if (!BlitPathAvailable(path)) continue;
        TestImage out = dst;
        op(out.view, path);
        EXPECT_EQ(out.bytes, ref.bytes) << name << " " << fmt << " path " << int(path);
      }
    }
  }
}

// The bilinear draws over a character's alpha (runs of 0 and 255 around a soft rim) at the
// scales where the vector horizontal step's column groups begin and end (two source pixels a
// column and more), clipped on every side, from source rectangles that end inside the picture:
// the vector paths' bytes (picture and target alpha) are the scalar path's.
TEST(BlitPaths, BilinearDrawsOverSilhouettes) {
  std::mt19937 rng(31);
  const int w = 203, h = 37;
  const int scales[] = {400, 511, 512, 513, 600, 819, 1000, 1024, 1280, 2047, 2048, 2500};
  for (int fmt : kFormats) {
    TestImage src(w, h, fmt);
    TestMap m(w, h);
    src.Randomize(rng);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
        const double d = (1.0 - std::sqrt(dx * dx + dy * dy)) * 20;
        m.bytes[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(d <= 0 ? 0 : d >= 3 ? 255 : d * 85);
      }
    for (int scale : scales)
      for (int iter = 0; iter < 6; ++iter) {
        const int dw = 60 + static_cast<int>(rng() % 200), dh = 10 + static_cast<int>(rng() % 40);
        const int x = static_cast<int>(rng() % 80) - 40, y = static_cast<int>(rng() % 20) - 10;
        const Rect r{static_cast<int>(rng() % 9), static_cast<int>(rng() % 5), w - static_cast<int>(rng() % 9),
                     h - static_cast<int>(rng() % 3)};
        TestImage dst(dw, dh, fmt);
        TestMap dstAlpha(dw - 3, dh);
        dst.Randomize(rng), dstAlpha.Randomize(rng);
        auto run = [&](BlitPath p, TestImage& out, TestMap& outAlpha) {
          if (iter % 2)
            return ScaledAlphaBlit(out.view, outAlpha.view, x, y, src.view, m.view, scale, Tables(), nullptr, p);
          return ScaledBlendBlit(out.view, outAlpha.view, x, y, src.view, m.view, r, scale, iter == 2 ? 255 : 170,
                                 Tables(), nullptr, p);
        };
        ASSERT_NO_FATAL_FAILURE(CheckScaledPaths(
            dst, dstAlpha, run,
            "fmt " + std::to_string(fmt) + " scale " + std::to_string(scale) + " iter " + std::to_string(iter)));
      }
  }
}

// FillRect and StretchCopy have one path each, written for speed (pattern stores, column
// tables, repeated rows): they must give the bytes of the plain per-pixel loops, with and
// without row padding, clipped anywhere, in every format, and leave every other byte alone.
TEST(BlitPaths, FillAndStretchGiveThePlainLoopsBytes) {
  std::mt19937 rng(99);
  auto r = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
  for (int fmt : kFormats) {
    const int bpp = BytesPerPixel(fmt);
    for (int iter = 0; iter < 300; ++iter) {
      // Now and then rows wider than the stretch's column chunk (1024 pixels).
      const bool wide = iter % 25 == 0;
      const int w = wide ? r(1000, 2100) : r(1, 70), h = r(1, 8), slack = iter % 2 ? 0 : 4;
      TestImage dst(w, h, fmt, slack), src(wide ? r(500, 2100) : r(1, 70), r(1, 8), fmt, iter % 3 ? 0 : 4);
      dst.Randomize(rng), src.Randomize(rng);
      const int x = r(-10, w), y = r(-3, h), cw = wide ? r(900, 2200) : r(-1, 90), ch = r(-1, 12);

      // Fill: the colour in the format, inside the clipped rectangle only.
      const int red = r(0, 255), green = r(0, 255), blue = r(0, 255);
      const uint32_t value = fmt == kFormat555   ? (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3
                             : fmt == kFormat565 ? (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3
                                                 : uint32_t(red) << 16 | green << 8 | blue;
      TestImage filled = dst, plainFill = dst;
      FillRect(filled.view, x, y, cw, ch, red, green, blue, nullptr);
      for (int j = std::max(0, y); j < std::min(h, y + ch); ++j)
        for (int i = std::max(0, x); i < std::min(w, x + cw); ++i) plainFill.Set(i, j, value);
      ASSERT_EQ(filled.bytes, plainFill.bytes) << "FillRect fmt " << fmt << " iter " << iter;

      // Stretch: destination (i, j) of the rectangle takes source column
      // sx + floor((2i + 1) * sw / (2 * cw)), the same for rows, where that lies in the source.
      const int sx = r(-5, src.view.width), sy = r(-2, src.view.height), sw = wide ? r(400, 2200) : r(1, 80),
                sh = r(1, 10);
      TestImage stretched = dst, plainStretch = dst;
      StretchCopy(stretched.view, x, y, cw, ch, src.view, sx, sy, sw, sh, nullptr);
      if (cw > 0 && ch > 0) {
        for (int j = 0; j < ch; ++j) {
          const int64_t srow = sy + (int64_t(2 * j + 1) * sh) / (2 * ch);
          if (y + j < 0 || y + j >= h || srow < 0 || srow >= std::min(sy + sh, src.view.height)) continue;
          for (int i = 0; i < cw; ++i) {
            const int64_t scol = sx + (int64_t(2 * i + 1) * sw) / (2 * cw);
            if (x + i < 0 || x + i >= w || scol < 0 || scol >= std::min(sx + sw, src.view.width)) continue;
            std::memcpy(plainStretch.view.row(y + j) + (x + i) * bpp, src.view.row(int(srow)) + scol * bpp, bpp);
          }
        }
      }
      ASSERT_EQ(stretched.bytes, plainStretch.bytes) << "StretchCopy fmt " << fmt << " iter " << iter;
    }
  }
}

// RotateBlit walks only the part of each row that can map into the source and copies opaque
// 8888 pixels: it must give the bytes of the plain walk over the whole square, every pixel
// mapped back and tested, in every format, with and without an alpha map.
TEST(BlitPaths, RotateGivesThePlainLoopsBytes) {
  std::mt19937 rng(5);
  auto r = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
  const CMathTables& t = Tables();
  for (int fmt : kFormats) {
    const int bpp = BytesPerPixel(fmt);
    for (int iter = 0; iter < 120; ++iter) {
      const int w = r(1, 60), h = r(1, 40);
      TestImage dst(w, h, fmt), src(r(1, 40), r(1, 30), fmt);
      TestMap alpha(src.view.width, src.view.height);
      dst.Randomize(rng), src.Randomize(rng), alpha.Randomize(rng);
      const bool withAlpha = iter % 4 != 0;
      const GreyView a = withAlpha ? alpha.view : GreyView{};
      const Rect rect{r(-3, src.view.width / 2), r(-3, src.view.height / 2), r(1, src.view.width + 3),
                      r(1, src.view.height + 3)};
      const int cx = r(-10, w + 10), cy = r(-10, h + 10), angle = r(0, 2047);
      const double scale = iter % 5 == 0 ? 1.0 : r(200, 1024) / 1024.0;
      TestImage out = dst, plain = dst;
      RotateBlit(out.view, cx, cy, src.view, a, rect, angle, scale, t, nullptr);

      Rect c = rect;
      c.left = std::max(c.left, 0), c.top = std::max(c.top, 0);
      c.right = std::min(c.right, src.view.width), c.bottom = std::min(c.bottom, src.view.height);
      const int sw = c.right - c.left, sh = c.bottom - c.top;
      if (sw > 0 && sh > 0) {
        const int side = static_cast<int>(std::ceil(std::sqrt(2.0) * std::max(sw, sh) * scale)) + 1;
        const int x0 = cx - side / 2, y0 = cy - side / 2, an = angle & 1023;
        const int64_t sn = t.sin1024[an], cs = t.cos1024[an], inv = static_cast<int64_t>(65536.0 / scale);
        const int64_t cx16 = (int64_t{c.left} << 16) + (int64_t{sw} << 15),
                      cy16 = (int64_t{c.top} << 16) + (int64_t{sh} << 15);
        for (int j = std::max(0, -y0); j < std::min(side, h - y0); ++j)
          for (int i = std::max(0, -x0); i < std::min(side, w - x0); ++i) {
            const int64_t dx = x0 + i - cx, dy = y0 + j - cy;
            const int64_t su = (cx16 + (((dx * cs + dy * sn) * inv) >> 10)) >> 16;
            const int64_t sv = (cy16 + (((-dx * sn + dy * cs) * inv) >> 10)) >> 16;
            if (su < c.left || su >= c.right || sv < c.top || sv >= c.bottom) continue;
            const uint8_t* sp = src.view.row(int(sv)) + su * bpp;
            uint8_t* p = plain.view.row(y0 + j) + (x0 + i) * bpp;
            const int al = withAlpha ? alpha.view.row(int(sv))[su] : 255;
            if (!withAlpha) {
              std::memcpy(p, sp, bpp);
            } else if (al == 0) {
            } else if (bpp >= 3) {
              for (int k = 0; k < bpp; ++k) p[k] = static_cast<uint8_t>(t.Mul(sp[k], al) + t.Inv(p[k], al));
            } else {
              const uint32_t sv16 = sp[0] | sp[1] << 8, tv16 = p[0] | p[1] << 8;
              const int gBits = fmt == kFormat565 ? 6 : 5, rShift = 5 + gBits, wgt = al + 1;
              const int shifts[3] = {rShift, 5, 0}, masks[3] = {31, (1 << gBits) - 1, 31};
              uint32_t o = fmt == kFormat555 ? tv16 & 0x8000 : 0;
              for (int k = 0; k < 3; ++k) {
                const int fs = (sv16 >> shifts[k]) & masks[k], ft = (tv16 >> shifts[k]) & masks[k];
                o |= uint32_t((fs * wgt + ft * (256 - wgt)) >> 8) << shifts[k];
              }
              p[0] = static_cast<uint8_t>(o), p[1] = static_cast<uint8_t>(o >> 8);
            }
          }
      }
      ASSERT_EQ(out.bytes, plain.bytes) << "RotateBlit fmt " << fmt << " iter " << iter;
    }
  }
}

}  // namespace

// The mask cross's soft-edge kernel: every path gives the scalar kernel's bytes, with masks
// around the threshold (the seven edge steps, whole groups of A or B, and lanes mixed) and
// every row length up to a few vectors (the tails).
TEST(BlitPaths, SoftCrossKernelGivesTheScalarBytes) {
  std::mt19937 rng(321);
  const BlitKernels& scalar = ScalarKernels();
  for (int iter = 0; iter < 2000; ++iter) {
    const int n = iter % 70;
    const int threshold = iter % 7 == 0 ? 0 : iter % 7 == 1 ? 255 : static_cast<int>(rng() % 256);
    std::vector<uint8_t> a(4 * n + 1), b(4 * n + 1), m(n + 1), ref(4 * n + 1);
    for (auto& v : a) v = static_cast<uint8_t>(rng());
    for (auto& v : b) v = static_cast<uint8_t>(rng());
    const int kind = iter % 4;  // 0: anything; 1: all above the edge; 2: all at or below; 3: near it
    for (auto& v : m) {
      const int near = threshold + static_cast<int>(rng() % 12) - 2;
      const int value = kind == 0   ? static_cast<int>(rng() % 256)
                        : kind == 1 ? threshold + 8 + static_cast<int>(rng() % 40)
                        : kind == 2 ? threshold - static_cast<int>(rng() % 40)
                                    : near;
      v = static_cast<uint8_t>(std::clamp(value, 0, 255));
    }
    for (auto& v : ref) v = static_cast<uint8_t>(rng());
    const std::vector<uint8_t> before = ref;
    scalar.softCross32(ref.data(), a.data(), b.data(), m.data(), threshold, n);
    ASSERT_EQ(ref.back(), before.back()) << "the scalar kernel wrote past its row";
    for (BlitPath path : {BlitPath::kSse2, BlitPath::kAvx2}) {
      if (!BlitPathAvailable(path)) continue;
      std::vector<uint8_t> out = before;
      KernelsFor(path).softCross32(out.data(), a.data(), b.data(), m.data(), threshold, n);
      ASSERT_EQ(out, ref) << "path " << int(path) << " iter " << iter << " n " << n << " threshold " << threshold;
    }
  }
}

// The 8888 blend and mix kernels take shortcuts on runs: whole groups of one alpha (one
// multiply per byte), runs of 255 and 0 copied or skipped at once, and a row's last partial
// group worked out from the inputs as they were. Every alpha and opacity, runs of every kind and
// length (the mix also in place) against the scalar kernels, without a byte written past the row.
TEST(BlitPaths, Blend32Mix32AndLerpBlend32KernelRunsGiveTheScalarBytes) {
  std::mt19937 rng(2024);
  const BlitKernels& scalar = ScalarKernels();
  const int opacities[] = {-1, 0, 1, 2, 100, 128, 200, 254, 255, 256};
  auto check = [&](const std::vector<uint8_t>& alpha, int opacity, const std::string& what) {
    const int n = static_cast<int>(alpha.size());
    std::vector<uint8_t> s(4 * n), ref(4 * n + 4), mixRef(4 * n + 4), inPlaceRef;
    for (auto* v : {&s, &ref})
      for (auto& b : *v) b = static_cast<uint8_t>(rng());
    const std::vector<uint8_t> before = ref;
    scalar.blend32(ref.data(), s.data(), alpha.data(), opacity, n, Tables());
    scalar.mix32(mixRef.data(), before.data(), s.data(), alpha.data(), n);
    inPlaceRef = before;
    scalar.mix32(inPlaceRef.data(), inPlaceRef.data(), s.data(), alpha.data(), n);
    // The bilinear draw's vertical step and blend in one pass: the scalar kernel against the two
    // kernels it stands for, s the upper row and s2 the lower.
    std::vector<uint8_t> s2(4 * n), colour(4 * n), lerpRef = before, lerpOut;
    for (auto& b : s2) b = static_cast<uint8_t>(rng());
    const int W = opacity < 0 ? static_cast<int>(rng() % 256) : opacity == 0 ? 0 : opacity >= 255 ? 255 : opacity;
    scalar.lerpBytes(colour.data(), s.data(), s2.data(), W, 4 * n);
    scalar.blend32(lerpRef.data(), colour.data(), alpha.data(), -1, n, Tables());
    lerpOut = before;
    scalar.lerpBlend32(lerpOut.data(), s.data(), s2.data(), W, alpha.data(), n, Tables());
    ASSERT_EQ(lerpOut, lerpRef) << "scalar lerpBlend32 " << what << " n " << n << " W " << W;
    for (BlitPath path : {BlitPath::kSse2, BlitPath::kAvx2}) {
      if (!BlitPathAvailable(path)) continue;
      const BlitKernels& k = KernelsFor(path);
      std::vector<uint8_t> out = before, mix(4 * n + 4), inPlace = before;
      k.blend32(out.data(), s.data(), alpha.data(), opacity, n, Tables());
      ASSERT_EQ(out, ref) << what << " path " << int(path) << " n " << n << " opacity " << opacity;
      k.mix32(mix.data(), before.data(), s.data(), alpha.data(), n);
      ASSERT_EQ(mix, mixRef) << "mix32 " << what << " path " << int(path) << " n " << n;
      k.mix32(inPlace.data(), inPlace.data(), s.data(), alpha.data(), n);
      ASSERT_EQ(inPlace, inPlaceRef) << "mix32 in place " << what << " path " << int(path) << " n " << n;
      std::vector<uint8_t> lerped = before;
      k.lerpBlend32(lerped.data(), s.data(), s2.data(), W, alpha.data(), n, Tables());
      ASSERT_EQ(lerped, lerpRef) << "lerpBlend32 " << what << " path " << int(path) << " n " << n << " W " << W;
    }
  };
  for (int a = 0; a < 256; ++a)  // one alpha for the whole row
    for (int n : {3, 8, 37, 64})
      for (int opacity : opacities)
        check(std::vector<uint8_t>(n, static_cast<uint8_t>(a)), opacity, "alpha " + std::to_string(a));
  for (int iter = 0; iter < 600; ++iter) {  // runs of 0, 255, one value, or anything, of any length
    const int n = 1 + static_cast<int>(rng() % (iter % 5 == 0 ? 900 : 80));
    std::vector<uint8_t> alpha;
    while (static_cast<int>(alpha.size()) < n) {
      const int kind = static_cast<int>(rng() % 4), len = 1 + static_cast<int>(rng() % 40);
      const uint8_t value = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(rng());
      for (int k = 0; k < len; ++k) alpha.push_back(kind == 3 ? static_cast<uint8_t>(rng()) : value);
    }
    alpha.resize(n);
    check(alpha, opacities[iter % std::size(opacities)], "runs, iter " + std::to_string(iter));
  }
}

// 32-bit pixels split into B, G, R triples and alpha bytes (32-bit BMP rows): every path, every
// short length and a long row, with and without the alpha bytes, nothing written past either.
TEST(BlitPaths, SplitBgraGivesTheScalarBytes) {
  std::mt19937 rng(5);
  std::vector<int> lengths(72);
  for (int n = 0; n < 72; ++n) lengths[n] = n;
  for (int n : {75, 96, 107, 803}) lengths.push_back(n);
  for (int n : lengths) {
    std::vector<uint8_t> src(4 * n);
    for (auto& v : src) v = static_cast<uint8_t>(rng());
    std::vector<uint8_t> bgr(3 * n + 8, 0xAA), alpha(n + 8, 0x55);
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < 3; ++c) bgr[3 * i + c] = src[4 * i + c];
      alpha[i] = src[4 * i + 3];
    }
    for (BlitPath path : {BlitPath::kScalar, BlitPath::kSse2, BlitPath::kAvx2}) {
      if (!BlitPathAvailable(path)) continue;
      std::vector<uint8_t> outBgr(3 * n + 8, 0xAA), outAlpha(n + 8, 0x55), bgrOnly(3 * n + 8, 0xAA);
      std::vector<uint8_t> ahead(4 * n, 0x77), aheadBgr(3 * n + 8, 0xAA), aheadAlpha(n + 8, 0x55);
      KernelsFor(path).splitBgra(src.data(), outBgr.data(), outAlpha.data(), n, nullptr);
      KernelsFor(path).splitBgra(src.data(), bgrOnly.data(), nullptr, n, nullptr);
      // A next row to fetch ahead changes nothing that is written.
      KernelsFor(path).splitBgra(src.data(), aheadBgr.data(), aheadAlpha.data(), n, ahead.data());
      ASSERT_EQ(outBgr, bgr) << "path " << int(path) << " n " << n;
      ASSERT_EQ(outAlpha, alpha) << "path " << int(path) << " n " << n;
      ASSERT_EQ(bgrOnly, bgr) << "path " << int(path) << " n " << n;
      ASSERT_EQ(aheadBgr, bgr) << "path " << int(path) << " n " << n;
      ASSERT_EQ(aheadAlpha, alpha) << "path " << int(path) << " n " << n;
    }
  }
}
