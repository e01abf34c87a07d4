/*
 * Picks the device by trying the sound card first, in the background or at once, and falling back
 * to the null device. Only the null device uses the output path.
 */
#include "platform/audio/audio_device_factory.h"

#include "platform/audio/null_audio_device.h"
#include "platform/audio/sdl_audio_device.h"

AudioDeviceResult CreateAudioDevice(const AudioDeviceOptions& options) {
  AudioDeviceResult result;
  if (!options.headless && options.background && options.outputPath.empty()) {
    result.device = CSdlAudioDevice::OpenInBackground();
    return result;
  }
  if (!options.headless) {
    std::string why;
    if (auto card = CSdlAudioDevice::Open(&why)) {
      result.device = std::move(card);
      return result;
    }
    result.fallbackReason = why;
  }
  auto null = std::make_unique<CNullAudioDevice>();
  // Returning here leaves result.device null, with the reason in result.error.
  if (!options.outputPath.empty() && !null->OpenOutput(options.outputPath, &result.error)) return result;
  result.device = std::move(null);
  return result;
}
