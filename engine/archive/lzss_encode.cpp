/*
 * Compresses in one pass over the input. At each position the longest earlier match is looked up
 * through hash chains, and CItemWriter stores a reference or a literal. Every position passed,
 * also inside a match, enters the chains so that later matches can start there.
 */
#include <algorithm>
#include <cstring>

#include "engine/archive/lzss.h"

namespace lzss {

namespace {

constexpr int kHashBits = 14;
// Positions p and p - 4096 share a slot of prev, so the search stops one short of the window.
constexpr size_t kMaxDistance = kWindow - 1;

inline uint32_t Hash3(const uint8_t* p) {
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Writes items eight to a flag byte.
class CItemWriter {
 public:
  explicit CItemWriter(std::vector<uint8_t>& out) : m_out(out) {}
  void Literal(uint8_t c) {
    Begin();
    m_out[m_flagAt] |= static_cast<uint8_t>(1u << m_count);
    m_out.push_back(c);
    ++m_count;
  }
  void Reference(size_t windowPos, size_t len) {
    Begin();
    m_out.push_back(static_cast<uint8_t>(windowPos & 0xFF));
    // Position 0xABC with length 5 is stored as 0xBC, 0xA2.
    m_out.push_back(static_cast<uint8_t>(((windowPos >> 4) & 0xF0) | (len - kMinMatch)));
    ++m_count;
  }

 private:
  // The flag byte is opened only when an item follows, so empty input gives empty output. It is
  // held by index because push_back may move the buffer.
  void Begin() {
    if (m_count == 8 || m_flagAt == SIZE_MAX) {
      m_flagAt = m_out.size();
      m_out.push_back(0);
      m_count = 0;
    }
  }
  std::vector<uint8_t>& m_out;
  size_t m_flagAt = SIZE_MAX;
  int m_count = 0;
};

}  // namespace

std::vector<uint8_t> Encode(const uint8_t* src, size_t size, int maxChain) {
  std::vector<uint8_t> out;
  out.reserve(size / 2 + 16);
  CItemWriter writer(out);
  // head: newest position per hash (+1, 0 = none); prev: the chain, indexed modulo the window.
  std::vector<uint32_t> head(size_t(1) << kHashBits, 0);
  std::vector<uint32_t> prev(kWindow, 0);
  auto insert = [&](size_t p) {
    // The last two positions have no three bytes to hash.
    if (p + kMinMatch > size) return;
    uint32_t h = Hash3(src + p);
    prev[p & (kWindow - 1)] = head[h];
    head[h] = static_cast<uint32_t>(p + 1);
  };
  auto longest = [&](size_t p, size_t& bestDist) {
    size_t best = 0;
    if (p + kMinMatch > size) return best;
    const size_t limit = std::min(kMaxMatch, size - p);
    uint32_t cand = head[Hash3(src + p)];
    for (int chain = 0; cand != 0 && chain < maxChain; ++chain) {
      size_t c = cand - 1;
      size_t dist = p - c;
      if (dist > kMaxDistance) break;
      // A candidate that differs at this byte cannot beat best. best is below limit here, so the
      // index stays inside the input.
      if (src[c + best] == src[p + best]) {
        size_t len = 0;
        while (len < limit && src[c + len] == src[p + len]) ++len;
        if (len > best) {
          best = len;
          bestDist = dist;
          if (len == limit) break;
        }
      }
      uint32_t next = prev[c & (kWindow - 1)];
      if (next == 0 || next - 1 >= c) break;  // the slot was reused by a newer position
      cand = next;
    }
    return best;
  };

  size_t p = 0;
  while (p < size) {
    size_t dist = 0;
    size_t len = longest(p, dist);
    if (len >= kMinMatch) {
      // One step of lazy matching: a longer match at the next byte is worth a literal.
      size_t dist2 = 0;
      // Must precede the second search, so that p itself can be found at distance 1.
      insert(p);
      size_t len2 = len < kMaxMatch ? longest(p + 1, dist2) : 0;
      // With 4 bytes matched at p, the next position must offer at least 6.
      if (len2 > len + 1) {
        writer.Literal(src[p]);
        ++p;
        len = len2;
        dist = dist2;
        insert(p);
      }
      // Turns a distance into a window position: p = 20 and dist = 1 give 0xFEE + 19 = 0x1001,
      // wrapped to 1.
      writer.Reference((kStart + p - dist) & (kWindow - 1), len);
      for (size_t k = 1; k < len; ++k) insert(p + k);
      p += len;
    } else {
      insert(p);
      writer.Literal(src[p]);
      ++p;
    }
  }
  return out;
}

}  // namespace lzss
