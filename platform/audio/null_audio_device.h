#pragma once
// The null device: no sound card. It mixes on the run's clock, as much as the time that
// passed asks for, one period at a time, and can write the mix to a WAV file. With a virtual
// clock two runs mix the same bytes.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/wav_file_writer.h"

class CNullAudioDevice final : public IAudioDevice {
 public:
  static constexpr uint32_t kPeriodFrames = 441;  // 10 ms at 44100 Hz

  CNullAudioDevice();
  ~CNullAudioDevice() override;

  // Writes every mixed frame to path from now on; false with the reason when it cannot.
  bool OpenOutput(const std::string& path, std::string* error);

  const char* name() const override { return "null"; }
  bool IsNull() const override { return true; }
  const AudioFormat& format() const override { return m_mixer.format(); }
  uint32_t periodFrames() const override { return kPeriodFrames; }
  std::unique_ptr<IAudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t size) override;
  // The first call sets the start; each later one mixes the frames due since then.
  void MixUntil(uint32_t nowMs) override;
  bool Finish(std::string* error) override;

  uint64_t framesMixed() const { return m_framesMixed; }

 private:
  CAudioMixer m_mixer;
  CWavFileWriter m_output;
  bool m_started = false;
  uint32_t m_lastMs = 0;
  uint64_t m_elapsedMs = 0;
  uint64_t m_framesMixed = 0;
  std::vector<int16_t> m_block;
};
