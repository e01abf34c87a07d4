// BMP decoding from memory: any bytes give a result code, never a crash or a read past the buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so any read past it is caught.
  std::vector<uint8_t> bytes(data, data + size);
  CDIB image;
  if (image.Decode(bytes.data(), bytes.size(), 1) == kDibOk) {
    volatile uint8_t sink = 0;
    for (int y = 0; y < image.height(); ++y) sink = sink + image.rowAddress(y)[0] + image.alphaMap().row(y)[0];
  }
  return 0;
}
