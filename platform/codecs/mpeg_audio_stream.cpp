/*
 * Wraps one libmpg123 handle in feed mode. Open makes and configures it, Decode pushes compressed
 * bytes in and pulls PCM out in the same call, and Restart gets a fresh decoder by opening again
 * with the remembered format.
 */
#include "platform/codecs/mpeg_audio_stream.h"

#include <mpg123.h>

#include <mutex>

struct CMpegAudioStream::State {
  mpg123_handle* handle = nullptr;
  long rate = 0;
  int channels = 0;
};

namespace {
std::once_flag g_initOnce;  // the library's one-time set-up (a no-op in newer versions)
}

CMpegAudioStream::CMpegAudioStream() : m_state(std::make_unique<State>()) {}

CMpegAudioStream::~CMpegAudioStream() { Close(); }

bool CMpegAudioStream::Open(long rate, int channels) {
  Close();
  std::call_once(g_initOnce, [] { mpg123_init(); });
  int error = MPG123_OK;
  mpg123_handle* h = mpg123_new(nullptr, &error);
  if (!h) return false;
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Clearing the table first leaves the format added next as the only output allowed.
  mpg123_format_none(h);
  if (mpg123_format(h, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
      mpg123_open_feed(h) != MPG123_OK) {
    // The handle is not in m_state yet, so Close would not find it.
    mpg123_delete(h);
    return false;
  }
  m_state->handle = h;
  m_state->rate = rate;
  m_state->channels = channels;
  return true;
}

void CMpegAudioStream::Close() {
  if (m_state->handle) mpg123_delete(m_state->handle);
  m_state->handle = nullptr;
}

bool CMpegAudioStream::isOpen() const { return m_state->handle != nullptr; }

bool CMpegAudioStream::Restart() {
  if (!m_state->handle) return false;
  // Open deletes the old decoder first, along with any input or PCM it still held, so a failure
  // here leaves the stream closed.
  return Open(m_state->rate, m_state->channels);
}

long CMpegAudioStream::Decode(const uint8_t* in, size_t inSize, uint8_t* out, size_t capacity) {
  mpg123_handle* h = m_state->handle;
  if (!h) return -1;
  if (inSize > 0 && mpg123_feed(h, in, inSize) != MPG123_OK) return -1;
  size_t total = 0;
  // Reads until the decoder wants more input or the room is used up.
  while (total < capacity) {
    size_t done = 0;
    const int r = mpg123_read(h, out + total, capacity - total, &done);
    // Counted before the result is looked at, because a read that asks for more input can still
    // have produced bytes.
    total += done;
    if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
    // MPG123_NEW_FORMAT announces the output format and is no error, so the loop reads on.
    if (r == MPG123_NEW_FORMAT || r == MPG123_OK) continue;
    return total > 0 ? static_cast<long>(total) : -1;  // an error: keep what came before it
  }
  return static_cast<long>(total);
}
