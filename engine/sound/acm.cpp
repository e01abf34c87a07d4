#include "engine/sound/acm.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/log/engine_log.h"
#include "engine/sound/wave_reader.h"
#include "platform/sjis.h"

int CAcm::OpenFormat(const Mp3Header& header, const uint8_t* source, size_t sourceSize, size_t unitSource) {
  CAcm::Close();  // only the conversion: a stream's copy of the image stays
  m_header = header;
  m_source = source;
  m_sourceSize = sourceSize;
  m_format = AudioFormat{header.rate, static_cast<uint16_t>(header.channels), 16};
  if (!m_decoder.Open(header.rate, header.channels)) return kNoStream;
  m_unitSize = EstimateOutput(unitSource);
  if (m_unitSize == 0) {
    m_decoder.Close();
    return kZeroSize;
  }
  m_convertedLength = 0;
  m_open = true;
  return 0;
}

uint32_t CAcm::EstimateOutput(size_t sourceBytes) const {
  if (m_header.frameSize == 0) return 0;
  const uint64_t frames = sourceBytes / m_header.frameSize + 1;
  const uint64_t bytes = frames * m_header.samplesPerFrame * m_format.blockAlign();
  return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0x7FFFFFFF));
}

int CAcm::Open(const uint8_t* data, size_t size) {
  Mp3Header header;
  const int r = ParseMp3Header(data, size, header);
  if (r != kMp3Ok) return r;
  const uint8_t* frames = data + header.frameOffset;
  return OpenFormat(header, frames, header.frameBytes, header.frameBytes);
}

int CAcm::ConvertAll(std::vector<uint8_t>& destination) {
  if (!m_open) return 1;
  // The estimate counts frames at the first header's bitrate; a stream with smaller frames
  // later gives more, so the destination grows while the decoder has more to give.
  destination.resize(std::max<size_t>(m_unitSize, 4096));
  size_t used = 0;
  const uint8_t* feed = m_source;
  size_t feedSize = m_sourceSize;
  for (;;) {
    const long n = m_decoder.Decode(feed, feedSize, destination.data() + used, destination.size() - used);
    feed = nullptr, feedSize = 0;
    if (n < 0) return 3;
    used += static_cast<size_t>(n);
    if (used < destination.size()) break;
    destination.resize(destination.size() * 2);
  }
  if (used == 0) return 3;
  m_convertedLength = static_cast<uint32_t>(std::min<size_t>(used, 0xFFFFFFFFu));
  destination.resize(used);
  return 0;
}

void CAcm::Close() {
  m_decoder.Close();
  m_open = false;
  m_source = nullptr;
  m_sourceSize = 0;
  m_unitSize = 0;
  m_convertedLength = 0;
}

int CMp3::Open(const uint8_t* data, size_t size) {
  std::lock_guard<CLock> lock(m_lock);
  CAcm::Close();
  if (!data) return 2;
  WaveInfo wave;
  const int w = ReadWave(data, size, wave);
  if (w == kWaveNoFormat || w == kWaveNoData) return w;
  if (w == kWaveOk) {
    // PCM needs no conversion; a quarter of a second is one step.
    m_pcm = true;
    m_format = wave.format;
    m_source = wave.data;
    m_sourceSize = wave.dataSize;
    m_chunkSize = std::max<uint32_t>(wave.format.bytesPerSecond() / 4 / wave.blockAlign, 1) * wave.blockAlign;
    m_unitSize = m_chunkSize;
    m_open = true;
    return 0;
  }
  if (w == kWaveBadFormat) return 1;
  m_pcm = false;
  Mp3Header header;
  if (ParseMp3Header(data, size, header) != kMp3Ok) return 1;
  m_chunkSize = header.frameSize * kFramesPerChunk;
  const int r = OpenFormat(header, data + header.frameOffset, header.frameBytes, m_chunkSize);
  if (r == 0) m_unitSize = kFramesPerChunk * header.samplesPerFrame * m_format.blockAlign();
  return r;
}

int CMp3::OpenStream(const uint8_t* data, size_t size) {
  std::lock_guard<CLock> lock(m_lock);
  Close();
  if (!data) return 2;
  m_copy.assign(data, data + size);
  const int r = Open(m_copy.data(), m_copy.size());
  if (r != 0) {
    Close();
    return r;
  }
  m_capacity = kStoreChunks * m_unitSize;
  m_storeSize = size_t(m_capacity) + m_capacity / kStoreSlackDivisor;
  m_store.reset(new uint8_t[m_storeSize]);
  m_read = 0;
  m_valid = 0;
  m_position = 0;
  m_producedThisPass = false;
  DecodeAhead(0);
  // Refused only when not one frame decodes (a short sound streams as well as a long one).
  if (m_valid == 0) {
    Close();
    return 1;
  }
  return 0;
}

int CMp3::DecodeAhead(int loop) {
  std::lock_guard<CLock> lock(m_lock);
  if (!m_store) return 1;
  const uint32_t capacity = m_capacity;
  for (;;) {
    if (m_valid + m_unitSize > capacity) return kStoreFull;
    // A step may write up to the capacity's end past m_read: move the valid bytes to the front
    // once that would run past the store.
    if (m_read + capacity > m_storeSize) {
      std::memmove(m_store.get(), m_store.get() + m_read, m_valid);
      m_read = 0;
    }
    uint8_t* const end = m_store.get() + m_read + m_valid;
    const size_t n = std::min<size_t>(m_chunkSize, m_sourceSize - m_position);
    const uint8_t* chunk = m_source + m_position;
    m_position += n;
    uint32_t produced = 0;
    if (m_pcm) {
      std::memcpy(end, chunk, n);
      produced = static_cast<uint32_t>(n);
    } else {
      const long got = m_decoder.Decode(chunk, n, end, capacity - m_valid);
      if (got < 0) return kConvertFailed;
      produced = static_cast<uint32_t>(got);
    }
    if (produced > 0) m_producedThisPass = true;
    m_valid += produced;
    if (n < m_chunkSize) {
      EngineLog().Write(SJ("Mp3Fileの終端に来てるもよう"));
      // Going round again only makes sense when the last pass gave sound; otherwise the
      // source would be fed for ever without filling the store.
      if (loop && m_producedThisPass) {
        m_position = 0;
        m_producedThisPass = false;
      }
      return 0;
    }
  }
}

int CMp3::CopyPcm(uint8_t* destination, uint32_t length, int loop) {
  std::lock_guard<CLock> lock(m_lock);
  if (!m_store) return 1;
  m_lastPcm = 0;
  for (;;) {
    if (m_valid >= length) {
      m_lastPcm += length;
      std::memcpy(destination, m_store.get() + m_read, length);
      m_read += length;
      m_valid -= length;
      return DecodeAhead(loop);
    }
    EngineLog().Write(SJ("CMp3::CopyPcmで有効なバッファサイズより大きいサイズを要求された ValidSize ") +
                      std::to_string(m_valid) + " demandSize " + std::to_string(length));
    std::memcpy(destination, m_store.get() + m_read, m_valid);
    m_read = 0;
    m_lastPcm += m_valid;
    destination += m_valid;
    length -= m_valid;
    m_valid = 0;
    DecodeAhead(loop);
    // A looping source that has just gone back to its start decodes on from there.
    if (m_valid == 0 && loop && m_position == 0) DecodeAhead(loop);
    if (m_valid == 0) {
      std::memset(destination, 0, length);
      return kEnd;
    }
  }
}

void CMp3::Rewind() {
  std::lock_guard<CLock> lock(m_lock);
  if (!m_store) return;
  m_position = 0;
  m_read = 0;
  m_valid = 0;
  m_producedThisPass = false;
  if (!m_pcm) m_decoder.Restart();
  DecodeAhead(0);
}

void CMp3::Close() {
  std::lock_guard<CLock> lock(m_lock);
  CAcm::Close();
  m_copy.clear();
  m_copy.shrink_to_fit();
  m_store.reset();
  m_storeSize = 0;
  m_capacity = 0;
  m_read = 0;
  m_valid = 0;
  m_position = 0;
  m_pcm = false;
}
