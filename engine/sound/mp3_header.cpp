/*
 * Finds the first frame header of an MPEG-1 audio image, past any ID3v2 tag, and derives the frame
 * sizes and byte rate from it. The first check to fail returns its code, and some fields may be
 * filled by then, so the result counts only with kMp3Ok.
 */
#include "engine/sound/mp3_header.h"

#include <cstring>

namespace {

// MPEG-1 bitrates in kbit/s by layer and index (0 free format, 15 reserved).
constexpr int kBitrates[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
};
constexpr uint32_t kRates[4] = {44100, 48000, 32000, 0};

}  // namespace

int ParseMp3Header(const uint8_t* image, size_t size, Mp3Header& out) {
  out = Mp3Header{};
  if (!image || size <= 128) return kMp3TooSmall;
  size_t skip = 0;
  if (std::memcmp(image, "ID3", 3) == 0) {
    // The tag size has 7 bits a byte: 0, 0, 2, 1 give 2 * 128 + 1 = 257, plus 10 for the tag's own
    // header, so 267 bytes are skipped.
    skip = ((uint64_t(image[6]) * 128 + image[7]) * 128 + image[8]) * 128 + image[9] + 10;
    if (skip >= size || size - skip <= 128) return kMp3TagTooLarge;
  }
  const uint8_t* h = image + skip;
  if (h[0] != 0xFF) return kMp3NoSync;
  if (h[1] < 0xF8) return kMp3NotMpeg1;
  const int layerBits = (h[1] >> 1) & 3;
  if (layerBits == 0) return kMp3BadHeader;
  // The bits count down: 3 is layer 1, 1 is layer 3.
  out.layer = 4 - layerBits;
  out.bitrateKbps = kBitrates[out.layer - 1][h[2] >> 4];
  out.rate = kRates[(h[2] >> 2) & 3];
  // A free-format or reserved bitrate, or a reserved rate, gives no frame size to step by.
  if (out.bitrateKbps == 0 || out.rate == 0) return kMp3BadHeader;
  out.channels = (h[3] & 0xC0) == 0xC0 ? 1 : 2;
  // 128 kbit/s at 44100 Hz gives 18432000 / 44100 = 417, rounded down.
  out.frameSize = static_cast<uint32_t>(out.bitrateKbps * 144000u / out.rate);
  out.averageBytesPerSecond = static_cast<uint32_t>(out.bitrateKbps * 1000 / 8);
  out.samplesPerFrame = out.layer == 1 ? 384 : 1152;
  out.frameOffset = skip;
  out.frameBytes = size - skip;
  if (out.frameBytes >= 128 && std::memcmp(image + size - 128, "TAG", 3) == 0) out.frameBytes -= 128;
  return kMp3Ok;
}
