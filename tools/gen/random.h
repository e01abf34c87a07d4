#pragma once
// A small seeded generator, so every build draws and synthesises the same bytes.
#include <cstdint>
#include <string>

namespace gen {

class CGenRandom {
 public:
  explicit CGenRandom(uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u) {
    if (m_state == 0) m_state = 1;
  }
  uint32_t Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
  }
  // Uniform in [0, 1).
  double Unit() { return (Next() >> 8) / 16777216.0; }

 private:
  uint32_t m_state;
};

// FNV-1a of a name: the default seed of an item.
inline uint32_t NameSeed(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace gen
