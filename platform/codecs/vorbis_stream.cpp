/*
 * Adapts vorbisfile to an IVorbisByteSource through four free functions that forward to it. Open
 * records the channel count and rate, and Read compares each decoded block with them, so a change
 * of format is reported instead of passed on as ordinary PCM. On a stream that is not open, reads,
 * seeks and queries return fixed values without calling the library.
 */
#include "platform/codecs/vorbis_stream.h"

#include <vorbis/vorbisfile.h>

struct CVorbisStream::State {
  OggVorbis_File file{};
  bool open = false;
  int channels = 0;
  long rate = 0;
};

namespace {

// The void pointer must be exactly the IVorbisByteSource pointer Open handed over, since a cast
// back from void adjusts nothing for a derived class.
size_t ReadCallback(void* ptr, size_t size, size_t count, void* source) {
  return static_cast<IVorbisByteSource*>(source)->ReadBytes(ptr, size, count);
}
int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  return static_cast<IVorbisByteSource*>(source)->SeekBytes(offset, origin);
}
int CloseCallback(void* source) { return static_cast<IVorbisByteSource*>(source)->CloseSource(); }
long TellCallback(void* source) { return static_cast<IVorbisByteSource*>(source)->TellBytes(); }

}  // namespace

CVorbisStream::CVorbisStream() : m_state(std::make_unique<State>()) {}

CVorbisStream::~CVorbisStream() { Clear(); }

int CVorbisStream::Open(IVorbisByteSource& source) {
  Clear();
  const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
  const int result = ov_open_callbacks(&source, &m_state->file, nullptr, 0, callbacks);
  if (result != 0) return result;  // vorbisfile has cleaned up after itself
  const vorbis_info* info = ov_info(&m_state->file, -1);
  if (!info) {
    // Cleared by hand because the open flag is still false and Clear would pass it by.
    ov_clear(&m_state->file);
    return OV_EBADHEADER;
  }
  m_state->open = true;
  m_state->channels = info->channels;
  m_state->rate = info->rate;
  return 0;
}

void CVorbisStream::Clear() {
  // ov_clear also runs CloseCallback, so the source must still be alive here.
  if (m_state->open) ov_clear(&m_state->file);
  m_state->open = false;
  m_state->channels = 0;
  m_state->rate = 0;
}

bool CVorbisStream::isOpen() const { return m_state->open; }
int CVorbisStream::channels() const { return m_state->channels; }
long CVorbisStream::rate() const { return m_state->rate; }

// The -1 asks for the total over all links of a chained stream.
int64_t CVorbisStream::PcmTotal() { return m_state->open ? ov_pcm_total(&m_state->file, -1) : -1; }

long CVorbisStream::Read(char* destination, int bytes) {
  if (!m_state->open) return 0;
  int section = 0;
  // The literals ask for little-endian, 2-byte, signed samples. One call gives at most one
  // packet's worth, often less than asked for, so filling a buffer takes several calls.
  const long n = ov_read(&m_state->file, destination, bytes, 0, 2, 1, &section);
  if (n < 0) return kHole;
  if (n > 0) {
    const vorbis_info* info = ov_info(&m_state->file, section);
    // The block is already in destination by now and the position is past it; its byte count is
    // not returned.
    if (!info || info->channels != m_state->channels || info->rate != m_state->rate) return kFormatChanged;
  }
  return n;
}

int CVorbisStream::PcmSeek(int64_t frame) { return m_state->open ? ov_pcm_seek(&m_state->file, frame) : -1; }
int CVorbisStream::TimeSeek(double seconds) { return m_state->open ? ov_time_seek(&m_state->file, seconds) : -1; }
double CVorbisStream::TimeTell() { return m_state->open ? ov_time_tell(&m_state->file) : 0.0; }
