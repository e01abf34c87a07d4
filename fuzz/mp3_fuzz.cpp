// Any bytes as an MP3 (or streamed WAV) image: the header, the whole conversion and the
// stream's store with and without looping. Codes, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sound/acm.h"
#include "engine/sound/mp3_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  Mp3Header header;
  ParseMp3Header(bytes.data(), bytes.size(), header);
  CAcm whole;
  if (whole.Open(bytes.data(), bytes.size()) == 0) {
    std::vector<uint8_t> pcm;
    whole.ConvertAll(pcm);
  }
  CMp3 stream;
  if (stream.OpenStream(bytes.data(), bytes.size()) == 0) {
    std::vector<uint8_t> out(50000);
    for (int loop : {0, 1, 1}) stream.CopyPcm(out.data(), static_cast<uint32_t>(out.size()), loop);
    stream.Rewind();
    stream.CopyPcm(out.data(), 3, 0);
  }
  return 0;
}
