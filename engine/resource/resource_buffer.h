#pragma once
// A buffer returned by a resource read. It owns its bytes and always keeps two zero bytes after
// the data (not counted in size()), so text walkers and number readers stop inside it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

class CResourceBuffer {
 public:
  static constexpr size_t kGuard = 2;

  CResourceBuffer() = default;
  CResourceBuffer(CResourceBuffer&&) noexcept = default;
  CResourceBuffer& operator=(CResourceBuffer&&) noexcept = default;

  // Zeroed storage for size bytes plus the guard.
  uint8_t* Allocate(size_t size) {
    m_data.reset(new uint8_t[size + kGuard]);
    std::memset(m_data.get(), 0, size + kGuard);
    m_size = size;
    return m_data.get();
  }
  void Reset() {
    m_data.reset();
    m_size = 0;
  }

  uint8_t* data() { return m_data.get(); }
  const uint8_t* data() const { return m_data.get(); }
  size_t size() const { return m_size; }
  bool empty() const { return !m_data; }
  explicit operator bool() const { return m_data != nullptr; }
  std::string_view text() const { return {reinterpret_cast<const char*>(m_data.get()), m_size}; }

 private:
  std::unique_ptr<uint8_t[]> m_data;
  size_t m_size = 0;
};
