#pragma once
// Volumes are attenuations in hundredths of a decibel (0 full, -10000 silent) and pans run from
// -10000 (left only) to 10000 (right only). Only the mixer turns them into gains.
#include <cstdint>

namespace audio {

constexpr int kSilent = -10000;
constexpr int kGainOne = 1 << 16;  // gains are 16.16 fixed point

// 10^(v / 2000) in 16.16, 0 at -10000 or below; values above 0 count as 0.
int32_t GainFromVolume(int hundredthsDb);

struct StereoGain {
  int32_t left = kGainOne;
  int32_t right = kGainOne;
};
// The volume's gain on both sides, the far side cut by the pan with the same law.
StereoGain GainFor(int volume, int pan);

}  // namespace audio
