// The archive reader on hostile files: header, directory, entry bounds and LZSS decoding.
// The first input byte picks the key; the rest is the archive file.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/archive/arc_reader.h"
#include "engine/archive/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string path = "/tmp/kagero_archive_fuzz_" + std::to_string(getpid()) + ".arc";
  const char* keys[] = {"", "Mhon", "enkei", "qwerty"};
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  } else {
    return 0;
  }
  CArcReader reader;
  reader.SetKey(keys[data[0] & 3]);
  if (reader.OpenFile(path)) {
    int reads = 0;
    for (const auto* rec : reader.Entries()) {
      if (++reads > 64) break;
      uint32_t unpacked = 0;
      if (!reader.GetSize(rec->entry.name, unpacked) || !reader.CanRead(rec->entry.name)) continue;
      if (unpacked > (64u << 20)) __builtin_trap();  // CanRead lets through no more than the file can give
      std::vector<uint8_t> out(unpacked);
      reader.Read(rec->entry.name, out.data(), out.size());
    }
  }
  std::remove(path.c_str());  // the fuzzer may end without running exit handlers
  // The decoder alone, both forms, must agree on any stream.
  const uint8_t* packed = data + 1;
  size_t packedSize = size - 1;
  size_t want = (size_t(data[0]) << 6) + packedSize * 3;
  std::vector<uint8_t> a(want), b(want);
  size_t na = lzss::Decode(packed, packedSize, a.data(), want);
  size_t nb = lzss::DecodeReference(packed, packedSize, b.data(), want);
  if (na != nb || !std::equal(a.begin(), a.begin() + na, b.begin())) __builtin_trap();
  return 0;
}
