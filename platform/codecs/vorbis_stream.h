#pragma once
// Ogg Vorbis decoding through vorbisfile, over a byte source the caller supplies (the engine's
// decoders read their memory image through it). 16-bit signed little-endian PCM out.
#include <cstddef>
#include <cstdint>
#include <memory>

// The four callbacks vorbisfile reads through, in its order: read, seek, close, tell.
class IVorbisByteSource {
 public:
  virtual ~IVorbisByteSource() = default;
  virtual size_t ReadBytes(void* destination, size_t size, size_t count) = 0;
  virtual int SeekBytes(int64_t offset, int origin) = 0;  // 0 or -1
  virtual int CloseSource() = 0;
  virtual long TellBytes() = 0;
};

class CVorbisStream {
 public:
  // Read results below 0.
  static constexpr long kHole = -1;           // a gap or a bad packet; decoding can go on
  static constexpr long kFormatChanged = -2;  // a chained stream with other channels or rate

  CVorbisStream();
  ~CVorbisStream();
  CVorbisStream(const CVorbisStream&) = delete;
  CVorbisStream& operator=(const CVorbisStream&) = delete;

  // 0 when open; otherwise vorbisfile refused the stream. The source must outlive the stream.
  int Open(IVorbisByteSource& source);
  void Clear();
  bool isOpen() const;

  int channels() const;
  long rate() const;
  // Sample frames of the whole stream; below 0 when it cannot be known.
  int64_t PcmTotal();
  // Up to `bytes` of PCM: the count, 0 at the end, or kHole / kFormatChanged.
  long Read(char* destination, int bytes);
  int PcmSeek(int64_t frame);    // 0 on success
  int TimeSeek(double seconds);  // 0 on success
  double TimeTell();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
