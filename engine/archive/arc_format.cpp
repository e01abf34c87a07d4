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

std::string FoldName(std::string_view name) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (sjis::IsLeadByte(c)) {
      ++i;  // the second byte stays as it is, even when it looks like a letter
      continue;
    }
    if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + ('a' - 'A'));
  }
  return out;
}

}  // namespace arc
