#pragma once
// The audio device as the engine's sound buffers see it: buffers of PCM in their own format
// that are locked and written, played once or looped, stopped, positioned, and given a volume,
// a pan and a frequency. Two devices share one mixer: SDL (the sound card) and the null device,
// which mixes on the run's clock and can write the mix to a WAV file.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_format.h"

// One part of a locked region (a ring region that wraps has two).
struct AudioSpan {
  uint8_t* data = nullptr;
  uint32_t size = 0;
};

class IAudioBuffer {
 public:
  virtual ~IAudioBuffer() = default;

  virtual const AudioFormat& format() const = 0;
  virtual uint32_t size() const = 0;

  // Write access to length bytes from offset, wrapping at the end (second gets the part from 0).
  // length 0 means the whole buffer. The bytes become audible at Unlock. False when the region
  // is outside the buffer or a lock is already out.
  virtual bool Lock(uint32_t offset, uint32_t length, AudioSpan& first, AudioSpan& second) = 0;
  virtual bool Unlock() = 0;

  // Starts from the current position; a buffer played without loop stops at its end (and
  // goes back to 0). Stop keeps the position.
  virtual void Play(bool loop) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  // Positions are bytes, rounded down to the block alignment.
  virtual void SetPosition(uint32_t byteOffset) = 0;
  // The play cursor, and the write cursor: where it is safe to write (one mix period ahead
  // while playing, the play cursor when stopped).
  virtual void GetPositions(uint32_t& play, uint32_t& write) const = 0;

  virtual void SetVolume(int hundredthsDb) = 0;  // -10000..0
  virtual void SetPan(int pan) = 0;              // -10000..10000
  virtual void SetFrequency(uint32_t rate) = 0;  // 0: the format's own rate
  virtual int volume() const = 0;
  virtual int pan() const = 0;
};

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;

  virtual const char* name() const = 0;  // "sdl" or "null"
  virtual bool IsNull() const = 0;
  // The format of the mix.
  virtual const AudioFormat& format() const = 0;
  // Frames of one device callback (one mix step of the null device).
  virtual uint32_t periodFrames() const = 0;

  // A silent stopped buffer of size bytes; null when the format is not playable or size is 0.
  virtual std::unique_ptr<IAudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t size) = 0;

  // The null device mixes what is due up to this time of the run's clock (ms); the sound card
  // pulls the mix by itself and ignores it.
  virtual void MixUntil(uint32_t nowMs) { (void)nowMs; }
  // True once when a sound card opened in the background turned out not to be there after all
  // (reason: why); the device then plays on with no output.
  virtual bool TakeFallback(std::string& reason) {
    (void)reason;
    return false;
  }
  // Ends the output (the null device completes its WAV file). False with a reason when the
  // output could not be written.
  virtual bool Finish(std::string* error) {
    (void)error;
    return true;
  }
};
