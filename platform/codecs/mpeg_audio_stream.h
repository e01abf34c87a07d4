#pragma once
// MPEG audio (MP3) decoding through libmpg123, fed with compressed bytes as they come and
// giving 16-bit signed PCM in the rate and channel count it was opened for.
#include <cstddef>
#include <cstdint>
#include <memory>

class CMpegAudioStream {
 public:
  CMpegAudioStream();
  ~CMpegAudioStream();
  CMpegAudioStream(const CMpegAudioStream&) = delete;
  CMpegAudioStream& operator=(const CMpegAudioStream&) = delete;

  // False when the decoder cannot be made for this output.
  bool Open(long rate, int channels);
  void Close();
  bool isOpen() const;
  // Starts a new stream (the next bytes fed begin at a frame).
  bool Restart();

  // Feeds inSize bytes (may be 0) and decodes into out as much as fits: the bytes produced,
  // or -1 when the decoder failed. Decoded frames that do not fit wait for the next call.
  long Decode(const uint8_t* in, size_t inSize, uint8_t* out, size_t capacity);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
