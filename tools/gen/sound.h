#pragma once
// Sounds synthesised by the generator: 16-bit PCM, interleaved when in stereo.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gen/description.h"

namespace gen {

struct CGenSound {
  int rate = 22050;
  int channels = 1;
  std::vector<int16_t> samples;  // frames * channels
  size_t Frames() const { return samples.size() / channels; }
};

bool IsSoundKind(const std::string& kind);
CGenSound SynthesizeSound(const CGenItem& item);

std::vector<uint8_t> EncodeWav(const CGenSound& sound);
// Ogg Vorbis through libvorbisenc, quality q (-0.1 .. 1); the stream serial comes from
// serial so that the same input always gives the same file.
std::vector<uint8_t> EncodeOgg(const CGenSound& sound, float quality, int serial);
// MPEG-1 Layer III through libavcodec at kbps kbit/s; the rate must be 32000, 44100 or 48000.
bool Mp3RateSupported(int rate);
std::vector<uint8_t> EncodeMp3(const CGenSound& sound, int kbps);

}  // namespace gen
