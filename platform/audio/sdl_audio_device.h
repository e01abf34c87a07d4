#pragma once
// The sound card through SDL: one output device, 44100 Hz stereo 16-bit (or the rate the
// device insists on), whose callback thread pulls the mix.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"

class CSdlAudioDevice final : public IAudioDevice {
 public:
  // Opens the default output; null with the reason when SDL has none (no sound server, CI).
  static std::unique_ptr<CSdlAudioDevice> Open(std::string* error);
  ~CSdlAudioDevice() override;

  const char* name() const override { return "sdl"; }
  bool IsNull() const override { return false; }
  const AudioFormat& format() const override { return m_mixer->format(); }
  uint32_t periodFrames() const override { return m_mixer->periodFrames(); }
  std::unique_ptr<IAudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t size) override;

  // Number of callbacks so far (benchmarks measure latency with it).
  uint64_t callbacks() const;

 private:
  CSdlAudioDevice() = default;
  static void Callback(void* self, uint8_t* stream, int length);

  uint32_t m_device = 0;
  std::unique_ptr<CAudioMixer> m_mixer;
  struct Counter;
  std::unique_ptr<Counter> m_counter;
};
