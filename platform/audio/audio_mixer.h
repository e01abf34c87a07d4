#pragma once
// The mixer both devices share: every buffer keeps its own rate and channel count and is
// converted here (linear interpolation; mono feeds both sides before the pan), scaled by its
// gains and summed with saturation into 16-bit stereo at the device's rate.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_device.h"

class CAudioMixer;

// A buffer of the mixer. Written through a private staging copy between Lock and Unlock, so
// the mixing side holds the buffer's mutex only for the copy and never while a decoder runs.
class CMixerBuffer final : public IAudioBuffer {
 public:
  CMixerBuffer(CAudioMixer& mixer, const AudioFormat& format, uint32_t size);
  ~CMixerBuffer() override;

  const AudioFormat& format() const override { return m_format; }
  uint32_t size() const override { return m_size; }
  bool Lock(uint32_t offset, uint32_t length, AudioSpan& first, AudioSpan& second) override;
  bool Unlock() override;
  void Play(bool loop) override;
  void Stop() override;
  bool IsPlaying() const override;
  void SetPosition(uint32_t byteOffset) override;
  void GetPositions(uint32_t& play, uint32_t& write) const override;
  void SetVolume(int hundredthsDb) override;
  void SetPan(int pan) override;
  void SetFrequency(uint32_t rate) override;
  int volume() const override;
  int pan() const override;

  // Adds frames of this buffer to the stereo accumulator (the mixer's side).
  void MixInto(float* accumulator, uint32_t frames, uint32_t deviceRate);

 private:
  int32_t SampleAt(uint64_t frame, int channel) const;
  void UpdateGains();
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(m_samples.data()); }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(m_samples.data()); }
  // Adds `count` output frames from the current position, which stays short of the end.
  template <bool Stereo>
  void MixSameRate(float* acc, uint32_t count) const;
  // Twice the rate from a whole frame on (22050 Hz sounds on a 44100 Hz device): each frame,
  // then the midpoint to the next.
  template <bool Stereo>
  void MixDoubled(float* acc, uint32_t count) const;
  template <bool Stereo>
  void MixConverted16(float* acc, uint32_t count, uint64_t step) const;
  void MixConverted(float* acc, uint32_t count, uint64_t step) const;
  // The frame after the last one: the first again when looping, else the last repeated, so
  // the interpolation reads one frame ahead without a test.
  void UpdateGuard();

  CAudioMixer& m_mixer;
  const AudioFormat m_format;
  const uint64_t m_frames;  // whole frames in the buffer
  mutable std::mutex m_mutex;
  const uint32_t m_size;           // bytes, whole frames
  std::vector<int16_t> m_samples;  // the PCM and a guard frame (8-bit sounds are read as bytes of it)
  // The lock's staging area: where the locked region starts and how long it is.
  std::vector<uint8_t> m_staging;
  uint32_t m_lockOffset = 0;
  bool m_locked = false;
  bool m_playing = false;
  bool m_loop = false;
  uint64_t m_position = 0;  // in frames, 32.32 fixed point
  uint32_t m_rate = 0;      // playback rate (the frequency)
  uint32_t m_guardBytes = 0;
  int m_volume = 0, m_pan = 0;
  float m_gainLeft = 0, m_gainRight = 0;
};

class CAudioMixer {
 public:
  CAudioMixer(const AudioFormat& deviceFormat, uint32_t periodFrames);
  ~CAudioMixer();

  std::unique_ptr<IAudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t size);
  // Mixes frames of 16-bit stereo into out.
  void Mix(int16_t* out, uint32_t frames);

  const AudioFormat& format() const { return m_format; }
  uint32_t periodFrames() const { return m_periodFrames; }
  size_t bufferCount() const;

 private:
  friend class CMixerBuffer;
  void Add(CMixerBuffer* buffer);
  void Remove(CMixerBuffer* buffer);

  const AudioFormat m_format;
  const uint32_t m_periodFrames;
  mutable std::mutex m_mutex;  // the list; taken before any buffer's mutex
  std::vector<CMixerBuffer*> m_buffers;
  std::vector<float> m_accumulator;  // exact for sums of 16-bit samples at full volume
};
