// Building the math tables for an 800 × 600 screen (at start-up the maps are made on a thread of
// their own; here the build waits for them) against the threshold maps worked out per pixel by
// their formula (sin and atan2 for every pixel, as the build did before it used the maps'
// symmetries). Compare the two times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/tables/math_tables.h"

namespace {

constexpr int kW = 800, kH = 600;

void BM_MathTablesBuild(benchmark::State& state) {
  for (auto _ : state) {
    CMathTables t;
    t.Build(kW, kH);
    benchmark::DoNotOptimize(t.radialThreshold().data());  // waits for the maps
  }
}
BENCHMARK(BM_MathTablesBuild)->Unit(benchmark::kMillisecond);

void BM_AnchorThresholdMapsPerPixel(benchmark::State& state) {
  constexpr double kTwoPi = 6.283185307179586, kPi = kTwoPi / 2;
  auto wrap = [](double v) {
    const double w = v < 0 ? v + 1024.0 : std::fmod(v, 1024.0);
    return static_cast<int16_t>(std::trunc(w));
  };
  for (auto _ : state) {
    std::vector<int16_t> angular(size_t(kW) * kH), radial(size_t(kW) * kH);
    const int cx = kW / 2, cy = kH / 2;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const double dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
        angular[size_t(y) * kW + x] = wrap(1024.0 * std::sin(std::atan2(dy, dx) / kPi));
        radial[size_t(y) * kW + x] = wrap(1024.0 * std::sin(kTwoPi / std::max(r * 2.0 / kPi, kTwoPi)));
      }
    benchmark::DoNotOptimize(radial.data());
  }
}
BENCHMARK(BM_AnchorThresholdMapsPerPixel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
