#pragma once
// The first frame header of an MPEG-1 audio image (after an ID3v2 tag), which gives the
// decoder its output format and the streaming its chunk size.
#include <cstddef>
#include <cstdint>

struct Mp3Header {
  size_t frameOffset = 0;  // the first frame header, after an ID3v2 tag
  size_t frameBytes = 0;   // from there to the end, without an ID3v1 tag
  int layer = 0;           // 1, 2 or 3
  int bitrateKbps = 0;
  uint32_t rate = 0;
  int channels = 0;
  uint32_t frameSize = 0;  // bitrate * 144000 / rate (no slot byte counted)
  uint32_t averageBytesPerSecond = 0;
  uint32_t samplesPerFrame = 0;
};

enum : int {
  kMp3Ok = 0,
  kMp3BadHeader = 1,  // reserved layer, free-format or bad bitrate, reserved rate
  kMp3TooSmall = 5,   // 128 bytes or less
  kMp3TagTooLarge = 6,
  kMp3NoSync = 7,    // first byte not 0xFF
  kMp3NotMpeg1 = 8,  // second byte below 0xF8
};

int ParseMp3Header(const uint8_t* image, size_t size, Mp3Header& out);
