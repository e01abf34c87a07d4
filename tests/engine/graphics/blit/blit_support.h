#pragma once
// Small images for the blit tests: a view over an owned buffer whose pitch is wider than the row
// (kept a multiple of the pixel size, as surface pitches are).
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/graphics/blit/blit.h"

struct TestImage {
  std::vector<uint8_t> bytes;
  PixelView view;
  TestImage(int w, int h, int fmt, int slack = 4) : bytes(static_cast<size_t>(BytesPerPixel(fmt) * w + slack) * h + 1) {
    view = PixelView{bytes.data(), BytesPerPixel(fmt) * w + slack, w, h, fmt};
  }
  TestImage(const TestImage& o) : bytes(o.bytes), view(o.view) { view.pixels = bytes.data(); }
  TestImage& operator=(const TestImage&) = delete;
  uint32_t Get(int x, int y) const {
    const uint8_t* p = view.row(y) + x * BytesPerPixel(view.formatCode);
    uint32_t v = 0;
    std::memcpy(&v, p, BytesPerPixel(view.formatCode));
    return v;
  }
  void Set(int x, int y, uint32_t v) {
    std::memcpy(view.row(y) + x * BytesPerPixel(view.formatCode), &v, BytesPerPixel(view.formatCode));
  }
  void Randomize(std::mt19937& rng) {
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  }
};

struct TestMap {
  std::vector<uint8_t> bytes;
  GreyView view;
  TestMap(int w, int h, uint8_t v = 0) : bytes(static_cast<size_t>(w) * h, v) {
    view = GreyView{bytes.data(), w, w, h};
  }
  TestMap(const TestMap& o) : bytes(o.bytes), view(o.view) { view.pixels = bytes.data(); }
  TestMap& operator=(const TestMap&) = delete;
  void Randomize(std::mt19937& rng) {
    // Mostly the interesting values: 0, 255 and runs of them, plus anything.
    for (auto& b : bytes) {
      const uint32_t r = rng() % 4;
      b = r == 0 ? 0 : r == 1 ? 255 : static_cast<uint8_t>(rng());
    }
  }
};

inline const CMathTables& Tables() {
  static const CMathTables t = [] {
    CMathTables m;
    m.Build(4, 4);
    return m;
  }();
  return t;
}
