#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/volume_law.h"

namespace {
constexpr uint64_t kOne = uint64_t(1) << 32;  // one frame in 32.32
}

CMixerBuffer::CMixerBuffer(CAudioMixer& mixer, const AudioFormat& format, uint32_t size)
    : m_mixer(mixer),
      m_format(format),
      m_frames(size / format.blockAlign()),
      m_data(size / format.blockAlign() * format.blockAlign(), format.bitsPerSample == 8 ? 0x80 : 0),
      m_rate(format.rate) {
  // The write cursor runs one device period ahead of the play cursor, in this buffer's bytes.
  const uint64_t guard = uint64_t(mixer.periodFrames()) * format.rate / mixer.format().rate + 1;
  m_guardBytes = static_cast<uint32_t>(std::min<uint64_t>(guard, m_frames) * format.blockAlign());
  UpdateGains();
  m_mixer.Add(this);
}

CMixerBuffer::~CMixerBuffer() { m_mixer.Remove(this); }

bool CMixerBuffer::Lock(uint32_t offset, uint32_t length, AudioSpan& first, AudioSpan& second) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const uint32_t total = static_cast<uint32_t>(m_data.size());
  if (length == 0) offset = 0, length = total;
  if (m_locked || total == 0 || offset >= total || length > total) return false;
  m_staging.resize(length);
  const uint32_t firstSize = std::min(length, total - offset);
  // The staging copy starts as the current contents, so bytes left unwritten stay as they were.
  std::memcpy(m_staging.data(), m_data.data() + offset, firstSize);
  std::memcpy(m_staging.data() + firstSize, m_data.data(), length - firstSize);
  m_lockOffset = offset;
  m_locked = true;
  first = {m_staging.data(), firstSize};
  second = {length > firstSize ? m_staging.data() + firstSize : nullptr, length - firstSize};
  return true;
}

bool CMixerBuffer::Unlock() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_locked) return false;
  const uint32_t total = static_cast<uint32_t>(m_data.size());
  const uint32_t length = static_cast<uint32_t>(m_staging.size());
  const uint32_t firstSize = std::min(length, total - m_lockOffset);
  std::memcpy(m_data.data() + m_lockOffset, m_staging.data(), firstSize);
  std::memcpy(m_data.data(), m_staging.data() + firstSize, length - firstSize);
  m_locked = false;
  return true;
}

void CMixerBuffer::Play(bool loop) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_loop = loop;
  m_playing = m_frames > 0;
}

void CMixerBuffer::Stop() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_playing = false;
}

bool CMixerBuffer::IsPlaying() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_playing;
}

void CMixerBuffer::SetPosition(uint32_t byteOffset) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const uint64_t frame = std::min<uint64_t>(byteOffset / m_format.blockAlign(), m_frames);
  m_position = (frame == m_frames ? 0 : frame) * kOne;
}

void CMixerBuffer::GetPositions(uint32_t& play, uint32_t& write) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const uint32_t total = static_cast<uint32_t>(m_data.size());
  play = static_cast<uint32_t>((m_position >> 32) * m_format.blockAlign());
  write = play;
  if (m_playing && total > 0) write = (play + m_guardBytes) % total;
}

void CMixerBuffer::SetVolume(int hundredthsDb) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_volume = std::clamp(hundredthsDb, audio::kSilent, 0);
  UpdateGains();
}

void CMixerBuffer::SetPan(int pan) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pan = std::clamp(pan, -10000, 10000);
  UpdateGains();
}

void CMixerBuffer::SetFrequency(uint32_t rate) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_rate = rate == 0 ? m_format.rate : std::clamp<uint32_t>(rate, 100, 200000);
}

int CMixerBuffer::volume() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_volume;
}

int CMixerBuffer::pan() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pan;
}

void CMixerBuffer::UpdateGains() {
  const audio::StereoGain g = audio::GainFor(m_volume, m_pan);
  m_gainLeft = g.left;
  m_gainRight = g.right;
}

int32_t CMixerBuffer::SampleAt(uint64_t frame, int channel) const {
  const uint8_t* p = m_data.data() + frame * m_format.blockAlign();
  if (m_format.bitsPerSample == 8) return (int32_t(p[channel]) - 128) << 8;
  return int16_t(uint16_t(p[2 * channel]) | uint16_t(p[2 * channel + 1]) << 8);
}

void CMixerBuffer::MixInto(int32_t* acc, uint32_t frames, uint32_t deviceRate) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_playing || m_frames == 0) return;
  const int64_t gl = m_gainLeft, gr = m_gainRight;
  const bool stereo = m_format.channels == 2;
  const uint64_t step = (uint64_t(m_rate) << 32) / deviceRate;
  const uint64_t end = m_frames * kOne;
  for (uint32_t i = 0; i < frames; ++i) {
    const uint64_t frame = m_position >> 32;
    int32_t l = SampleAt(frame, 0);
    int32_t r = stereo ? SampleAt(frame, 1) : l;
    const uint32_t fraction = static_cast<uint32_t>(m_position) >> 16;  // 0..65535
    if (fraction != 0) {
      // Linear interpolation towards the next frame (the first one again when looping).
      const uint64_t next = frame + 1 < m_frames ? frame + 1 : (m_loop ? 0 : frame);
      const int32_t nl = SampleAt(next, 0), nr = stereo ? SampleAt(next, 1) : nl;
      l += static_cast<int32_t>((int64_t(nl - l) * fraction) >> 16);
      r += static_cast<int32_t>((int64_t(nr - r) * fraction) >> 16);
    }
    acc[2 * i] += static_cast<int32_t>((l * gl) >> 16);
    acc[2 * i + 1] += static_cast<int32_t>((r * gr) >> 16);
    m_position += step;
    if (m_position >= end) {
      if (m_loop) {
        m_position -= end;
      } else {
        m_position = 0;
        m_playing = false;
        return;
      }
    }
  }
}

CAudioMixer::CAudioMixer(const AudioFormat& deviceFormat, uint32_t periodFrames)
    : m_format(deviceFormat), m_periodFrames(periodFrames) {}

CAudioMixer::~CAudioMixer() = default;

std::unique_ptr<IAudioBuffer> CAudioMixer::CreateBuffer(const AudioFormat& format, uint32_t size) {
  if (!format.Playable() || size < format.blockAlign()) return nullptr;
  return std::make_unique<CMixerBuffer>(*this, format, size);
}

void CAudioMixer::Add(CMixerBuffer* buffer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_buffers.push_back(buffer);
}

void CAudioMixer::Remove(CMixerBuffer* buffer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

size_t CAudioMixer::bufferCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_buffers.size();
}

void CAudioMixer::Mix(int16_t* out, uint32_t frames) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_accumulator.assign(size_t(frames) * 2, 0);
  for (CMixerBuffer* b : m_buffers) b->MixInto(m_accumulator.data(), frames, m_format.rate);
  for (size_t i = 0; i < m_accumulator.size(); ++i) {
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(m_accumulator[i], INT16_MIN, INT16_MAX));
  }
}
