#pragma once
// Writes 16-bit PCM to a RIFF WAVE file as it comes: the header is written first with zero
// sizes and completed by Close.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/audio/audio_format.h"

class CWavFileWriter {
 public:
  CWavFileWriter() = default;
  ~CWavFileWriter();
  CWavFileWriter(const CWavFileWriter&) = delete;
  CWavFileWriter& operator=(const CWavFileWriter&) = delete;

  bool Open(const std::string& path, const AudioFormat& format, std::string* error);
  bool Append(const int16_t* samples, size_t count);
  // Completes the header; false (with the reason) when anything could not be written.
  bool Close(std::string* error);
  bool isOpen() const { return m_file != nullptr; }

 private:
  std::FILE* m_file = nullptr;
  std::string m_path;
  uint64_t m_dataBytes = 0;
  bool m_failed = false;
};
