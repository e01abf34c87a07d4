#include "platform/audio/volume_law.h"

#include <algorithm>
#include <cmath>

namespace audio {

int32_t GainFromVolume(int hundredthsDb) {
  if (hundredthsDb <= kSilent) return 0;
  if (hundredthsDb >= 0) return kGainOne;
  return static_cast<int32_t>(std::lround(std::pow(10.0, hundredthsDb / 2000.0) * kGainOne));
}

StereoGain GainFor(int volume, int pan) {
  const int64_t g = GainFromVolume(volume);
  pan = std::clamp(pan, -10000, 10000);
  StereoGain out;
  // A pan to the right attenuates the left side by |pan|, and the other way round.
  out.left = static_cast<int32_t>(g * (pan > 0 ? GainFromVolume(-pan) : kGainOne) / kGainOne);
  out.right = static_cast<int32_t>(g * (pan < 0 ? GainFromVolume(pan) : kGainOne) / kGainOne);
  return out;
}

}  // namespace audio
