/*
 * Turns an Ogg Vorbis image in memory into 16-bit PCM. The decoder m_stream reads the image back
 * through this object's own memory callbacks, which share m_source, m_sourceSize and m_position.
 * Decode serves the bytes left over from the last block before it reads new ones, so a caller that
 * seeks must also call ClearCarry, or old sound comes out first. Methods holding m_lock call
 * others that take it, so the lock has to be re-entrant.
 */
#include "engine/sound/ogg_vorbis.h"

#include <algorithm>
#include <cstring>

#include "engine/log/engine_log.h"
#include "platform/sjis.h"

namespace {
bool IsOgg(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "OggS", 4) == 0; }
}  // namespace

size_t COggVorbis::fread_memory(void* destination, size_t size, size_t count) {
  if (size == 0 || count == 0 || m_position >= m_sourceSize) return 0;
  const size_t wanted = size * count;
  if (wanted / size != count) return 0;  // the product overflowed
  const size_t n = std::min(wanted, m_sourceSize - m_position);
  std::memcpy(destination, m_source + m_position, n);
  m_position += n;
  // A partial last item is copied and passed over but not counted: with 10 bytes left and items of
  // 4, the result is 2.
  return n / size;
}

int COggVorbis::fseek_memory(int64_t offset, int origin) {
  // Only the low 32 bits of the offset count, as signed.
  const int64_t low = static_cast<int32_t>(static_cast<uint32_t>(offset));
  int64_t target = 0;
  switch (origin) {
    case 0:
      target = low;
      break;
    case 1:
      target = low + static_cast<int64_t>(m_position);
      break;
    case 2:
      target = low + static_cast<int64_t>(m_sourceSize);
      break;
    default:
      EngineLog().Write(SJ("COggVorbis::fseek_memoryで無効なorigin"));
      m_position = 0;
      return 0;
  }
  // A target before the start leaves the position as it was; one past the end is accepted, and the
  // next read gives 0.
  if (target < 0) return -1;
  m_position = static_cast<size_t>(target);
  return 0;
}

// Runs under the caller's lock. On failure the source pointer stays set, so both callers follow a
// non-zero result with Close.
int COggVorbis::OpenOver(const uint8_t* data, size_t size) {
  m_source = data;
  m_sourceSize = size;
  m_position = 0;
  if (m_stream.Open(*this) != 0) return 3;
  const int64_t frames = m_stream.PcmTotal();
  const int channels = m_stream.channels();
  const long rate = m_stream.rate();
  // A stream whose length cannot be known (or that the mixer cannot play) is refused.
  AudioFormat format{static_cast<uint32_t>(rate > 0 ? rate : 0), static_cast<uint16_t>(channels > 0 ? channels : 0),
                     16};
  if (frames < 0 || channels <= 0 || rate <= 0 || !format.Playable()) {
    m_stream.Clear();
    return 3;
  }
  m_format = format;
  m_totalBytes = uint64_t(frames) * format.blockAlign();
  m_carryBytes = 0;
  m_open = true;
  return 0;
}

int COggVorbis::OpenMemory(const uint8_t* data, size_t size) {
  std::lock_guard<CLock> lock(m_lock);
  if (!data) return 1;
  if (!IsOgg(data, size)) return 2;
  // Comes after the checks, so null data or a wrong signature leaves the sound already open
  // untouched. Close also resets the loop position, which therefore has to be set after opening.
  Close();
  const int r = OpenOver(data, size);
  if (r != 0) Close();
  return r;
}

int COggVorbis::OpenMemoryCopy(const uint8_t* data, size_t size) {
  std::lock_guard<CLock> lock(m_lock);
  if (!data) return 1;
  if (!IsOgg(data, size)) return 2;
  Close();
  // The decoder reads from this vector for as long as the sound is open, so it must not change
  // until Close.
  m_copy.assign(data, data + size);
  const int r = OpenOver(m_copy.data(), m_copy.size());
  if (r != 0) Close();
  return r == 0 ? 0 : 1;
}

void COggVorbis::Close() {
  std::lock_guard<CLock> lock(m_lock);
  // The stream goes before the bytes it reads from.
  m_stream.Clear();
  m_copy.clear();
  m_copy.shrink_to_fit();
  m_source = nullptr;
  m_sourceSize = m_position = 0;
  m_open = false;
  m_format = AudioFormat{};
  m_totalBytes = 0;
  m_carryBytes = 0;
  std::memset(m_carry, 0, sizeof m_carry);
  m_loopPositionMs = 0;
}

void COggVorbis::ClearCarry() {
  std::lock_guard<CLock> lock(m_lock);
  m_carryBytes = 0;
}

void COggVorbis::SeekTime(uint32_t ms) {
  std::lock_guard<CLock> lock(m_lock);
  m_stream.TimeSeek(ms / 1000.0);
}

double COggVorbis::TellTime() {
  std::lock_guard<CLock> lock(m_lock);
  return m_stream.TimeTell();
}

int COggVorbis::Decode(uint8_t* destination, uint32_t length, int loop) {
  std::lock_guard<CLock> lock(m_lock);
  // Assumes a full request; only the paths that end in silence lower it.
  m_lastPcm = length;
  if (!m_open) {
    std::memset(destination, 0, length);
    m_lastPcm = 0;
    return kEnd;
  }
  if (m_carryBytes >= length) {
    std::memcpy(destination, m_carry, length);
    // The ranges can overlap, hence memmove. With 3000 bytes carried and 1000 asked for, the last
    // 2000 move to the front.
    std::memmove(m_carry, m_carry + length, m_carryBytes - length);
    m_carryBytes -= length;
    return 0;
  }
  std::memcpy(destination, m_carry, m_carryBytes);
  uint32_t written = m_carryBytes;
  m_carryBytes = 0;
  uint8_t block[kCarrySize];
  int errorsInRow = 0;
  bool restarted = false;  // since the last PCM
  for (;;) {
    // A step the destination has room for decodes straight into it; only the last one, which
    // may leave a carry-over, goes through the block (the same reads either way).
    const bool direct = length - written >= sizeof block;
    uint8_t* const into = direct ? destination + written : block;
    const long n = m_stream.Read(reinterpret_cast<char*>(into), static_cast<int>(sizeof block));
    if (n == CVorbisStream::kHole) {
      // The eighth bad packet in a row falls through to the silence below. Only PCM resets the
      // count, a restart does not.
      if (++errorsInRow < kMaxErrorsInRow) continue;
    } else if (n > 0) {
      errorsInRow = 0;
      restarted = false;
      const uint32_t take = std::min<uint32_t>(static_cast<uint32_t>(n), length - written);
      if (!direct) std::memcpy(destination + written, block, take);
      written += take;
      if (written == length) {
        // With no carry-over and full reads, a request of 5000 takes 4096 bytes directly, then 904
        // from the block, and carries 3192. After a direct read that ends the request exactly,
        // nothing is left to carry.
        m_carryBytes = static_cast<uint32_t>(n) - take;
        std::memcpy(m_carry, block + take, m_carryBytes);
        return 1;
      }
      continue;
    } else if (n == 0 && !restarted) {
      // The end of the stream: go round to the start, or to the loop position.
      if (loop && m_stream.PcmSeek(0) == 0) {
        restarted = true;
        continue;
      }
      // The loop position is used only when loop is 0; a non-zero loop goes back to the very
      // start.
      if (!loop && m_loopPositionMs != 0 && m_stream.TimeSeek(m_loopPositionMs / 1000.0) == 0) {
        restarted = true;
        continue;
      }
    }
    // The end without a loop (or a loop that gives nothing, a broken or changed stream).
    std::memset(destination + written, 0, length - written);
    m_lastPcm = written;
    return kEnd;
  }
}
