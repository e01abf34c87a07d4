#pragma once
// A zero-filled array from calloc, for the large work planes and layers that are written only
// in part. A large block gets pages of its own that read as zero until written (the program
// keeps large blocks apart, platform/heap_settings.h), so the parts nobody writes take no
// memory, where filling the array with zeros would take all of it.
#include <cstddef>
#include <cstdlib>
#include <memory>

template <class T>
class CZeroedArray {
 public:
  // count zeroed elements in place of what was held; false (and empty) when memory runs out.
  bool Allocate(size_t count) {
    m_data.reset(count ? static_cast<T*>(std::calloc(count, sizeof(T))) : nullptr);
    m_size = m_data ? count : 0;
    return m_data || count == 0;
  }
  void Release() { Allocate(0); }

  T* data() const { return m_data.get(); }
  T& operator[](size_t i) const { return m_data.get()[i]; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, Free> m_data;
  size_t m_size = 0;
};
