#pragma once
// The state files' raw records: little-endian integers and zero-padded fixed text fields.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/little_endian.h"

namespace byte_io {

inline void PutInt(std::string& out, int32_t v) { le::Append32(out, static_cast<uint32_t>(v)); }
// A zero-padded fixed field; text longer than size - 1 bytes is never passed here.
inline void PutFixed(std::string& out, std::string_view text, size_t size) {
  std::string field(size, '\0');
  std::memcpy(field.data(), text.data(), std::min(text.size(), size));
  out += field;
}

// Bounded reader: every Get fails (and leaves ok false) past the end.
class Reader {
 public:
  explicit Reader(std::string_view data) : m_data(data) {}
  bool GetInt(int32_t& v) {
    if (m_data.size() - m_pos < 4) return m_ok = false;
    v = le::GetInt32(m_data.data() + m_pos);
    m_pos += 4;
    return true;
  }
  // A fixed field up to its first zero byte (all of it when it holds none).
  bool GetFixed(std::string& out, size_t size) {
    if (m_data.size() - m_pos < size) return m_ok = false;
    std::string_view f = m_data.substr(m_pos, size);
    size_t z = f.find('\0');
    out.assign(f.substr(0, z == std::string_view::npos ? size : z));
    m_pos += size;
    return true;
  }
  bool GetBytes(void* dst, size_t size) {
    if (m_data.size() - m_pos < size) return m_ok = false;
    if (size == 0) return true;  // dst may be the null data() of an empty vector
    std::memcpy(dst, m_data.data() + m_pos, size);
    m_pos += size;
    return true;
  }
  bool Skip(size_t size) {
    if (m_data.size() - m_pos < size) return m_ok = false;
    m_pos += size;
    return true;
  }
  size_t remaining() const { return m_data.size() - m_pos; }
  bool ok() const { return m_ok; }

 private:
  std::string_view m_data;
  size_t m_pos = 0;
  bool m_ok = true;
};

}  // namespace byte_io
