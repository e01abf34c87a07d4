#pragma once
// The precomputed tables the per-pixel effects read instead of computing functions per pixel:
// the 64 KB blend tables, sine/cosine in 1/1024 turns, the ramp and the two per-pixel
// threshold maps of the circle transition. Built once at start-up, read-only afterwards. The
// maps of a whole screen (a sine and an arc tangent per pixel, some 15 ms) are worked out on
// a thread of their own, so the start-up does not wait for them; the first read does.
#include <cstdint>
#include <future>
#include <vector>

class CMathTables {
 public:
  CMathTables() = default;

  // Allocates and fills every table for a screen of width x height (the threshold maps of a
  // screen larger than kMapsBuiltAtOnce pixels on their own thread).
  void Build(int width, int height);
  bool built() const { return m_built; }

  // mul[x][a] = floor(x * a / 255); inv[x][a] = x - mul[x][a].
  uint8_t Mul(int x, int a) const { return mul[(x << 8) | a]; }
  uint8_t Inv(int x, int a) const { return inv[(x << 8) | a]; }

  uint8_t mul[256 * 256] = {};
  uint8_t inv[256 * 256] = {};
  int16_t sin1024[1024] = {};
  int16_t cos1024[1024] = {};
  uint8_t rampTable[1024] = {};
  // width * height, row-major (empty before Build); waits for the maps when still being made.
  const std::vector<int16_t>& angularThreshold() const { return Maps().angular; }
  const std::vector<int16_t>& radialThreshold() const { return Maps().radial; }
  int width = 0;
  int height = 0;

  static constexpr size_t kMapsBuiltAtOnce = 64 * 64;

 private:
  struct ThresholdMaps {
    std::vector<int16_t> angular, radial;
  };
  static ThresholdMaps MakeMaps(int width, int height);
  const ThresholdMaps& Maps() const;

  std::shared_future<ThresholdMaps> m_maps;
  bool m_built = false;
};
