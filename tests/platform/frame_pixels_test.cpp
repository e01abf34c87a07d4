#include "platform/frame_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// One pixel the plain way: B, G, R, 0xFF, the 16-bit fields widened by repeating their top bits.
uint32_t Expected(const PixelView& v, int x, int y) {
  const uint8_t* p = v.row(y) + x * BytesPerPixel(v.formatCode);
  if (v.formatCode == kFormat8888 || v.formatCode == kFormat888)
    return p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | 0xFF000000u;
  const unsigned w = p[0] | p[1] << 8;
  const bool is565 = v.formatCode == kFormat565;
  const unsigned b = w & 31, g = is565 ? (w >> 5) & 63 : (w >> 5) & 31, r = (w >> (is565 ? 11 : 10)) & 31;
  const unsigned g8 = is565 ? (g << 2 | g >> 4) : (g << 3 | g >> 2);
  return (b << 3 | b >> 2) | g8 << 8 | (r << 3 | r >> 2) << 16 | 0xFF000000u;
}

const FramePixelsPath kPaths[] = {FramePixelsPath::kBest, FramePixelsPath::kPlain, FramePixelsPath::kSse2,
                                  FramePixelsPath::kAvx2};

TEST(FramePixels, EveryFormatAnySpanGivesThePlainConversion) {
  std::mt19937 rng(7);
  for (FramePixelsPath path : kPaths) {
    if (!FramePixelsPathAvailable(path)) continue;
    for (int fmt : {kFormat8888, kFormat888, kFormat565, kFormat555}) {
      for (int width : {1, 2, 3, 7, 8, 9, 17, 33, 64}) {
        const int pitch = (width * BytesPerPixel(fmt) + 3) / 4 * 4;
        // The row is the last thing in its buffer, so a read past the row would be a heap overflow
        // under the sanitizer build.
        std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * 2);
        for (auto& b : pixels) b = static_cast<uint8_t>(rng());
        PixelView v{pixels.data(), pitch, width, 2, fmt};
        const int used = width * BytesPerPixel(fmt);
        std::vector<uint8_t> last(pixels.begin() + pitch, pixels.begin() + pitch + used);
        for (int x = 0; x < width; ++x) {
          for (int count : {1, width - x}) {
            std::vector<uint8_t> out(static_cast<size_t>(count) * 4 + 4, 0xAB);
            ConvertRowToBgrx(v, x, 0, count, out.data(), path);
            for (int i = 0; i < count; ++i) {
              uint32_t got;
              std::memcpy(&got, out.data() + 4 * i, 4);
              ASSERT_EQ(got, Expected(v, x + i, 0))
                  << int(path) << " " << fmt << " width " << width << " x " << x << " i " << i;
            }
            EXPECT_EQ(out[static_cast<size_t>(count) * 4], 0xAB) << "wrote past the span";
          }
        }
        // The second row copied to a buffer of exactly its bytes: the end of the row is the end
        // of the memory.
        std::vector<uint8_t> tight(last);
        PixelView t{tight.data(), used, width, 1, fmt};
        std::vector<uint8_t> out(static_cast<size_t>(width) * 4);
        ConvertRowToBgrx(t, 0, 0, width, out.data(), path);
        for (int i = 0; i < width; ++i) {
          uint32_t got;
          std::memcpy(&got, out.data() + 4 * i, 4);
          ASSERT_EQ(got, Expected(t, i, 0)) << int(path) << " " << fmt << " width " << width << " i " << i;
        }
      }
    }
  }
}

// The vector paths widen the fields by multiplying: every one of the 65536 words, on every path,
// from each start column of a vector step (so each word passes through every lane and the tail).
TEST(FramePixels, EverySixteenBitWordOnEveryPathGivesThePlainConversion) {
  std::vector<uint8_t> words(2 * (65536 + 16));
  for (size_t i = 0; i < words.size() / 2; ++i) words[2 * i] = static_cast<uint8_t>(i), words[2 * i + 1] = i >> 8;
  for (FramePixelsPath path : kPaths) {
    if (!FramePixelsPathAvailable(path)) continue;
    for (int fmt : {kFormat565, kFormat555}) {
      PixelView v{words.data(), static_cast<int>(words.size()), static_cast<int>(words.size() / 2), 1, fmt};
      for (int x = 0; x < 16; ++x) {
        std::vector<uint8_t> out(4 * 65536);
        ConvertRowToBgrx(v, x, 0, 65536, out.data(), path);
        for (int i = 0; i < 65536; ++i) {
          uint32_t got;
          std::memcpy(&got, out.data() + 4 * i, 4);
          ASSERT_EQ(got, Expected(v, x + i, 0)) << int(path) << " " << fmt << " x " << x << " i " << i;
        }
      }
    }
  }
}

}  // namespace
