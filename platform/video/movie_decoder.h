#pragma once
// A movie read through libavformat/libavcodec: the video as frames converted (libswscale) into
// 32-bit B, G, R, x pixels, the audio (if any) as 16-bit stereo PCM at a rate of the caller's
// choice (libswresample). The file is only ever opened for reading. A disguised file (its first
// K bytes replaced by a key and the true first K bytes kept at its end) is read through our own
// I/O callbacks as the movie it hides: bytes 0..K come from the last K bytes, the rest from
// where they are, and the copy at the end is not part of the movie.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CMovieDecoder {
 public:
  CMovieDecoder();
  ~CMovieDecoder();
  CMovieDecoder(const CMovieDecoder&) = delete;
  CMovieDecoder& operator=(const CMovieDecoder&) = delete;

  // Loads libav, once for the whole program; the first Open does it when nothing did before
  // (some 40 ms). Any thread may call it, so a program can have it done ahead of its first
  // movie. False, with the reason, when the libraries cannot be loaded (Open then fails too).
  static bool LoadLibraries(std::string* error = nullptr);

  // disguiseLength: K for a disguised file, 0 for a plain one. audioRate: the PCM rate wanted
  // (0: the audio is not decoded). False, with a reason in error(), when the file cannot be
  // read as a movie with a video stream.
  bool Open(const std::string& path, int64_t disguiseLength = 0, int audioRate = 0);
  void Close();
  bool isOpen() const;
  const std::string& error() const { return m_error; }

  int width() const;
  int height() const;
  // The container's length in ms (0 when it does not say), and the frame rate's period.
  int64_t durationMs() const;
  double frameMs() const;
  bool hasAudio() const;

  // Decodes the next video frame; its time in ms from the start. False at the end of the
  // video (or when its data is broken past recovery).
  bool NextFrame(int64_t& timeMs);
  // Converts the last decoded frame into width() × height() pixels of 4 bytes (B, G, R, x).
  // False when no frame was decoded yet.
  bool CopyFrame(uint8_t* pixels, int pitch);
  // Up to frames stereo frames of the sound, reading on in the file as far as needed (the video
  // packets met on the way wait for NextFrame; sound decoded with the video waits up to eight
  // seconds). The frames written.
  size_t ReadAudio(int16_t* out, size_t frames);

  // Back to the start (a looping movie). False when the file cannot seek.
  bool Rewind();

 private:
  struct State;
  std::unique_ptr<State> m_state;
  std::string m_error;
};
