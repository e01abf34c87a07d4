#pragma once
// The precomputed tables the per-pixel effects read instead of computing functions per pixel:
// the 64 KB blend tables, sine/cosine in 1/1024 turns, the ramp and the two per-pixel
// threshold maps of the circle transition. Built once at start-up, read-only afterwards.
#include <cstdint>
#include <vector>

class CMathTables {
 public:
  CMathTables() = default;

  // Allocates and fills every table for a screen of width x height.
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
  std::vector<int16_t> angularThreshold;  // width * height, row-major
  std::vector<int16_t> radialThreshold;
  int width = 0;
  int height = 0;

 private:
  bool m_built = false;
};
