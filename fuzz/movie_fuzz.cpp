// Any bytes as a movie file, opened plain and as a disguised file (the key length from the first
// two bytes), a few frames decoded, converted and rewound: our read and seek callbacks and the
// frame handling, never a crash, a read past a buffer or a hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/video/movie_decoder.h"

namespace {

// One file for the whole run, rewritten for each input (the decoder reads files), removed at exit.
std::string MakePath() {
  char tmpl[] = "/tmp/kagero_movie_fuzz_XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd >= 0) close(fd);
  return std::string(tmpl);
}
void RemoveFile();
const std::string& FuzzPath() {
  static const std::string path = MakePath();
  static const bool cleanup = (std::atexit(RemoveFile), true);
  (void)cleanup;
  return path;
}
void RemoveFile() { std::remove(FuzzPath().c_str()); }

void Play(CMovieDecoder& d) {
  std::vector<uint8_t> pixels(static_cast<size_t>(d.width()) * static_cast<size_t>(d.height()) * 4);
  std::vector<int16_t> pcm(4096 * 2);
  int64_t t = 0;
  for (int i = 0; i < 8 && d.NextFrame(t); ++i) {
    d.CopyFrame(pixels.data(), d.width() * 4);
    d.ReadAudio(pcm.data(), 4096);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200000) return 0;
  std::FILE* f = std::fopen(FuzzPath().c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  const int64_t key = size >= 2 ? (data[0] | data[1] << 8) : 0;
  for (int64_t k : {int64_t{0}, key}) {
    CMovieDecoder d;
    if (!d.Open(FuzzPath(), k, 44100)) continue;
    Play(d);
    if (d.Rewind()) Play(d);
  }
  return 0;
}
