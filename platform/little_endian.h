#pragma once
// Little-endian integers in byte buffers: the byte order of every file the system reads and
// writes (archives, pictures, eye-blink records, state files, sounds). The one copy for every
// layer and the tools.
#include <cstddef>
#include <cstdint>

namespace le {

inline uint16_t Get16(const void* at) {
  const auto* p = static_cast<const unsigned char*>(at);
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t Get32(const void* at) {
  const auto* p = static_cast<const unsigned char*>(at);
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline int32_t GetInt32(const void* at) { return static_cast<int32_t>(Get32(at)); }

inline void Put16(void* at, uint16_t v) {
  auto* p = static_cast<unsigned char*>(at);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void Put32(void* at, uint32_t v) {
  auto* p = static_cast<unsigned char*>(at);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void PutInt32(void* at, int32_t v) { Put32(at, static_cast<uint32_t>(v)); }

// Appends to a byte container (std::string, std::vector<uint8_t>).
template <class Bytes>
void Append16(Bytes& out, uint16_t v) {
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<typename Bytes::value_type>(v >> (8 * i)));
}
template <class Bytes>
void Append32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<typename Bytes::value_type>(v >> (8 * i)));
}

}  // namespace le
