#pragma once
// CAcm: the whole-sound converter of MP3 images into PCM (static buffers), and CMp3, its
// streaming form over a private copy of the image, which also reads RIFF WAVE PCM. Both
// decode through libmpg123 (platform/codecs), fed from the first frame header on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sound/mp3_header.h"
#include "platform/audio/audio_format.h"
#include "platform/codecs/mpeg_audio_stream.h"
#include "platform/lock.h"

class CAcm {
 public:
  // OpenFormat's failures, as the converter reports them.
  enum : int { kNoFormat = 1, kNoStream = 2, kNoSize = 3, kZeroSize = 4 };

  CAcm() = default;
  virtual ~CAcm() { CAcm::Close(); }
  CAcm(const CAcm&) = delete;
  CAcm& operator=(const CAcm&) = delete;

  // An MP3 image: 0, or a header code (1, 5, 6, 7, 8) or OpenFormat's.
  virtual int Open(const uint8_t* data, size_t size);
  // Converts the whole source: 0; 1 not open; 3 the decoder failed or gave nothing.
  int ConvertAll(std::vector<uint8_t>& destination);
  uint32_t GetConvertedLength() const { return m_convertedLength; }
  const AudioFormat* GetFormat() const { return m_open ? &m_format : nullptr; }
  // The PCM bytes one unit of source gives (the whole source for CAcm, a chunk for CMp3).
  uint32_t GetUnitSize() const { return m_open ? m_unitSize : 0; }
  bool IsOpen() const { return m_open; }
  virtual void Close();

 protected:
  // Opens the conversion from the header's format over sourceSize bytes of source.
  int OpenFormat(const Mp3Header& header, const uint8_t* source, size_t sourceSize, size_t unitSource);
  // PCM bytes that sourceBytes of source give at most.
  uint32_t EstimateOutput(size_t sourceBytes) const;

  Mp3Header m_header;
  const uint8_t* m_source = nullptr;
  size_t m_sourceSize = 0;
  AudioFormat m_format;
  CMpegAudioStream m_decoder;
  uint32_t m_unitSize = 0;
  uint32_t m_convertedLength = 0;
  bool m_open = false;
};

class CMp3 final : public CAcm {
 public:
  static constexpr uint32_t kStoreChunks = 32;
  static constexpr uint32_t kStoreSlackDivisor = 4;  // the store's room beyond a capacity
  static constexpr uint32_t kFramesPerChunk = 10;
  enum : int { kStoreFull = 2, kConvertFailed = 3, kEnd = 99 };

  CMp3() = default;
  ~CMp3() override { CMp3::Close(); }

  // A private copy of the image, opened and decoded ahead once: 0; the open's code; 1 when not
  // one frame decodes.
  int OpenStream(const uint8_t* data, size_t size);
  // MP3 or RIFF WAVE PCM: 0; 2 the reader failed; 4 / 5 WAV without "fmt " / "data"; 1 an MP3
  // header failure or a WAV format that cannot be streamed.
  int Open(const uint8_t* data, size_t size) override;
  // 0 or the decode-ahead result when served; 1 no store; 99 the end met (the rest is silence).
  int CopyPcm(uint8_t* destination, uint32_t length, int loop);
  void Rewind();
  void Close() override;
  // Bytes of sound (not silence) the last CopyPcm wrote.
  uint32_t lastPcmBytes() const { return m_lastPcm; }

  uint32_t validCount() const { return m_valid; }
  uint32_t capacity() const { return m_capacity; }

 private:
  int DecodeAhead(int loop);

  CLock m_lock;
  bool m_pcm = false;  // a WAV PCM source: copied as it is
  uint32_t m_chunkSize = 0;
  uint32_t m_valid = 0;
  std::vector<uint8_t> m_copy;
  size_t m_position = 0;
  bool m_producedThisPass = false;  // since the source last went back to its start
  // The store: m_valid bytes from m_read on. It has room for a capacity and a quarter, so the
  // valid bytes move to its front only once a quarter capacity has been read, not after every
  // request (a whole second capacity would keep ~1.4 MB more resident per stream). Left
  // uninitialised: only decoded bytes are ever read, and its pages are touched as they fill.
  std::unique_ptr<uint8_t[]> m_store;
  size_t m_storeSize = 0;
  uint32_t m_capacity = 0;
  uint32_t m_read = 0;
  uint32_t m_lastPcm = 0;
};
