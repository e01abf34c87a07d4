/*
 * Lays out an archive in memory: a header with the entry count and compression flag, a scrambled
 * directory of fixed-size records, then the entry data in the same order. Data is encoded first,
 * because the records need the stored sizes.
 */
#include "tools/common/arc_writer.h"

#include <cstring>
#include <stdexcept>

#include "engine/archive/arc_format.h"
#include "engine/archive/lzss.h"

std::string BuildArchive(const std::vector<CArcWriteEntry>& entries, bool compressed, std::string_view key) {
  std::vector<std::string> stored;
  stored.reserve(entries.size());
  for (const auto& e : entries) {
    if (!compressed) {
      stored.push_back(e.data);
      continue;
    }
    auto packed = lzss::Encode(reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size());
    stored.emplace_back(packed.begin(), packed.end());
  }
  const uint64_t dirBytes = uint64_t(entries.size()) * arc::kEntrySize;
  uint64_t total = arc::kHeaderSize + dirBytes;
  for (const auto& s : stored) total += s.size();
  // Sizes and offsets are stored in 32 bits, so the total is checked before any of the casts
  // below.
  if (total > UINT32_MAX) throw std::length_error("the archive would be larger than 4 GiB");

  std::string out(arc::kHeaderSize + dirBytes, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  arc::PutLE32(bytes, static_cast<uint32_t>(entries.size()));
  arc::PutLE32(bytes + 4, compressed ? 1 : 0);
  uint32_t offset = static_cast<uint32_t>(out.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    unsigned char* e = bytes + arc::kHeaderSize + i * arc::kEntrySize;
    // The buffer starts as zeros and the last name byte is left alone, so a stored name ends in
    // NUL.
    std::memcpy(e, entries[i].name.data(), std::min(entries[i].name.size(), arc::kNameSize - 1));
    arc::PutLE32(e + 32, static_cast<uint32_t>(entries[i].data.size()));
    arc::PutLE32(e + 36, static_cast<uint32_t>(stored[i].size()));
    arc::PutLE32(e + 40, offset);
    offset += static_cast<uint32_t>(stored[i].size());
  }
  // Must follow the last directory write and precede the appends, which may move the buffer and
  // leave bytes dangling.
  arc::Scramble(bytes + arc::kHeaderSize, dirBytes, key);
  for (const auto& s : stored) out += s;
  return out;
}

std::string CheckEntryName(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > arc::kNameSize - 1) return "the name is longer than 31 bytes in Shift-JIS";
  if (name.find('\0') != std::string_view::npos) return "the name holds a NUL byte";
  return {};
}
