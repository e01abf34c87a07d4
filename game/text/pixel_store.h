#pragma once
// Reading and writing one pixel of each display format, and the colour arithmetic the text
// styles need on packed pixels. Format 0 (a surface that is only its 24-bit image) is stored as
// 888: blue, green, red bytes.
#include <cstdint>
#include <cstring>

#include "platform/pixel_view.h"

namespace text_pixels {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

template <int F>
struct Format;

template <>
struct Format<kFormat8888> {
  static constexpr int kBytes = 4;
  static uint32_t Load(const uint8_t* p) { return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16; }
  static void Store(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = 0;  // the top byte is written as 0
  }
  static uint32_t PackDrop(int r, int g, int b) { return static_cast<uint32_t>(r) << 16 | g << 8 | b; }
  static uint32_t PackScaled(int r, int g, int b) { return PackDrop(r, g, b); }
  static Rgb Unpack(uint32_t v) {
    return {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255)};
  }
  static uint32_t Grey() { return PackDrop(170, 170, 170); }
  // Per channel field: (d * (n - k) + t * k) >> shift.
  static uint32_t Mix(uint32_t d, uint32_t t, int k, int n, int shift) {
    Rgb a = Unpack(d), c = Unpack(t);
    return PackDrop((a.r * (n - k) + c.r * k) >> shift, (a.g * (n - k) + c.g * k) >> shift,
                    (a.b * (n - k) + c.b * k) >> shift);
  }
  static uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Rgb p = Unpack(a), q = Unpack(b), r = Unpack(c), s = Unpack(d);
    return PackDrop((p.r + q.r + r.r + s.r) >> 2, (p.g + q.g + r.g + s.g) >> 2, (p.b + q.b + r.b + s.b) >> 2);
  }
};

template <>
struct Format<kFormat888> : Format<kFormat8888> {
  static constexpr int kBytes = 3;
  static void Store(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
  }
  static uint32_t Grey() { return PackDrop(128, 128, 128); }
};

// 16-bit formats: field widths and positions of red, green, blue.
template <int RBits, int GBits, int RShift, int GShift>
struct Format16 {
  static constexpr int kBytes = 2;
  static constexpr uint32_t kRMax = (1u << RBits) - 1, kGMax = (1u << GBits) - 1, kBMax = 31;
  static uint32_t Load(const uint8_t* p) { return p[0] | p[1] << 8; }
  static void Store(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }
  static uint32_t Fields(uint32_t r, uint32_t g, uint32_t b) { return r << RShift | g << GShift | b; }
  static uint32_t PackDrop(int r, int g, int b) { return Fields(r >> (8 - RBits), g >> (8 - GBits), b >> 3); }
  static uint32_t PackScaled(int r, int g, int b) { return Fields(r * kRMax / 255, g * kGMax / 255, b * kBMax / 255); }
  static uint32_t R(uint32_t v) { return v >> RShift & kRMax; }
  static uint32_t G(uint32_t v) { return v >> GShift & kGMax; }
  static uint32_t B(uint32_t v) { return v & kBMax; }
  // Read back as 8-bit channels: 5-bit fields shifted left by 3, 6-bit by 2.
  static Rgb Unpack(uint32_t v) {
    return {static_cast<int>(R(v) << (8 - RBits)), static_cast<int>(G(v) << (8 - GBits)), static_cast<int>(B(v) << 3)};
  }
  static uint32_t Mix(uint32_t d, uint32_t t, int k, int n, int shift) {
    auto mix = [&](uint32_t a, uint32_t c) { return (a * (n - k) + c * k) >> shift; };
    return Fields(mix(R(d), R(t)), mix(G(d), G(t)), mix(B(d), B(t)));
  }
  static uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return Fields((R(a) + R(b) + R(c) + R(d)) >> 2, (G(a) + G(b) + G(c) + G(d)) >> 2, (B(a) + B(b) + B(c) + B(d)) >> 2);
  }
};

template <>
struct Format<kFormat565> : Format16<5, 6, 11, 5> {
  static uint32_t Grey() { return 0x7BEF; }
};
template <>
struct Format<kFormat555> : Format16<5, 5, 10, 5> {
  static uint32_t Grey() { return 0x3DEF; }
};

}  // namespace text_pixels
