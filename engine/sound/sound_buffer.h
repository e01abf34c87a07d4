#pragma once
// CSoundBuffer: one sound on the device, either static (decoded once into one buffer) or a
// stream (a ring of one second of PCM that a tick refills every 500 ms from its decoder). It
// plays, pauses, stops, seeks, holds one volume, a mute flag and a pan, and loops; it knows
// nothing of channels, fades or options. Results are 0 for success unless said otherwise.
#include <cstdint>
#include <memory>

#include "engine/sound/acm.h"
#include "engine/sound/ogg_vorbis.h"
#include "platform/audio/audio_device.h"
#include "platform/lock.h"

class CSoundManager;

class CSoundBuffer {
 public:
  enum Kind : int { kNone = 0, kStatic = 1, kStream = 2 };
  // ReadStream's results besides the fill's.
  enum : int { kLockFailed = 8, kUnlockFailed = 10, kPaused = 13, kNoBuffer = 15, kStoppedAtStart = 16, kEnd = 99 };
  // The longest sound a static buffer takes (about six minutes of 44.1 kHz stereo).
  static constexpr uint64_t kMaxStaticBytes = 64u << 20;

  CSoundBuffer() = default;
  ~CSoundBuffer();
  CSoundBuffer(const CSoundBuffer&) = delete;
  CSoundBuffer& operator=(const CSoundBuffer&) = delete;

  int CreateStaticSoundBuffer(CSoundManager& manager, const uint8_t* data, uint32_t size);
  int CreateStreamSoundBuffer(CSoundManager& manager, const uint8_t* data, uint32_t size);

  int Play(int loop);  // 0; 1 no buffer; 2 already playing
  int PlayFrom(int loop, uint32_t ms);
  void Stop();
  int Pause();  // 0 paused; 1 not playing or no buffer
  void Seek(uint32_t ms);
  int SetVolume(int volume);  // 1 outside -10000..0
  void SetMute(int flag);
  int SetPan(int pan);
  void SetLoopPosition(uint32_t ms);
  int IsPlaying() const;
  int IsPaused() const { return m_paused; }
  int IsLooping() const { return m_loop; }
  int HasBuffer() const { return m_hw != nullptr; }
  void Release();
  int ReadStream();
  int RestoreLost();  // buffers of this device are never lost: 0 with a buffer, 1 without

  // The refill tick; ids of cancelled or replaced ticks do nothing.
  void OnStreamTimer(uint32_t id);

  int kind() const { return m_kind; }
  int volume() const { return m_volume; }
  int muted() const { return m_mute; }
  int silenceCount() const { return m_silenceCount; }
  uint32_t ringSize() const { return m_ringSize; }
  uint32_t writeOffset() const { return m_writeOffset; }
  bool tickPending() const { return m_timerId != 0; }
  // A stream's decoding position in ms (what the ring holds ahead of the ear not taken off).
  double StreamTimeMs();
  const IAudioBuffer* hardware() const { return m_hw.get(); }

 private:
  void Empty();
  int Fill(uint8_t* destination, uint32_t length, int loop);
  // Locks the whole ring, fills it from the decoder's position without looping, unlocks.
  int RefillWhole();
  // Bytes of sound the last Fill wrote before its silence.
  uint32_t LastPcmBytes() const;
  // A looped start of a ring whose fill met the end: the silence after it becomes the start.
  void LoopRingTail();
  void ArmTick();
  void CancelTick();
  void ApplyVolume();

  mutable CLock m_lock;  // every field, the device buffer and the decoders; taken before theirs
  CSoundManager* m_manager = nullptr;
  uint32_t m_timerId = 0;
  uint32_t m_writeOffset = 0;
  uint32_t m_bytesPerSecond = 0;
  int m_paused = 0;
  uint32_t m_ringSize = 0;
  std::unique_ptr<IAudioBuffer> m_hw;
  int m_mute = 0;
  int m_volume = 0;
  int m_silenceCount = 0;
  int m_kind = kNone;
  CMp3 m_Mp3;
  COggVorbis m_ogg;
  int m_loop = 0;
  uint32_t m_silenceFrom = 0;  // where a whole-ring fill met the end (the ring size when it did not)
};
