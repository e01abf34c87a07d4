#pragma once
// The game's one random source, owned by the application and seeded once at start-up (from
// --seed, else the clock), so every draw of a run (Rnd, shakes, eye blinks, and later the
// tarot, the weather and the noise transitions) comes from one sequence and a seed repeats a
// run exactly. It is the runtime library's generator the game was written against: the state
// steps as state × 1103515245 + 12345 and a draw is bits 16 to 30 of the new state.
#include <cstdint>
#include <functional>

class CRandomSource {
 public:
  static constexpr int kMax = 0x7FFF;

  explicit CRandomSource(uint32_t seed = 1) : m_state(seed) {}

  void Seed(uint32_t seed) { m_state = seed; }
  // The next state itself (the noise fill reads its bits 16 to 23).
  uint32_t NextState() { return m_state = m_state * 1103515245u + 12345u; }
  // A number from 0 to kMax.
  int Next() { return static_cast<int>(NextState() >> 16 & kMax); }
  // Next() as a callable, for the parts that take one; the source must outlive it.
  std::function<int()> Draw() {
    return [this] { return Next(); };
  }

 private:
  uint32_t m_state;
};
