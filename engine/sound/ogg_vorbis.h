#pragma once
// COggVorbis: an Ogg Vorbis sound decoded from its file image in memory, in requests of any
// length served from a 4096-byte carry-over first, with looping to the start or to a loop
// position. Decoding never loops for ever: a restart that gives no PCM, or several bad
// packets in a row, end the request as a sound without a loop.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/codecs/vorbis_stream.h"
#include "platform/lock.h"

class COggVorbis final : private IVorbisByteSource {
 public:
  static constexpr uint32_t kCarrySize = 4096;
  static constexpr int kEnd = 99;            // Decode: the end was reached without looping
  static constexpr int kMaxErrorsInRow = 8;  // bad packets in a row that end the sound

  COggVorbis() = default;
  ~COggVorbis() override { Close(); }
  COggVorbis(const COggVorbis&) = delete;
  COggVorbis& operator=(const COggVorbis&) = delete;

  // Over the caller's bytes (kept by the caller while open): 1 null data, 2 not "OggS",
  // 3 refused (or a stream whose length cannot be known), 0 open.
  int OpenMemory(const uint8_t* data, size_t size);
  // Over a private copy: 1 null data or refused, 2 not "OggS", 0 open.
  int OpenMemoryCopy(const uint8_t* data, size_t size);

  // 0 served from the carry-over, 1 filled, 99 the end met without looping (the rest is silence).
  int Decode(uint8_t* destination, uint32_t length, int loop);
  // Bytes of sound (not silence) the last Decode wrote.
  uint32_t lastPcmBytes() const { return m_lastPcm; }
  void ClearCarry();
  void SeekTime(uint32_t ms);
  double TellTime();
  void SetLoopPosition(uint32_t ms) { m_loopPositionMs = ms; }
  uint32_t loopPosition() const { return m_loopPositionMs; }

  bool IsOpen() const { return m_open; }
  const AudioFormat* GetFormat() const { return m_open ? &m_format : nullptr; }
  uint64_t GetTotalBytes() const { return m_open ? m_totalBytes : 0; }
  void Close();

  // The memory callbacks vorbisfile reads through (public for their tests).
  size_t fread_memory(void* destination, size_t size, size_t count);
  int fseek_memory(int64_t offset, int origin);
  long ftell_memory() const { return static_cast<long>(m_position); }

 private:
  int OpenOver(const uint8_t* data, size_t size);
  size_t ReadBytes(void* destination, size_t size, size_t count) override {
    return fread_memory(destination, size, count);
  }
  int SeekBytes(int64_t offset, int origin) override { return fseek_memory(offset, origin); }
  int CloseSource() override { return 0; }  // vorbisfile's close: the image is released by us
  long TellBytes() override { return ftell_memory(); }

  const uint8_t* m_source = nullptr;
  size_t m_sourceSize = 0;
  size_t m_position = 0;
  std::vector<uint8_t> m_copy;
  bool m_open = false;
  AudioFormat m_format;
  uint64_t m_totalBytes = 0;
  CVorbisStream m_stream;
  uint8_t m_carry[kCarrySize] = {};
  uint32_t m_carryBytes = 0;
  CLock m_lock;
  uint32_t m_loopPositionMs = 0;
  uint32_t m_lastPcm = 0;
};
