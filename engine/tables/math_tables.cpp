#include "engine/tables/math_tables.h"

#include <algorithm>
#include <cmath>
#include <system_error>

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
  const int mapW = width, mapH = height;
  auto make = [mapW, mapH] { return MakeMaps(mapW, mapH); };
  if (n > kMapsBuiltAtOnce) {
    try {
      m_maps = std::async(std::launch::async, make).share();
    } catch (const std::system_error&) {  // no thread to be had: made at the first read
      m_maps = std::async(std::launch::deferred, make).share();
    }
  } else {
    m_maps = std::async(std::launch::deferred, make).share();
  }
  m_built = true;
}

const CMathTables::ThresholdMaps& CMathTables::Maps() const {
  static const ThresholdMaps kNone;
  return m_maps.valid() ? m_maps.get() : kNone;
}

CMathTables::ThresholdMaps CMathTables::MakeMaps(int width, int height) {
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  ThresholdMaps maps;
  std::vector<int16_t>& angularThreshold = maps.angular;
  std::vector<int16_t>& radialThreshold = maps.radial;
  angularThreshold.assign(n, 0);
  radialThreshold.assign(n, 0);
  // Both maps are symmetric about the centre row: atan2 and sin are odd (the value of row
  // cy - dy is the exact negation of row cy + dy's before it wraps), and the distance is the
  // same. The distance is also the same either side of the centre column. So each pair of rows
  // is worked out once, the distances for half a row, bit for bit what the formula per pixel gives.
  const int cx = width / 2, cy = height / 2, below = height - 1 - cy, right = width - 1 - cx;
  auto angular = [](double dx, double dy) { return 1024.0 * std::sin(std::atan2(dy, dx) / kPi); };
  auto radial = [](double dx, double dy) {
    const double r = std::sqrt(dx * dx + dy * dy);
    return 1024.0 * std::sin(kTwoPi / std::max(r * 2.0 / kPi, kTwoPi));
  };
  for (int dy = 0; dy <= std::max(cy, below); ++dy) {
    const bool down = dy <= below, up = dy > 0 && dy <= cy;  // rows cy + dy and cy - dy
    int16_t* angDown = down ? &angularThreshold[static_cast<size_t>(cy + dy) * width] : nullptr;
    int16_t* angUp = up ? &angularThreshold[static_cast<size_t>(cy - dy) * width] : nullptr;
    int16_t* radDown = down ? &radialThreshold[static_cast<size_t>(cy + dy) * width] : nullptr;
    int16_t* radUp = up ? &radialThreshold[static_cast<size_t>(cy - dy) * width] : nullptr;
    for (int x = 0; x < width; ++x) {
      if (down) {
        const double v = angular(x - cx, dy);
        angDown[x] = Wrap(v);
        if (up) angUp[x] = Wrap(-v);
      } else {
        angUp[x] = Wrap(angular(x - cx, -dy));
      }
    }
    for (int dx = 0; dx <= std::max(cx, right); ++dx) {
      const int16_t v = Wrap(radial(dx, dy));
      for (int x : {cx + dx, cx - dx}) {
        if (x < 0 || x >= width) continue;
        if (down) radDown[x] = v;
        if (up) radUp[x] = v;
      }
    }
  }
  return maps;
}
