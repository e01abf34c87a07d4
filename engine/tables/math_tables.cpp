#include "engine/tables/math_tables.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = kTwoPi / 2;

// Negative values wrap once by +1024, others take the floating-point remainder; then the
// value is truncated toward zero.
int16_t Wrap(double v) {
  double w = v < 0 ? v + 1024.0 : std::fmod(v, 1024.0);
  return static_cast<int16_t>(std::trunc(w));
}
}  // namespace

void CMathTables::Build(int w, int h) {
  for (int x = 0; x < 256; ++x) {
    for (int a = 0; a < 256; ++a) {
      const int m = x * a / 255;
      mul[(x << 8) | a] = static_cast<uint8_t>(m);
      inv[(x << 8) | a] = static_cast<uint8_t>(x - m);
    }
  }
  for (int i = 0; i < 1024; ++i) {
    sin1024[i] = static_cast<int16_t>(std::trunc(1024.0 * std::sin(i * kTwoPi / 1024.0)));
    cos1024[i] = static_cast<int16_t>(std::trunc(1024.0 * std::cos(i * kTwoPi / 1024.0)));
    rampTable[i] = static_cast<uint8_t>(i < 512 ? 0 : (i - 512) / 2);
  }
  width = std::max(w, 0);
  height = std::max(h, 0);
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  angularThreshold.assign(n, 0);
  radialThreshold.assign(n, 0);
  const int cx = width / 2, cy = height / 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = x - cx, dy = y - cy;
      const size_t i = static_cast<size_t>(y) * width + x;
      angularThreshold[i] = Wrap(1024.0 * std::sin(std::atan2(dy, dx) / kPi));
      const double r = std::sqrt(dx * dx + dy * dy);
      radialThreshold[i] = Wrap(1024.0 * std::sin(kTwoPi / std::max(r * 2.0 / kPi, kTwoPi)));
    }
  }
  m_built = true;
}
