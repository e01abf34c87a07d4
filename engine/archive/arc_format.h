#pragma once
// The archive file layout: an 8-byte header (entry count, compressed flag), a directory of
// 44-byte entries scrambled with a key text, then the entries' data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace arc {

constexpr size_t kHeaderSize = 8;
constexpr size_t kEntrySize = 44;
constexpr size_t kNameSize = 32;  // NUL-terminated: at most 31 bytes of text
constexpr size_t kMaxKeyText = 255;

struct CArcEntry {
  std::string name;  // stored bytes (Shift-JIS), without the NUL
  uint32_t unpacked = 0;
  uint32_t stored = 0;
  uint32_t offset = 0;
};

// An entry with its place in the directory (a data folder's files are numbered in name order).
struct CArcRecord {
  CArcEntry entry;
  uint32_t position = 0;
};

// Directory bytes are one stream: the key position runs on across entries.
void Descramble(unsigned char* data, size_t size, std::string_view key);  // adds the key
void Scramble(unsigned char* data, size_t size, std::string_view key);    // subtracts it

}  // namespace arc
