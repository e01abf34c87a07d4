/*
 * Mixes playing PCM buffers into 16-bit stereo output. The mixer keeps plain pointers to buffers
 * that enter its list in their constructor and leave it in their destructor, so it must outlive
 * them. Mix clears a float accumulator, lets each buffer add its resampled, gain-scaled samples,
 * then clamps the sums. It takes each buffer's lock while holding its own; buffer methods here do
 * not take the mixer's lock while holding theirs, which prevents deadlock. Positions are 32.32
 * fixed-point frames.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/volume_law.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr uint64_t kOne = uint64_t(1) << 32;  // one frame in 32.32
}

// The size is cut to whole frames: 10 bytes of 16-bit stereo make 2 frames, 8 bytes. The store has
// room for one guard frame after the last, and 8-bit silence is 0x80, not 0. Joining the mixer
// comes last, because a mix on another thread may use the buffer from then on.
CMixerBuffer::CMixerBuffer(CAudioMixer& mixer, const AudioFormat& format, uint32_t size)
    : m_mixer(mixer),
      m_format(format),
      m_frames(size / format.blockAlign()),
      m_size(size / format.blockAlign() * format.blockAlign()),
      m_samples((m_size + format.blockAlign() + 1) / 2, format.bitsPerSample == 8 ? int16_t(0x8080) : int16_t(0)),
      m_rate(format.rate) {
  // The write cursor runs one device period ahead of the play cursor, in this buffer's bytes.
  const uint64_t guard = uint64_t(mixer.periodFrames()) * format.rate / mixer.format().rate + 1;
  // With a period of 1024 frames, 22050 Hz data on a 44100 Hz mix gives 513 frames, or 2052 bytes
  // in 16-bit stereo. A short buffer caps it at its own length.
  m_guardBytes = static_cast<uint32_t>(std::min<uint64_t>(guard, m_frames) * format.blockAlign());
  UpdateGains();
  m_mixer.Add(this);
}

// Remove waits for a running Mix, since both take the mixer's lock, so no mix touches the buffer
// once it returns.
CMixerBuffer::~CMixerBuffer() { m_mixer.Remove(this); }

// Hands out a staging copy, so the mixer goes on reading the old samples, without waiting, until
// Unlock copies the new ones in.
bool CMixerBuffer::Lock(uint32_t offset, uint32_t length, AudioSpan& first, AudioSpan& second) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const uint32_t total = m_size;
  if (length == 0) offset = 0, length = total;
  if (m_locked || total == 0 || offset >= total || length > total) return false;
  m_staging.resize(length);
  // In a 1000-byte buffer, offset 900 and length 300 give 100 bytes at the end and 200 from the
  // start.
  const uint32_t firstSize = std::min(length, total - offset);
  // The staging copy starts as the current contents, so bytes left unwritten stay as they were.
  std::memcpy(m_staging.data(), bytes() + offset, firstSize);
  std::memcpy(m_staging.data() + firstSize, bytes(), length - firstSize);
  m_lockOffset = offset;
  m_locked = true;
  first = {m_staging.data(), firstSize};
  second = {length > firstSize ? m_staging.data() + firstSize : nullptr, length - firstSize};
  return true;
}

bool CMixerBuffer::Unlock() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_locked) return false;
  const uint32_t total = m_size;
  const uint32_t length = static_cast<uint32_t>(m_staging.size());
  const uint32_t firstSize = std::min(length, total - m_lockOffset);
  std::memcpy(bytes() + m_lockOffset, m_staging.data(), firstSize);
  std::memcpy(bytes(), m_staging.data() + firstSize, length - firstSize);
  m_locked = false;
  // The write may have changed the first or last frame, one of which the guard frame repeats.
  UpdateGuard();
  return true;
}

// Fills the frame after the last one, so interpolation can read a next frame without a test: the
// first frame when looping, else the last again. Callers hold m_mutex.
void CMixerBuffer::UpdateGuard() {
  if (m_frames == 0) return;
  const uint32_t block = m_format.blockAlign();
  std::memcpy(bytes() + m_size, bytes() + (m_loop ? 0 : m_size - block), block);
}

void CMixerBuffer::Play(bool loop) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_loop = loop;
  m_playing = m_frames > 0;
  UpdateGuard();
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
  // Byte 10 of 16-bit stereo is frame 2. A position at or past the end becomes 0, which keeps
  // m_position inside the buffer.
  const uint64_t frame = std::min<uint64_t>(byteOffset / m_format.blockAlign(), m_frames);
  m_position = (frame == m_frames ? 0 : frame) * kOne;
}

void CMixerBuffer::GetPositions(uint32_t& play, uint32_t& write) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const uint32_t total = m_size;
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

// Takes effect when MixInto next computes its step; the position stays. The lower limit also keeps
// that step, a divisor there, above zero.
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

// Runs under m_mutex, except in the constructor, before the mixer knows the buffer.
void CMixerBuffer::UpdateGains() {
  const audio::StereoGain g = audio::GainFor(m_volume, m_pan);
  m_gainLeft = static_cast<float>(g.left) / audio::kGainOne;
  m_gainRight = static_cast<float>(g.right) / audio::kGainOne;
}

// Brings 8-bit samples to the 16-bit scale: 128 becomes 0, 255 becomes 32512 and 0 becomes -32768.
int32_t CMixerBuffer::SampleAt(uint64_t frame, int channel) const {
  if (m_format.bitsPerSample == 8) return (int32_t(bytes()[frame * m_format.channels + channel]) - 128) << 8;
  return m_samples[frame * m_format.channels + channel];
}

namespace {
// Four lanes of the same scalar operations (so the sums are the scalar code's, bit for bit);
// GCC and Clang turn these into SSE or NEON without depending on the vectoriser.
typedef float F4 __attribute__((vector_size(16)));
typedef int16_t S4 __attribute__((vector_size(8)));

inline F4 Load4(const int16_t* p) {
#if defined(__SSE2__)
  // SSE2 has no 16-bit to float conversion: each sample into the high half of a 32-bit lane,
  // then an arithmetic shift (a generic conversion would go one lane at a time).
  const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(_mm_setzero_si128(), s), 16));
#else
  S4 s;
  std::memcpy(&s, p, sizeof s);
  return __builtin_convertvector(s, F4);
#endif
}
// Goes through memcpy because acc need not lie on a 16-byte boundary.
inline void AddTo(float* acc, F4 v) {
  F4 a;
  std::memcpy(&a, acc, sizeof a);
  a += v;
  std::memcpy(acc, &a, sizeof a);
}
}  // namespace

// One source frame per output frame, without interpolation; a fraction in the position is ignored.
// MixInto limits count so that the reads end at the last frame.
template <bool Stereo>
void CMixerBuffer::MixSameRate(float* acc, uint32_t count) const {
  const int16_t* p = m_samples.data() + (m_position >> 32) * (Stereo ? 2 : 1);
  const float gl = m_gainLeft, gr = m_gainRight;
  const F4 g = {gl, gr, gl, gr};
  size_t k = 0;
  if constexpr (Stereo) {
    for (; k + 2 <= count; k += 2) AddTo(acc + 2 * k, Load4(p + 2 * k) * g);
  } else {
    // Each mono sample is repeated for left and right before the gains apply.
    for (; k + 4 <= count; k += 4) {
      const F4 c = Load4(p + k);
      AddTo(acc + 2 * k, __builtin_shufflevector(c, c, 0, 0, 1, 1) * g);
      AddTo(acc + 2 * k + 4, __builtin_shufflevector(c, c, 2, 2, 3, 3) * g);
    }
  }
  for (; k < count; ++k) {
    acc[2 * k] += float(p[Stereo ? 2 * k : k]) * gl;
    acc[2 * k + 1] += float(p[Stereo ? 2 * k + 1 : k]) * gr;
  }
}

// For a step of exactly half a frame, starting on a whole frame. Samples 100 and 200 at gain 1
// give 100, then (100 + 200) * 0.5 = 150.
template <bool Stereo>
void CMixerBuffer::MixDoubled(float* acc, uint32_t count) const {
  constexpr int ch = Stereo ? 2 : 1;
  const int16_t* p = m_samples.data() + (m_position >> 32) * ch;  // the guard frame follows the last
  const float gl = m_gainLeft, gr = m_gainRight;
  const float hl = 0.5f * gl, hr = 0.5f * gr;
  const size_t pairs = count / 2;
  // Each source frame gives its own value and the midpoint to the next: {l0, r0, l0 + l1, r0 + r1}.
  const F4 g = {gl, gr, hl, hr};
  size_t j = 0;
  if constexpr (Stereo) {
    for (; j + 2 <= pairs; j += 2) {
      const F4 c = Load4(p + 2 * j), s = c + Load4(p + 2 * j + 2);
      AddTo(acc + 4 * j, __builtin_shufflevector(c, s, 0, 1, 4, 5) * g);
      AddTo(acc + 4 * j + 4, __builtin_shufflevector(c, s, 2, 3, 6, 7) * g);
    }
  } else {
    // The second load reaches at most p[pairs], which is the guard frame when the run goes to the
    // buffer's end.
    for (; j + 4 <= pairs; j += 4) {
      const F4 c = Load4(p + j), s = c + Load4(p + j + 1);
      AddTo(acc + 4 * j, __builtin_shufflevector(c, s, 0, 0, 4, 4) * g);
      AddTo(acc + 4 * j + 4, __builtin_shufflevector(c, s, 1, 1, 5, 5) * g);
      AddTo(acc + 4 * j + 8, __builtin_shufflevector(c, s, 2, 2, 6, 6) * g);
      AddTo(acc + 4 * j + 12, __builtin_shufflevector(c, s, 3, 3, 7, 7) * g);
    }
  }
  for (; j < pairs; ++j) {
    const float l0 = p[ch * j], l1 = p[ch * (j + 1)];
    const float r0 = Stereo ? p[ch * j + 1] : l0, r1 = Stereo ? p[ch * (j + 1) + 1] : l1;
    acc[4 * j] += l0 * gl;
    acc[4 * j + 1] += r0 * gr;
    acc[4 * j + 2] += (l0 + l1) * hl;
    acc[4 * j + 3] += (r0 + r1) * hr;
  }
  // An odd count ends on a source frame without its midpoint. The position is then left at a half,
  // so the next run goes through MixConverted16.
  if (count & 1) {
    acc[4 * pairs] += float(p[ch * pairs]) * gl;
    acc[4 * pairs + 1] += float(p[ch * pairs + (Stereo ? 1 : 0)]) * gr;
  }
}

// Linear interpolation at any step. The high 32 bits of pos pick the frame and the low 32 the
// fraction: a quarter of the way from 100 to 200 gives 125.
template <bool Stereo>
void CMixerBuffer::MixConverted16(float* acc, uint32_t count, uint64_t step) const {
  const int16_t* base = m_samples.data();
  const float gl = m_gainLeft, gr = m_gainRight;
  uint64_t pos = m_position;
  for (uint32_t k = 0; k < count; ++k, pos += step) {
    const int16_t* p = base + (pos >> 32) * (Stereo ? 2 : 1);  // the guard frame follows the last
    const float f = static_cast<float>(static_cast<uint32_t>(pos)) * (1.0f / 4294967296.0f);
    const float l = p[0] + (p[Stereo ? 2 : 1] - p[0]) * f;
    const float r = Stereo ? p[1] + (p[3] - p[1]) * f : l;
    acc[2 * k] += l * gl;
    acc[2 * k + 1] += r * gr;
  }
}

// Used for 8-bit data, reading through SampleAt. It picks the next frame itself instead of relying
// on the guard: past the last comes frame 0 when looping, else the last again.
void CMixerBuffer::MixConverted(float* acc, uint32_t count, uint64_t step) const {
  const bool stereo = m_format.channels == 2;
  uint64_t pos = m_position;
  for (uint32_t k = 0; k < count; ++k, pos += step) {
    const uint64_t frame = pos >> 32;
    const uint64_t next = frame + 1 < m_frames ? frame + 1 : (m_loop ? 0 : frame);
    const float f = static_cast<float>(static_cast<uint32_t>(pos)) * (1.0f / 4294967296.0f);
    const float l0 = static_cast<float>(SampleAt(frame, 0));
    const float l = l0 + (static_cast<float>(SampleAt(next, 0)) - l0) * f;
    float r = l;
    if (stereo) {
      const float r0 = static_cast<float>(SampleAt(frame, 1));
      r = r0 + (static_cast<float>(SampleAt(next, 1)) - r0) * f;
    }
    acc[2 * k] += l * m_gainLeft;
    acc[2 * k + 1] += r * m_gainRight;
  }
}

void CMixerBuffer::MixInto(float* acc, uint32_t frames, uint32_t deviceRate) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_playing || m_frames == 0) return;
  // Source frames per output frame: 11025 Hz on a 44100 Hz mix gives a quarter, 1 << 30.
  const uint64_t step = (uint64_t(m_rate) << 32) / deviceRate;
  const uint64_t end = m_frames * kOne;
  const bool pcm16 = m_format.bitsPerSample == 16, stereo = m_format.channels == 2;
  uint32_t done = 0;
  while (done < frames) {
    // Output frames until the position reaches the end of the buffer.
    const uint64_t untilEnd = (end - m_position + step - 1) / step;
    // untilEnd is rounded up: with 1 frame left and a step of 0.75, two output frames still start
    // inside the buffer.
    const uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(frames - done, untilEnd));
    float* a = acc + 2 * done;
    if (!pcm16) {
      MixConverted(a, run, step);
    } else if (step == kOne) {
      stereo ? MixSameRate<true>(a, run) : MixSameRate<false>(a, run);
    } else if (step == kOne / 2 && static_cast<uint32_t>(m_position) == 0) {
      stereo ? MixDoubled<true>(a, run) : MixDoubled<false>(a, run);
    } else {
      stereo ? MixConverted16<true>(a, run, step) : MixConverted16<false>(a, run, step);
    }
    done += run;
    m_position += step * run;
    if (m_position >= end) {
      // A finished one-shot buffer rewinds and adds nothing to the remaining output frames.
      if (!m_loop) {
        m_position = 0;
        m_playing = false;
        return;
      }
      // Keeping the overshoot holds the loop in time. If the step is longer than the buffer, the
      // position may still be past the end; the next pass then mixes zero frames and subtracts
      // again.
      m_position -= end;
    }
  }
}

CAudioMixer::CAudioMixer(const AudioFormat& deviceFormat, uint32_t periodFrames)
    : m_format(deviceFormat), m_periodFrames(periodFrames) {}

CAudioMixer::~CAudioMixer() = default;

// Refusing less than one block guarantees at least one frame in every buffer made here.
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

// out must hold two samples per frame. Summing in float lets loud buffers exceed the 16-bit range
// and cancel out before the clamp.
void CAudioMixer::Mix(int16_t* out, uint32_t frames) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_accumulator.assign(size_t(frames) * 2, 0.0f);
  for (CMixerBuffer* b : m_buffers) b->MixInto(m_accumulator.data(), frames, m_format.rate);
  size_t i = 0;
#if defined(__SSE2__)
  // Eight at a time: the same clamp, then the conversion that cuts towards zero.
  const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
  // Clamping comes before the conversion, because a float beyond the 32-bit range would not
  // convert to a usable integer.
  for (const float* a = m_accumulator.data(); i + 8 <= m_accumulator.size(); i += 8) {
    const __m128i x = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(a + i), lo), hi));
    const __m128i y = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(a + i + 4), lo), hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(x, y));
  }
#endif
  // Takes what the vector loop left: 441 frames are 882 samples, so 2 remain after 110 groups of
  // 8. Without SSE2 it does them all.
  for (; i < m_accumulator.size(); ++i) {
    // Saturate, then round towards zero as the integer sum did.
    out[i] = static_cast<int16_t>(std::clamp(m_accumulator[i], -32768.0f, 32767.0f));
  }
}
