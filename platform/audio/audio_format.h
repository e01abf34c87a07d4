#pragma once
// The PCM format of a sound buffer or of the device's mix: integer samples, interleaved.
#include <cstdint>

struct AudioFormat {
  uint32_t rate = 44100;
  uint16_t channels = 2;
  uint16_t bitsPerSample = 16;  // 8 (unsigned) or 16 (signed, little-endian)

  uint32_t blockAlign() const { return uint32_t(channels) * bitsPerSample / 8; }
  uint32_t bytesPerSecond() const { return blockAlign() * rate; }
  // What the mixer can play: mono or stereo, 8 or 16 bits, a rate it can convert.
  bool Playable() const {
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) && rate >= 1000 &&
           rate <= 384000;
  }
  bool operator==(const AudioFormat&) const = default;
};
