#pragma once
// RIFF WAVE in memory: finds the "fmt " chunk and, after it, the "data" chunk. Sizes that run
// past the end of the image are cut to what is there; the data is cut to whole blocks.
#include <cstddef>
#include <cstdint>

#include "platform/audio/audio_format.h"

struct WaveInfo {
  uint16_t formatTag = 0;  // 1 = PCM
  AudioFormat format;
  uint32_t blockAlign = 0;
  const uint8_t* data = nullptr;  // points into the image
  uint32_t dataSize = 0;
};

enum : int {
  kWaveOk = 0,
  kWaveNotRiff = -1,   // not a RIFF WAVE image (try the other readers)
  kWaveNoFormat = 4,   // no usable "fmt " chunk (missing, or shorter than 16 bytes)
  kWaveNoData = 5,     // no "data" chunk after it
  kWaveBadFormat = 6,  // a format the engine cannot play (zero channels, rate or block alignment, ...)
};

int ReadWave(const uint8_t* image, size_t size, WaveInfo& out);
