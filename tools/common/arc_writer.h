#pragma once
// Building archive files: the layout the game's CArcReader reads.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CArcWriteEntry {
  std::string name;  // Shift-JIS, at most 31 bytes, "\" between folders
  std::string data;  // the entry's bytes as the game reads them
};

// The whole archive. compressed: every entry LZSS-encoded. Names are taken as they are (the
// caller checks them with CheckEntryName); duplicates are kept in order.
std::string BuildArchive(const std::vector<CArcWriteEntry>& entries, bool compressed, std::string_view key);

// Empty when the Shift-JIS name can be stored, else the reason.
std::string CheckEntryName(std::string_view sjisName);
