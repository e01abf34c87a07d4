/*
 * Streams 16-bit samples into a WAV file whose length is not known until the end. Append counts
 * the bytes it writes, and Close seeks back to put that count into the two size fields. A failed
 * write is remembered in m_failed, which makes later Appends give up and Close report failure.
 */
#include "platform/audio/wav_file_writer.h"

#include <cerrno>
#include <cstring>

namespace {

// The shifts fix the byte order, low byte first, whatever the host's: 0x00010203 becomes 03 02 01
// 00.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) { p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8); }

void Header(uint8_t* h, const AudioFormat& f, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
  // data.
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);
  Put16(h + 22, f.channels);
  Put32(h + 24, f.rate);
  Put32(h + 28, f.bytesPerSecond());
  Put16(h + 32, static_cast<uint16_t>(f.blockAlign()));
  Put16(h + 34, f.bitsPerSample);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}

}  // namespace

CWavFileWriter::~CWavFileWriter() { Close(nullptr); }

bool CWavFileWriter::Open(const std::string& path, const AudioFormat& format, std::string* error) {
  Close(nullptr);
  m_path = path;
  m_file = std::fopen(path.c_str(), "wb");
  if (!m_file) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  uint8_t h[44];
  Header(h, format, 0);
  m_dataBytes = 0;
  // A short write does not fail Open; it shows up in Append and Close.
  m_failed = std::fwrite(h, 1, sizeof h, m_file) != sizeof h;
  // The header keeps the format; Close rewrites only the two sizes.
  return true;
}

bool CWavFileWriter::Append(const int16_t* samples, size_t count) {
  if (!m_file || m_failed) return false;
  uint8_t bytes[4096];
  while (count > 0) {
    // The block holds 2048 samples, so 5000 go out as 2048, 2048 and 904.
    const size_t n = std::min(count, sizeof bytes / 2);
    for (size_t i = 0; i < n; ++i) Put16(bytes + 2 * i, static_cast<uint16_t>(samples[i]));
    if (std::fwrite(bytes, 1, 2 * n, m_file) != 2 * n) m_failed = true;
    m_dataBytes += 2 * n;
    samples += n, count -= n;
  }
  return !m_failed;
}

bool CWavFileWriter::Close(std::string* error) {
  if (!m_file) return true;
  bool ok = !m_failed;
  // Capped so that adding 36 still fits in 32 bits.
  const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(m_dataBytes, 0xFFFFFFFFu - 36));
  uint8_t sizes[4];
  Put32(sizes, 36 + data);
  ok = ok && std::fseek(m_file, 4, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, m_file) == 4;
  Put32(sizes, data);
  ok = ok && std::fseek(m_file, 40, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, m_file) == 4;
  // fclose stands first so that the file is closed even after a failure; its last flush can fail
  // too.
  ok = (std::fclose(m_file) == 0) && ok;
  m_file = nullptr;
  if (!ok && error) *error = "cannot write " + m_path;
  return ok;
}
