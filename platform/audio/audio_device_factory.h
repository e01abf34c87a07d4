#pragma once
// Making the audio device the run asks for: the sound card, or the null device when the run
// is headless or the card cannot be opened (then `fallbackReason` says why). In the background
// the card is opened on a thread of its own and the device is there at once; a card that
// cannot be opened is told later by the device's TakeFallback.
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"

struct AudioDeviceOptions {
  bool headless = false;
  std::string outputPath;   // headless: write the mix to this WAV file ("" for none)
  bool background = false;  // open the card in the background (not with an output file)
};

struct AudioDeviceResult {
  std::unique_ptr<IAudioDevice> device;  // null only when the output file cannot be written
  std::string fallbackReason;            // set when the sound card was wanted but not found
  std::string error;                     // why there is no device
};

AudioDeviceResult CreateAudioDevice(const AudioDeviceOptions& options);
