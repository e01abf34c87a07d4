/*
 * Adds or subtracts a repeating key, byte by byte modulo 256, so each function undoes the other:
 * 250 plus 10 gives 4, and 4 minus 10 gives 250. An empty key changes nothing.
 */
#include "engine/archive/arc_format.h"

#include "platform/sjis.h"

namespace arc {

void Descramble(unsigned char* data, size_t size, std::string_view key) {
  if (key.empty()) return;
  size_t k = 0;
  for (size_t i = 0; i < size; ++i) {
    data[i] = static_cast<unsigned char>(data[i] + static_cast<unsigned char>(key[k]));
    if (++k == key.size()) k = 0;
  }
}

void Scramble(unsigned char* data, size_t size, std::string_view key) {
  if (key.empty()) return;
  size_t k = 0;
  for (size_t i = 0; i < size; ++i) {
    data[i] = static_cast<unsigned char>(data[i] - static_cast<unsigned char>(key[k]));
    if (++k == key.size()) k = 0;
  }
}

}  // namespace arc
