#include "engine/sound/wave_reader.h"

#include <cstring>

namespace {

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Finds the chunk id from pos on; its contents' offset and size (cut to the image) on success.
// A form too short to hold its own "WAVE" ends before the first chunk's position: no chunks.
bool FindChunk(const uint8_t* image, size_t end, size_t& pos, const char* id, size_t& contents, size_t& length) {
  while (pos <= end && end - pos >= 8) {
    const uint32_t declared = Get32(image + pos + 4);
    const size_t start = pos + 8;
    const size_t available = end - start;
    const size_t n = declared < available ? declared : available;
    if (std::memcmp(image + pos, id, 4) == 0) {
      contents = start;
      length = n;
      pos = start + n + (n & 1);
      if (pos > end) pos = end;
      return true;
    }
    if (declared >= available) return false;  // the chunk runs to the end: nothing after it
    pos = start + n + (n & 1);
  }
  return false;
}

}  // namespace

int ReadWave(const uint8_t* image, size_t size, WaveInfo& out) {
  out = WaveInfo{};
  if (!image || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) {
    return kWaveNotRiff;
  }
  // The form's own size may be wrong; the image's end is what counts.
  const size_t riffEnd = Get32(image + 4) <= size - 8 ? 8 + size_t(Get32(image + 4)) : size;
  size_t pos = 12, fmt = 0, fmtSize = 0;
  if (!FindChunk(image, riffEnd, pos, "fmt ", fmt, fmtSize) || fmtSize < 16) return kWaveNoFormat;
  const uint8_t* f = image + fmt;
  out.formatTag = Get16(f);
  const uint16_t channels = Get16(f + 2);
  const uint32_t rate = Get32(f + 4);
  out.blockAlign = Get16(f + 12);
  const uint16_t bits = Get16(f + 14);
  size_t data = 0, dataSize = 0;
  if (!FindChunk(image, riffEnd, pos, "data", data, dataSize)) return kWaveNoData;
  if (channels == 0 || rate == 0 || out.blockAlign == 0) return kWaveBadFormat;
  out.format = AudioFormat{rate, channels, bits};
  // PCM is the one format played as it is; its block must be one frame of whole samples.
  if (out.formatTag != 1 || !out.format.Playable() || out.blockAlign != out.format.blockAlign()) {
    return kWaveBadFormat;
  }
  out.data = image + data;
  out.dataSize = static_cast<uint32_t>(dataSize / out.blockAlign * out.blockAlign);
  return kWaveOk;
}
