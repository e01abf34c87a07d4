// The three readers against known signals: WAV chunks and their faults, MP3 headers, Ogg and
// MP3 decoding (sample counts, the end, loops, seeking, broken streams).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/sound/acm.h"
#include "engine/sound/mp3_header.h"
#include "engine/sound/ogg_vorbis.h"
#include "engine/sound/wave_reader.h"
#include "support/sound_fixtures.h"

namespace {

std::vector<uint8_t> Bytes(size_t n, uint8_t v = 0x10) { return std::vector<uint8_t>(n, v); }

TEST(WaveReader, ChunksAndFormatsGiveTheirCodes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    int code;
    uint32_t dataSize;
  };
  const std::vector<Case> cases = {
      {"stereo 16-bit PCM", MakeWave(1, 2, 44100, 4, 16, Bytes(400)), kWaveOk, 400},
      {"mono 8-bit PCM", MakeWave(1, 1, 22050, 1, 8, Bytes(99)), kWaveOk, 99},
      {"data cut to whole blocks", MakeWave(1, 2, 44100, 4, 16, Bytes(403)), kWaveOk, 400},
      {"data size past the end is cut", MakeWave(1, 2, 44100, 4, 16, Bytes(40), 16, 0x7FFFFFF0), kWaveOk, 40},
      {"fmt with extra bytes", MakeWave(1, 1, 8000, 2, 16, Bytes(8), 18), kWaveOk, 8},
      {"fmt shorter than 16 bytes", MakeWave(1, 1, 8000, 2, 16, Bytes(8), 14), kWaveNoFormat, 0},
      {"zero channels", MakeWave(1, 0, 44100, 4, 16, Bytes(8)), kWaveBadFormat, 0},
      {"zero rate", MakeWave(1, 2, 0, 4, 16, Bytes(8)), kWaveBadFormat, 0},
      {"zero block alignment", MakeWave(1, 2, 44100, 0, 16, Bytes(8)), kWaveBadFormat, 0},
      {"absurd rate", MakeWave(1, 2, 4000000000u, 4, 16, Bytes(8)), kWaveBadFormat, 0},
      {"block alignment not a frame", MakeWave(1, 2, 44100, 3, 16, Bytes(8)), kWaveBadFormat, 0},
      {"six channels", MakeWave(1, 6, 44100, 12, 16, Bytes(24)), kWaveBadFormat, 0},
      {"ADPCM", MakeWave(0x11, 1, 22050, 512, 4, Bytes(512), 20), kWaveBadFormat, 0},
  };
  for (const Case& c : cases) {
    WaveInfo info;
    EXPECT_EQ(ReadWave(c.image.data(), c.image.size(), info), c.code) << c.what;
    if (c.code == kWaveOk) {
      EXPECT_EQ(info.dataSize, c.dataSize) << c.what;
    }
  }
  // No data chunk; not a RIFF WAVE at all; a fmt chunk claiming more than the file.
  std::vector<uint8_t> noData = MakeWave(1, 1, 8000, 2, 16, {});
  noData.resize(noData.size() - 8);
  WaveInfo info;
  EXPECT_EQ(ReadWave(noData.data(), noData.size(), info), kWaveNoData);
  const uint8_t ogg[] = "OggS and more bytes";
  EXPECT_EQ(ReadWave(ogg, sizeof ogg, info), kWaveNotRiff);
  std::vector<uint8_t> longFmt = MakeWave(1, 1, 8000, 2, 16, {}, 16);
  longFmt[16] = 0xFF, longFmt[17] = 0xFF;  // fmt size 0xFFFF: runs past the end, no data after it
  EXPECT_EQ(ReadWave(longFmt.data(), longFmt.size(), info), kWaveNoData);
}

// A form size smaller than "WAVE" itself ends the form before the first chunk: nothing is read
// past it (the search for "fmt " once started beyond the form's end and walked off the image).
TEST(WaveReader, AFormTooShortForItsOwnTypeHoldsNoChunks) {
  WaveInfo info;
  for (uint8_t formSize : {0, 1, 3}) {
    std::vector<uint8_t> wave = MakeWave(1, 1, 8000, 2, 16, Bytes(8));
    wave[4] = formSize, wave[5] = wave[6] = wave[7] = 0;
    EXPECT_EQ(ReadWave(wave.data(), wave.size(), info), kWaveNoFormat) << int(formSize);
  }
  // What mp3_fuzz found (a streamed WAV): form size 1, then empty chunks, one at 36 declaring
  // 0xAD000000 bytes; before the mend the search read at random far past the image.
  const std::vector<uint8_t> found = {0x52, 0x49, 0x46, 0x46, 0x01, 0x00, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45,
                                      0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x6d, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00, 0xad, 0x28, 0x1c};
  EXPECT_EQ(ReadWave(found.data(), found.size(), info), kWaveNoFormat);
}

std::vector<uint8_t> Mp3Image(uint8_t h1, uint8_t h2, uint8_t h3, size_t size = 1000) {
  std::vector<uint8_t> b(size, 0);
  b[0] = 0xFF, b[1] = h1, b[2] = h2, b[3] = h3;
  return b;
}

TEST(Mp3Header, HeadersGiveFormatsOrCodes) {
  Mp3Header h;
  std::vector<uint8_t> good = Mp3Image(0xFB, 0x90, 0x44);  // Layer III, 128 kbit/s, 44100 Hz, stereo
  ASSERT_EQ(ParseMp3Header(good.data(), good.size(), h), kMp3Ok);
  EXPECT_EQ(h.frameSize, 417u);
  EXPECT_EQ(h.averageBytesPerSecond, 16000u);
  EXPECT_EQ(h.channels, 2);
  EXPECT_EQ(h.layer, 3);
  std::vector<uint8_t> mono = Mp3Image(0xFB, 0x90, 0xC4);
  ASSERT_EQ(ParseMp3Header(mono.data(), mono.size(), h), kMp3Ok);
  EXPECT_EQ(h.channels, 1);

  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    int code;
  };
  std::vector<uint8_t> tag = Mp3Image(0xFB, 0x90, 0x44, 1000);
  std::memcpy(tag.data(), "ID3\x03\x00\x00\x00\x00\x07\x06", 10);  // 7 * 128 + 6 + 10 = 912: 88 bytes left
  std::vector<Case> cases = {
      {"128 bytes", Mp3Image(0xFB, 0x90, 0x44, 128), kMp3TooSmall},
      {"a tag leaving 88 bytes", tag, kMp3TagTooLarge},
      {"no sync", Mp3Image(0xFB, 0x90, 0x44), kMp3NoSync},
      {"MPEG-2", Mp3Image(0xF3, 0x90, 0x44), kMp3NotMpeg1},
      {"reserved layer", Mp3Image(0xF9, 0x90, 0x44), kMp3BadHeader},
      {"free-format bitrate", Mp3Image(0xFB, 0x00, 0x44), kMp3BadHeader},
      {"bitrate index 15", Mp3Image(0xFB, 0xF0, 0x44), kMp3BadHeader},
      {"reserved rate", Mp3Image(0xFB, 0x9C, 0x44), kMp3BadHeader},
  };
  cases[2].image[0] = 0xFE;
  for (const Case& c : cases) EXPECT_EQ(ParseMp3Header(c.image.data(), c.image.size(), h), c.code) << c.what;
}

TEST(OggVorbis, DecodesTheWholeSoundThenSilenceAndLoopsToItsStartOrLoopPosition) {
  const std::string line = "t.ogg tone rate=22050 ms=1000 freq=440";
  const std::vector<uint8_t> ogg = GenerateSound(line);
  COggVorbis d;
  ASSERT_EQ(d.OpenMemory(ogg.data(), ogg.size()), 0);
  ASSERT_NE(d.GetFormat(), nullptr);
  EXPECT_EQ(d.GetFormat()->rate, 22050u);
  EXPECT_EQ(d.GetFormat()->channels, 1);
  EXPECT_EQ(d.GetTotalBytes(), 22050u * 2);

  // All of it, in requests of odd sizes through the carry-over, then silence and 99.
  std::vector<uint8_t> all(44100 + 1000, 0xAB);
  uint32_t at = 0;
  int last = 0;
  while (at < all.size()) {
    const uint32_t n = std::min<uint32_t>(3001, static_cast<uint32_t>(all.size()) - at);
    last = d.Decode(all.data() + at, n, 0);
    at += n;
  }
  EXPECT_EQ(last, COggVorbis::kEnd);
  for (size_t i = 44100; i < all.size(); ++i) ASSERT_EQ(all[i], 0) << "silence after the end at " << i;
  std::vector<uint8_t> more(100, 0xAB);
  EXPECT_EQ(d.Decode(more.data(), 100, 0), COggVorbis::kEnd);
  EXPECT_EQ(more, std::vector<uint8_t>(100, 0));

  // Looping: the request that meets the end goes on with the start.
  d.ClearCarry();
  d.SeekTime(0);
  std::vector<uint8_t> looped(44100 + 2000);
  EXPECT_EQ(d.Decode(looped.data(), static_cast<uint32_t>(looped.size()), 1), 1);
  EXPECT_EQ(std::memcmp(looped.data() + 44100, all.data(), 2000), 0);

  // A loop position of 500 ms: the end goes on with the PCM from half a second.
  d.ClearCarry();
  d.SeekTime(0);
  d.SetLoopPosition(500);
  std::vector<uint8_t> fromLoop(44100 + 2000);
  EXPECT_EQ(d.Decode(fromLoop.data(), static_cast<uint32_t>(fromLoop.size()), 0), 1);
  EXPECT_EQ(std::memcmp(fromLoop.data() + 44100, all.data() + 22050, 2000), 0);

  // A loop position past the end ends the request as a sound without a loop.
  d.ClearCarry();
  d.SeekTime(0);
  d.SetLoopPosition(5000);
  std::vector<uint8_t> past(44100 + 100, 0xAB);
  EXPECT_EQ(d.Decode(past.data(), static_cast<uint32_t>(past.size()), 0), COggVorbis::kEnd);
}

TEST(OggVorbis, RefusesWhatIsNotOggOrBroken) {
  COggVorbis d;
  const std::vector<uint8_t> ogg = GenerateSound("t.ogg tone ms=200");
  std::vector<uint8_t> notS = ogg;
  notS[3] = 'X';
  EXPECT_EQ(d.OpenMemory(notS.data(), notS.size()), 2);
  EXPECT_EQ(d.OpenMemoryCopy(notS.data(), notS.size()), 2);
  EXPECT_EQ(d.OpenMemory(nullptr, 10), 1);
  std::vector<uint8_t> garbage(500, 0x55);
  std::memcpy(garbage.data(), "OggS", 4);
  EXPECT_EQ(d.OpenMemory(garbage.data(), garbage.size()), 3);
  EXPECT_EQ(d.OpenMemoryCopy(garbage.data(), garbage.size()), 1);
  EXPECT_FALSE(d.IsOpen());
  // Cut in the middle: opens or not, but decoding ends in silence, never a hang.
  std::vector<uint8_t> cut(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2));
  if (d.OpenMemory(cut.data(), cut.size()) == 0) {
    std::vector<uint8_t> out(44100 * 4);
    for (int i = 0; i < 3; ++i) d.Decode(out.data(), static_cast<uint32_t>(out.size()), 1);
  }
  // Bytes flipped after the headers: holes are skipped, the request still ends.
  std::vector<uint8_t> flipped = ogg;
  for (size_t i = flipped.size() / 2; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
  if (d.OpenMemory(flipped.data(), flipped.size()) == 0) {
    std::vector<uint8_t> out(44100 * 4);
    for (int i = 0; i < 3; ++i) d.Decode(out.data(), static_cast<uint32_t>(out.size()), 1);
  }
}

TEST(OggVorbis, MemorySeekFollowsItsOrigins) {
  const std::vector<uint8_t> ogg = GenerateSound("t.ogg tone ms=200");
  COggVorbis d;
  ASSERT_EQ(d.OpenMemory(ogg.data(), ogg.size()), 0);
  EXPECT_EQ(d.fseek_memory(-10, 2), 0);
  EXPECT_EQ(d.ftell_memory(), static_cast<long>(ogg.size() - 10));
  EXPECT_EQ(d.fseek_memory(-1, 0), -1);
  EXPECT_EQ(d.ftell_memory(), static_cast<long>(ogg.size() - 10));
  EXPECT_EQ(d.fseek_memory(5, 7), 0);
  EXPECT_EQ(d.ftell_memory(), 0);
  EXPECT_EQ(d.fseek_memory(0x100000000LL + 4, 0), 0);  // only the low 32 bits count
  EXPECT_EQ(d.ftell_memory(), 4);
  uint8_t b[8];
  EXPECT_EQ(d.fread_memory(b, 0, 8), 0u);
  EXPECT_EQ(d.fread_memory(b, 4, 2), 2u);
  d.fseek_memory(0, 2);
  EXPECT_EQ(d.fread_memory(b, 1, 8), 0u);
}

TEST(Mp3Decoder, WholeConversionGivesTheSoundsLengthAndStreamsLoop) {
  const std::string line = "t.mp3 tone rate=44100 channels=2 ms=1000 freq=440";
  const std::vector<uint8_t> mp3 = GenerateSound(line);
  CAcm acm;
  ASSERT_EQ(acm.Open(mp3.data(), mp3.size()), 0);
  EXPECT_EQ(acm.GetFormat()->rate, 44100u);
  EXPECT_EQ(acm.GetFormat()->channels, 2);
  std::vector<uint8_t> pcm;
  ASSERT_EQ(acm.ConvertAll(pcm), 0);
  // The encoder pads to whole frames and adds its delay: within two frames of the signal.
  const int64_t frames = static_cast<int64_t>(acm.GetConvertedLength() / 4);
  EXPECT_NEAR(frames, 44100, 2 * 1152 + 1152);

  // A one-second streamed MP3 is taken (it is far below 32 chunks of PCM).
  CMp3 stream;
  ASSERT_EQ(stream.OpenStream(mp3.data(), mp3.size()), 0);
  EXPECT_GT(stream.validCount(), 0u);
  // Without looping: the PCM, then silence and 99.
  std::vector<uint8_t> out(size_t(frames) * 4 + 8000, 0xAB);
  EXPECT_EQ(stream.CopyPcm(out.data(), static_cast<uint32_t>(out.size()), 0), CMp3::kEnd);
  for (size_t i = out.size() - 4000; i < out.size(); ++i) ASSERT_EQ(out[i], 0);
  // Rewound and looping: two seconds come out of a one-second sound with no silence at its end.
  stream.Rewind();
  std::vector<uint8_t> two(44100 * 4 * 2);
  uint32_t got = 0;
  while (got < two.size()) {
    const uint32_t n = std::min<uint32_t>(44100, static_cast<uint32_t>(two.size()) - got);
    EXPECT_NE(stream.CopyPcm(two.data() + got, n, 1), CMp3::kEnd);
    got += n;
  }
  int64_t energy = 0;
  for (size_t i = two.size() - 20000; i < two.size(); i += 2) energy += std::abs(int16_t(two[i] | two[i + 1] << 8));
  EXPECT_GT(energy, 0);

  // Headers that parse but no frame that decodes: refused.
  std::vector<uint8_t> junk = Mp3Image(0xFB, 0x90, 0x44, 3000);
  for (size_t i = 4; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 37);
  CMp3 bad;
  EXPECT_NE(bad.OpenStream(junk.data(), junk.size()), 0);
}

TEST(Mp3Decoder, StreamsWavPcmAsItIs) {
  std::vector<uint8_t> data(8000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> wav = MakeWave(1, 1, 8000, 2, 16, data);
  CMp3 stream;
  ASSERT_EQ(stream.OpenStream(wav.data(), wav.size()), 0);
  std::vector<uint8_t> out(9000, 0xAB);
  EXPECT_EQ(stream.CopyPcm(out.data(), 9000, 0), CMp3::kEnd);
  EXPECT_EQ(std::memcmp(out.data(), data.data(), data.size()), 0);
  EXPECT_EQ(out[8500], 0);
  const std::vector<uint8_t> adpcm = MakeWave(0x11, 1, 22050, 512, 4, Bytes(1024), 20);
  EXPECT_EQ(stream.OpenStream(adpcm.data(), adpcm.size()), 1);
}

}  // namespace
