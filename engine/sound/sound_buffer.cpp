/*
 * Plays a sound either from a static buffer holding all its PCM or from a ring of one second that
 * timer ticks keep refilling. For a stream, creation fills the ring, Play arms a tick, and each
 * OnStreamTimer calls ReadStream to decode into the part already played, then arms the next.
 * m_writeOffset marks where the next refill starts, and m_timerId names the only tick that may
 * act. Public methods call one another with m_lock held, so the lock has to be re-entrant.
 */
#include "engine/sound/sound_buffer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/log/engine_log.h"
#include "engine/sound/refill_timer.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/wave_reader.h"
#include "platform/sjis.h"

namespace {
void Log(const char* utf8) { EngineLog().Write(SJ(utf8)); }
}  // namespace

CSoundBuffer::~CSoundBuffer() {
  {
    std::lock_guard<CLock> lock(m_lock);
    m_timerId = 0;  // a tick already running finds itself cancelled and arms no other
  }
  // Outside the lock, so that a running tick can take it and finish.
  if (m_manager && m_manager->timer()) {
    m_manager->timer()->Cancel(this);
    m_manager->timer()->WaitIdle(this);
    m_manager->timer()->Cancel(this);
  }
  std::lock_guard<CLock> lock(m_lock);
  if (m_manager) m_manager->UnregisterStream(this);
  m_hw.reset();
}

// Volume, mute and loop flag are kept, so the next sound created here starts with them.
void CSoundBuffer::Empty() {
  if (m_manager) m_manager->UnregisterStream(this);
  Stop();
  // Stop returns early when nothing is playing or paused, so the tick is dropped here too.
  CancelTick();
  m_hw.reset();
  m_Mp3.Close();
  m_ogg.Close();
  m_kind = kNone;
  m_paused = 0;
  m_ringSize = 0;
  m_writeOffset = 0;
  m_silenceCount = 0;
}

// The old sound is gone even when the new one fails. The new buffer is held in a local until it is
// filled, so each failure leaves this object empty.
int CSoundBuffer::CreateStaticSoundBuffer(CSoundManager& manager, const uint8_t* data, uint32_t size) {
  std::lock_guard<CLock> lock(m_lock);
  Empty();
  m_manager = &manager;
  if (!data || !manager.device()) {
    Log("CSoundBuffer::CreateStaticSoundBuffer : mmioOpenの失敗");
    return 2;
  }
  AudioFormat format;
  std::vector<uint8_t> pcm;
  WaveInfo wave;
  const int w = ReadWave(data, size, wave);
  if (w == kWaveNotRiff) {
    // Not a WAV: an MP3, else an Ogg Vorbis sound; neither gives the MP3 open's code.
    CAcm mp3;
    // The order is WAV, MP3, Ogg; the MP3 code is kept because it is what the caller gets if Ogg
    // refuses as well.
    const int mp3Result = mp3.Open(data, size);
    if (mp3Result == 0) {
      if (mp3.ConvertAll(pcm) != 0 || pcm.size() > kMaxStaticBytes) {
        Log("CSoundBuffer::Acmでの変換に失敗");
        return 9;
      }
      format = *mp3.GetFormat();
    } else {
      COggVorbis ogg;
      if (ogg.OpenMemory(data, size) != 0) {
        Log("CSoundBuffer::CreateStaticSoundBuffer : Waveファイルでない");
        return mp3Result;
      }
      format = *ogg.GetFormat();
      // Tested on the 64-bit total, before the memory is taken and the size is cut to 32 bits for
      // Decode.
      if (ogg.GetTotalBytes() > kMaxStaticBytes) {
        Log("CSoundBuffer::CreateStatocSoundBufferのCreateSoundBuffer()で失敗");
        return 7;
      }
      pcm.resize(static_cast<size_t>(ogg.GetTotalBytes()));
      // One request for the whole sound; if the stream gives less, Decode fills the rest with
      // silence.
      if (!pcm.empty()) ogg.Decode(pcm.data(), static_cast<uint32_t>(pcm.size()), 0);
    }
  } else if (w == kWaveNoFormat) {
    Log("CSoundBuffer::CreateStaticSoundBuffer : fmtチャンクが指定できない");
    return 4;
  } else if (w == kWaveNoData) {
    Log("CSoundBuffer::CreateStaticSoundBuffer : データチャンクなさげ");
    return 5;
  } else if (w != kWaveOk) {
    Log("CSoundBuffer::非対応のWAVE FORMAT");
    return 6;
  } else {
    format = wave.format;
    pcm.assign(wave.data, wave.data + wave.dataSize);
  }
  std::unique_ptr<IAudioBuffer> hw = manager.device()->CreateBuffer(format, static_cast<uint32_t>(pcm.size()));
  if (!hw) {
    Log("CSoundBuffer::CreateStatocSoundBufferのCreateSoundBuffer()で失敗");
    return 7;
  }
  AudioSpan first, second;
  if (!hw->Lock(0, 0, first, second)) {
    Log("CSoundBuffer::CreateStaticSoundBufferのLock()に失敗");
    return 8;
  }
  std::memcpy(first.data, pcm.data(), std::min<size_t>(first.size, pcm.size()));
  if (!hw->Unlock()) {
    Log("CSoundBuffer::CreateStaticSoundBufferのUnlock()に失敗");
    return 10;
  }
  m_hw = std::move(hw);
  m_kind = kStatic;
  m_bytesPerSecond = format.bytesPerSecond();
  ApplyVolume();
  return 0;
}

// Tries Ogg first, then MP3, and leaves the one that opened as the source for Fill. The loop flag
// is not known until Play, so the first fill does not loop.
int CSoundBuffer::CreateStreamSoundBuffer(CSoundManager& manager, const uint8_t* data, uint32_t size) {
  std::lock_guard<CLock> lock(m_lock);
  Empty();
  m_manager = &manager;
  const AudioFormat* format = nullptr;
  if (data && m_ogg.OpenMemoryCopy(data, size) == 0) {
    format = m_ogg.GetFormat();
  } else if (data && m_Mp3.OpenStream(data, size) == 0) {
    format = m_Mp3.GetFormat();
  } else {
    Log("CSoundBuffer::CreateStreamSoundBuffer m_Mp3.Open error\n");
    return 1;
  }
  // One second of sound: 44100 Hz 16-bit stereo gives a ring of 176400 bytes.
  m_ringSize = format->bytesPerSecond();
  std::unique_ptr<IAudioBuffer> hw = manager.device() ? manager.device()->CreateBuffer(*format, m_ringSize) : nullptr;
  if (!hw) {
    Log("CSoundBuffer::CreateStreamSoundBufferのCreateSoundBuffer()で失敗");
    m_Mp3.Close();
    m_ogg.Close();
    m_ringSize = 0;
    return 7;
  }
  m_hw = std::move(hw);
  AudioSpan first, second;
  if (!m_hw->Lock(0, 0, first, second)) {
    Log("CSoundBuffer::CreateStreamSoundBufferのLock()に失敗");
    Empty();
    return 8;
  }
  // Where the silence begins in the ring, or the ring's size if there is none. Half a second of
  // sound in a ring of 176400 bytes gives 88200, which LoopRingTail uses later.
  m_silenceFrom = Fill(first.data, first.size, 0) == kEnd ? LastPcmBytes() : first.size;
  if (!m_hw->Unlock()) {
    Log("CSoundBuffer::CreateSteramSoundBufferのUnlock()に失敗");
    Empty();
    return 10;
  }
  m_kind = kStream;
  m_writeOffset = 0;
  m_silenceCount = 0;
  ApplyVolume();
  return 0;
}

void CSoundBuffer::ApplyVolume() {
  // Mute only overrides what the device gets; m_volume stays, so unmuting brings the old level
  // back.
  if (m_hw) m_hw->SetVolume(m_mute ? -10000 : m_volume);
}

void CSoundBuffer::ArmTick() {
  CRefillTimer* timer = m_manager ? m_manager->timer() : nullptr;
  // Callers hold m_lock, so a tick that falls due at once waits in OnStreamTimer until its id is
  // stored here.
  m_timerId = timer ? timer->Arm(this, CSoundManager::kRefillPeriodMs) : 0;
}

void CSoundBuffer::CancelTick() {
  // Clearing the id also turns away a tick that the timer has already taken out and Cancel can no
  // longer reach.
  m_timerId = 0;
  if (m_manager && m_manager->timer()) m_manager->timer()->Cancel(this);
}

// Returns 1 without a buffer and 2 when already playing. The loop flag is stored even then, so a
// playing stream follows it from its next refill.
int CSoundBuffer::Play(int loop) {
  std::lock_guard<CLock> lock(m_lock);
  if (!m_hw) return 1;
  m_loop = loop;
  // Resuming keeps the position and the ring's contents; only a fresh start goes back to 0.
  if (m_paused) {
    m_paused = 0;
  } else {
    if (m_hw->IsPlaying()) return 2;
    m_hw->SetPosition(0);
    LoopRingTail();
  }
  ApplyVolume();
  m_hw->Play(m_loop != 0 || m_kind == kStream);  // a stream always cycles its ring
  if (m_kind == kStream) ArmTick();
  return 0;
}

int CSoundBuffer::PlayFrom(int loop, uint32_t ms) {
  std::lock_guard<CLock> lock(m_lock);
  if (!m_hw) return 1;
  // A paused sound resumes where it stopped, and ms is ignored.
  if (m_paused) return Play(loop);
  if (m_hw->IsPlaying()) {
    m_loop = loop;
    return 2;
  }
  m_loop = loop;
  Seek(ms);  // not playing: positions only
  m_loop = loop;
  LoopRingTail();
  ApplyVolume();
  m_hw->Play(m_loop != 0 || m_kind == kStream);
  if (m_kind == kStream) ArmTick();
  return 0;
}

int CSoundBuffer::RefillWhole() {
  AudioSpan first, second;
  if (!m_hw->Lock(0, 0, first, second)) return kLockFailed;
  m_silenceFrom = Fill(first.data, first.size, 0) == kEnd ? LastPcmBytes() : first.size;
  return m_hw->Unlock() ? 0 : kUnlockFailed;
}

uint32_t CSoundBuffer::LastPcmBytes() const {
  if (m_Mp3.IsOpen()) return m_Mp3.lastPcmBytes();
  if (m_ogg.IsOpen()) return m_ogg.lastPcmBytes();
  return 0;
}

void CSoundBuffer::LoopRingTail() {
  // The ring was filled without looping (at creation, Stop or Seek); a sound shorter than the
  // ring would otherwise play its silence once before the refills loop it.
  if (m_kind != kStream || !m_loop || m_silenceFrom >= m_ringSize || m_writeOffset != 0) return;
  // Rounded down to a whole frame, so that the channels stay aligned: 88202 with 4-byte frames
  // gives 88200.
  const uint32_t from = m_silenceFrom - m_silenceFrom % m_hw->format().blockAlign();
  // Marks the ring as full of sound, so a later call does not fill the tail again.
  m_silenceFrom = m_ringSize;
  AudioSpan first, second;
  if (!m_hw->Lock(from, m_ringSize - from, first, second)) return;
  // The decoder stands at its end after the first fill, so looping makes it go on from the start
  // of the sound.
  Fill(first.data, first.size, 1);
  m_hw->Unlock();
}

void CSoundBuffer::Stop() {
  std::lock_guard<CLock> lock(m_lock);
  // A paused buffer is not playing on the device but still has to be rewound.
  if (!m_hw || (!m_hw->IsPlaying() && !m_paused)) return;
  if (m_Mp3.IsOpen()) m_Mp3.Rewind();
  if (m_ogg.IsOpen()) {
    // The carry-over belongs to the old position and would otherwise be heard before the start of
    // the sound.
    m_ogg.ClearCarry();
    m_ogg.SeekTime(0);
  }
  m_writeOffset = 0;
  m_silenceCount = 0;
  CancelTick();
  m_hw->Stop();
  m_hw->SetPosition(0);
  m_paused = 0;
  // Filled now, with the source rewound, so that the next Play has sound in the ring at once.
  if (m_kind == kStream) RefillWhole();
}

int CSoundBuffer::Pause() {
  std::lock_guard<CLock> lock(m_lock);
  if (!m_hw || !m_hw->IsPlaying()) return 1;
  // The pending tick is left alone: ReadStream returns kPaused before touching the ring, and the
  // tick arms again until Play replaces it.
  m_paused = 1;
  m_hw->Stop();
  return 0;
}

void CSoundBuffer::Seek(uint32_t ms) {
  std::lock_guard<CLock> lock(m_lock);
  if (!m_hw) return;
  // Read before Stop, which ends playback.
  const bool wasPlaying = m_hw->IsPlaying();
  Stop();
  if (m_kind == kStatic) {
    // Clamped to the sound; the buffer rounds down to a whole frame.
    const uint64_t offset = uint64_t(m_bytesPerSecond / 1000) * ms;
    m_hw->SetPosition(static_cast<uint32_t>(std::min<uint64_t>(offset, m_hw->size())));
  } else if (m_kind == kStream) {
    // Stop does nothing for a stream at rest, so the source is moved and the ring refilled here in
    // either case.
    if (m_ogg.IsOpen()) {
      m_ogg.ClearCarry();
      m_ogg.SeekTime(ms);
    }
    if (m_Mp3.IsOpen()) m_Mp3.Rewind();  // an MP3 stream cannot seek: it starts again
    m_writeOffset = 0;
    m_silenceCount = 0;
    m_hw->SetPosition(0);
    if (RefillWhole() != 0) return;
  }
  if (wasPlaying) Play(m_loop);
}

int CSoundBuffer::SetVolume(int volume) {
  std::lock_guard<CLock> lock(m_lock);
  if (volume > 0 || volume < -10000) return 1;
  m_volume = volume;
  // While muted the new level is only stored, and SetMute applies it later.
  if (!m_mute) ApplyVolume();
  return 0;
}

void CSoundBuffer::SetMute(int flag) {
  std::lock_guard<CLock> lock(m_lock);
  m_mute = flag;
  ApplyVolume();
}

int CSoundBuffer::SetPan(int pan) {
  std::lock_guard<CLock> lock(m_lock);
  if (!m_hw) return 1;
  m_hw->SetPan(pan);
  return 0;
}

void CSoundBuffer::SetLoopPosition(uint32_t ms) {
  std::lock_guard<CLock> lock(m_lock);
  // Closing the Ogg sound resets this, so it has to be set after the stream is created. It takes
  // effect only when playing without a loop.
  m_ogg.SetLoopPosition(ms);
}

int CSoundBuffer::IsPlaying() const {
  std::lock_guard<CLock> lock(m_lock);
  return m_hw && m_hw->IsPlaying() ? 1 : 0;
}

void CSoundBuffer::Release() {
  std::lock_guard<CLock> lock(m_lock);
  Empty();
}

// At most one of the two decoders is open, and it decides the source. Both return kEnd once the
// sound has run out, with the rest of the destination silent.
int CSoundBuffer::Fill(uint8_t* destination, uint32_t length, int loop) {
  if (length == 0) return 0;
  if (m_Mp3.IsOpen()) return m_Mp3.CopyPcm(destination, length, loop);
  if (m_ogg.IsOpen()) return m_ogg.Decode(destination, length, loop);
  return 0;
}

// Refills from the last write offset up to the play position, the stretch already heard. A
// negative outcome for one tick is not fatal, since OnStreamTimer arms again on any result but a
// repeated kEnd.
int CSoundBuffer::ReadStream() {
  std::lock_guard<CLock> lock(m_lock);
  if (!m_hw) {
    Log("CSoundBuffer::ReadStream m_lpDSB がNULL");
    return kNoBuffer;
  }
  if (m_paused) return kPaused;
  uint32_t play = 0, write = 0;
  m_hw->GetPositions(play, write);
  if (play == 0 && write == 0) return kStoppedAtStart;
  if (m_writeOffset == m_ringSize) m_writeOffset = 0;
  const uint32_t offset = m_writeOffset;
  // With a ring of 176400, offset 150000 and play position 20000, the length is 26400 + 20000 =
  // 46400, and the offset wraps from 196400 to 20000. Equal positions count as a whole ring.
  const uint32_t length = play > offset ? play - offset : m_ringSize - offset + play;
  m_writeOffset = offset + length;
  if (m_writeOffset > m_ringSize) m_writeOffset -= m_ringSize;
  AudioSpan first, second;
  if (!m_hw->Lock(offset, length, first, second)) {
    EngineLog().Write(SJ("CSoundBuffer::ReadStreamのLock()に失敗 hr = ") + "1 offset " + std::to_string(offset) +
                      " size " + std::to_string(length));
    return kLockFailed;
  }
  // The first span has to be filled before the wrapped one, because the decoder hands out sound in
  // order.
  int result = Fill(first.data, first.size, m_loop);
  // The end met in the wrapped part counts as much as one met in the first.
  if (second.size > 0 && Fill(second.data, second.size, m_loop) == kEnd) result = kEnd;
  if (!m_hw->Unlock()) {
    Log("CSoundBuffer::ReadStreamのUnlock()に失敗");
    return kUnlockFailed;
  }
  return result;
}

void CSoundBuffer::OnStreamTimer(uint32_t id) {
  std::lock_guard<CLock> lock(m_lock);
  if (m_timerId == 0 || m_timerId != id) return;  // cancelled or replaced
  m_timerId = 0;
  const int result = ReadStream();
  if (result == kEnd) {
    // The first two ends raise the count to 1 and 2, and the third stops the stream, which gives
    // the sound still in the ring time to play. Only Stop, Seek, or emptying or creating the
    // buffer sets the count back.
    if (m_silenceCount > 1) {
      uint32_t play = 0, write = 0;
      if (m_hw) m_hw->GetPositions(play, write);
      EngineLog().Write("CSoundBufferStream SILENCE!! but... a = " + std::to_string(play) +
                        " b = " + std::to_string(write));
      // Also rewinds the source and refills the ring, so a later Play begins at the start.
      Stop();
      return;
    }
    ++m_silenceCount;
  }
  // Reached after a pause or a failed lock too, so the refills carry on by themselves.
  ArmTick();
}

int CSoundBuffer::RestoreLost() {
  std::lock_guard<CLock> lock(m_lock);
  return m_hw ? 0 : 1;
}

double CSoundBuffer::StreamTimeMs() {
  std::lock_guard<CLock> lock(m_lock);
  // This is the decoder's position, which runs ahead of what is heard by the sound still waiting
  // in the ring; without an Ogg stream it is 0.
  return m_ogg.IsOpen() ? m_ogg.TellTime() * 1000.0 : 0.0;
}
