// The resource generator: what each description line writes, and how bad lines are reported.
#include <gtest/gtest.h>
#include <png.h>
#include <vorbis/vorbisfile.h>

#include "game/text/text_renderer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/little_endian.h"
#include "support/temp_dir.h"
#include "tools/gen/description.h"
#include "tools/gen/image.h"
#include "tools/gen/run.h"

namespace {

// A file that cannot be opened gives an empty vector, so the tests check the size before they
// index into the bytes.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
// Neither this nor Le16 checks the range; the caller must know that the buffer reaches past the
// field.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return le::Get32(b.data() + at); }
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return le::Get16(b.data() + at); }

// Parses the whole text before anything is generated. Errors leave as gen::CGenError, which the
// tests of bad input catch.
void Generate(const std::string& description, const std::string& out) {
  gen::Generate(gen::ParseDescription(description), out);
}

TEST(KageroGen, BmpWithAlphaPlaneHasPaddedBottomUpRowsThenWidthByteAlphaRows) {
  TempDir dir;
  // Width 5: rows of 15 bytes padded to 16; the plane is exactly 5 bytes a row.
  Generate("fig.bmp silhouette size=5x7 colour=FF0000\n", dir.str());
  auto b = ReadFile(dir.str() + "/fig.bmp");
  // The same line is painted again in memory as the reference, so the file's layout is checked
  // without fixed pixel values.
  gen::CGenImage img = gen::PaintImage(gen::ParseDescription("fig.bmp silhouette size=5x7 colour=FF0000\n")[0]);
  // The headers take 14 + 40 = 54 bytes, the colour rows 112 and the alpha rows 35, 201 in all.
  ASSERT_EQ(b.size(), 54u + 16 * 7 + 5 * 7);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le32(b, 2), b.size());
  EXPECT_NE(Le16(b, 6), 0);  // the alpha-plane marker
  EXPECT_EQ(Le32(b, 10), 54u);
  EXPECT_EQ(Le32(b, 14), 40u);
  EXPECT_EQ(Le32(b, 18), 5u);
  EXPECT_EQ(Le32(b, 22), 7u);
  EXPECT_EQ(Le16(b, 28), 24);
  EXPECT_EQ(Le32(b, 34), 16u * 7);
  for (int r = 0; r < 7; ++r) {
    // Rows are stored from the bottom up: file row 0 is picture row 6.
    const int y = 6 - r;
    for (int x = 0; x < 5; ++x) {
      // For r = 1 and x = 2 the file position is 54 + 16 + 6 = 76 and the picture position, with y
      // = 5, is (25 + 2) * 3 = 81.
      const size_t px = 54 + 16 * r + 3 * x, src = (static_cast<size_t>(y) * 5 + x) * 3;
      // The file holds blue, green, red while the painted image holds red, green, blue, so the
      // offsets 0 and 2 are crossed.
      EXPECT_EQ(b[px], img.rgb[src + 2]) << "blue at " << x << "," << y;
      EXPECT_EQ(b[px + 2], img.rgb[src]) << "red at " << x << "," << y;
      // The alpha plane starts after the colour rows, at 54 + 112 = 166. It runs bottom-up as
      // well, but its rows have no padding.
      EXPECT_EQ(b[54 + 16 * 7 + 5 * r + x], img.alpha[static_cast<size_t>(y) * 5 + x]) << "alpha at " << x << "," << y;
    }
  }
  // The figure stands on the bottom edge and has transparent corners at the top.
  EXPECT_EQ(img.alpha[0], 0);
  // Index 6 * 5 + 2 = 32 is the middle pixel of the bottom row.
  EXPECT_EQ(img.alpha[6 * 5 + 2], 255);
}

TEST(KageroGen, OpaqueBmpHasNoPlaneAndColoursTopToBottom) {
  TempDir dir;
  Generate("bg.bmp gradient size=3x2 from=102030 to=405060\n", dir.str());
  auto b = ReadFile(dir.str() + "/bg.bmp");
  // Three pixels take 9 bytes, padded to 12, so the file is 54 + 24 = 78 bytes long.
  ASSERT_EQ(b.size(), 54u + 12 * 2);
  EXPECT_EQ(Le16(b, 6), 0);
  // Last file row is the top row: the "from" colour, stored blue green red.
  EXPECT_EQ(b[54 + 12], 0x30);
  EXPECT_EQ(b[54 + 12 + 1], 0x20);
  EXPECT_EQ(b[54 + 12 + 2], 0x10);
  // The first file row is the bottom of the picture and holds the "to" colour 405060, with blue
  // 0x60 first and red 0x40 last.
  EXPECT_EQ(b[54], 0x60);
  EXPECT_EQ(b[56], 0x40);
}

TEST(KageroGen, PngKeepsSizeAndAlpha) {
  TempDir dir;
  Generate("ch.png silhouette size=40x60\nbg.png gradient size=33x9 from=FFFFFF\n", dir.str());
  for (auto [name, w, h, alpha] : {std::tuple{"ch.png", 40, 60, true}, std::tuple{"bg.png", 33, 9, false}}) {
    png_image image{};
    // libpng's simplified reader wants the struct zeroed and the version set before the first
    // call, or it refuses to read.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir.str() + "/" + name).c_str())) << name;
    EXPECT_EQ(static_cast<int>(image.width), w);
    EXPECT_EQ(static_cast<int>(image.height), h);
    EXPECT_EQ((image.format & PNG_FORMAT_FLAG_ALPHA) != 0, alpha) << name;
    // Only the header is read here, so the reader's state has to be released by hand.
    png_image_free(&image);
  }
}

TEST(KageroGen, MaskShapesAreGreyAndSpanTheRange) {
  for (const char* shape : {"wipe-left", "wipe-up", "circle", "diamond", "noise", "blinds", "spiral"}) {
    auto items = gen::ParseDescription(std::string("m.bmp mask size=64x48 shape=") + shape + "\n");
    gen::CGenImage img = gen::PaintImage(items[0]);
    // The limits start at the wrong ends so that the first pixel sets both.
    int lo = 255, hi = 0;
    for (size_t i = 0; i < img.rgb.size(); i += 3) {
      ASSERT_EQ(img.rgb[i], img.rgb[i + 1]) << shape;
      ASSERT_EQ(img.rgb[i], img.rgb[i + 2]) << shape;
      lo = std::min<int>(lo, img.rgb[i]), hi = std::max<int>(hi, img.rgb[i]);
    }
    // The darkest pixel may stop a little above 0, but the brightest has to reach 255 exactly.
    EXPECT_LT(lo, 16) << shape;
    EXPECT_EQ(hi, 255) << shape;
  }
}

// A colour-region mask: each cell of the grid has its colour of the list, the list repeating.
TEST(KageroGen, RegionMasksFillTheirCellsWithTheirColours) {
  // Three by two cells on 60x20 are 20x10 pixels each. Cells are numbered along the rows and take
  // colour number cell % 2, so cell 2 at (40, 0) is red again and cell 3 at (0, 10) is green.
  gen::CGenImage img =
      gen::PaintImage(gen::ParseDescription("r.bmp regions size=60x20 cells=3x2 colours=FF0000,00FF00\n")[0]);
  ASSERT_EQ(img.width, 60);
  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * img.width + x) * 3;
    return std::to_string(img.rgb[i]) + "," + std::to_string(img.rgb[i + 1]) + "," + std::to_string(img.rgb[i + 2]);
  };
  EXPECT_EQ(at(0, 0), "255,0,0");
  EXPECT_EQ(at(19, 9), "255,0,0");
  EXPECT_EQ(at(20, 0), "0,255,0");
  EXPECT_EQ(at(40, 0), "255,0,0") << "the list repeats";
  EXPECT_EQ(at(0, 10), "0,255,0") << "row 1 goes on from the fourth cell";
}

TEST(KageroGen, SheetsHaveTheirCellLayout) {
  // Button states lie side by side and the buttons one below the other: 2 * 96 = 192 wide and 2 *
  // 20 = 40 high. Icon frames also run to the right, 2 * 16 = 32. A layer does not change the size
  // of its picture.
  struct Case {
    const char* line;
    int w, h;
  } cases[] = {
      {"b.bmp buttons cell=96x20 states=2 count=2\n", 192, 40},
      {"i.bmp icons cell=16x17 frames=2\n", 32, 17},
      {"t.bmp thumbs size=576x324 cells=4x3\n", 576, 324},
      {"p.bmp gradient size=100x50 alpha=0\n+ frame at=10,10 size=20x20\n", 100, 50},
  };
  for (const Case& c : cases) {
    gen::CGenImage img = gen::PaintImage(gen::ParseDescription(c.line)[0]);
    EXPECT_EQ(img.width, c.w) << c.line;
    EXPECT_EQ(img.height, c.h) << c.line;
  }
  // A layer replaces colour and alpha where it lies, and only there.
  gen::CGenImage p = gen::PaintImage(gen::ParseDescription(cases[3].line)[0]);
  EXPECT_EQ(p.alpha[0], 0);
  // This is pixel (10, 10), the frame's first corner, at 10 * 100 + 10 = 1010. It is opaque
  // although the gradient below has alpha 0.
  EXPECT_EQ(p.alpha[10 * 100 + 10], 255);
}

TEST(KageroGen, ALabelIsDrawnOverItsPlateAndKeepsThePlateAroundIt) {
  // A plate with alpha, a white label on it: the plate stays opaque around the letters, which
  // are light somewhere; a label alone is transparent where nothing is written.
  gen::CGenImage p = gen::PaintImage(gen::ParseDescription(
      "n.bmp buttons cell=120x36 states=1 count=1 colour=304070 alpha=1\n+ label at=8,4 size=100x28 text=ひより\n")[0]);
  ASSERT_EQ(p.width, 120);
  // The same buttons line without its label, so that each difference between the two pictures
  // comes from the label.
  gen::CGenImage plate =
      gen::PaintImage(gen::ParseDescription("n.bmp buttons cell=120x36 states=1 count=1 colour=304070 alpha=1\n")[0]);
  EXPECT_EQ(p.alpha, plate.alpha);  // the label never makes the plate more transparent
  // Counts pixels that are light in all three channels and whose red was below 200 on the bare
  // plate, so light parts of the plate itself do not count as letters.
  int light = 0;
  for (size_t i = 0; i < p.rgb.size(); i += 3)
    light += p.rgb[i] > 200 && p.rgb[i + 1] > 200 && p.rgb[i + 2] > 200 && plate.rgb[i] < 200;
  gen::CGenImage alone = gen::PaintImage(gen::ParseDescription("l.bmp label size=100x28 text=ひより\n")[0]);
  // The alpha comparison above holds without a font, but the letter count needs one. The skip
  // leaves the test here, so the checks below do not run on such a machine either.
  if (CTextRenderer probe; !probe.Init() || probe.FontList().empty()) GTEST_SKIP() << "no Japanese font installed";
  EXPECT_GT(light, 20);
  // Index 27 * 100 + 99 is the last pixel of the 100x28 picture.
  EXPECT_EQ(alone.alpha[27 * 100 + 99], 0);  // the bottom-right corner: no letter, no shadow
  // A label line must have a text; without one it throws.
  EXPECT_THROW(gen::PaintImage(gen::ParseDescription("l.bmp label size=10x10\n")[0]), gen::CGenError);
}

// Gives the length in frames, one sample for each channel, and fills channels and rate. It returns
// -1 when the file does not open as Ogg Vorbis and -2 when decoding yields another length than the
// stream states. Neither value can match an expected length.
int64_t OggFrames(const std::string& path, int& channels, long& rate) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return -1;
  vorbis_info* vi = ov_info(&vf, -1);
  channels = vi->channels;
  rate = vi->rate;
  int64_t total = ov_pcm_total(&vf, -1);
  // Decode it all too: a stream that only has a plausible header fails here.
  char buf[4096];
  int section = 0;
  int64_t decoded = 0;
  // ov_read is asked for signed 16-bit little-endian samples and returns bytes, so 4096 bytes of
  // stereo are 1024 frames. It returns 0 at the end and a negative value on an error; both end the
  // loop, and an early end leaves the count short.
  for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;) decoded += n / (2 * channels);
  // This also closes the file that ov_fopen opened.
  ov_clear(&vf);
  return decoded == total ? total : -2;
}

TEST(KageroGen, OggReadsBackWithItsLength) {
  TempDir dir;
  Generate(
      "t.ogg tone ms=500 freq=440 rate=22050\n"
      "m.ogg music notes=C5,D5,E5,F5 tempo=120 channels=2 rate=44100\n"
      "v.ogg voice ms=250 rate=32000\n"
      "n.ogg noise ms=100\n",
      dir.str());
  // The lengths are time times rate: 500 ms at 22050 is 11025 and 250 ms at 32000 is 8000. The
  // noise line names no rate, and its 2205 frames for 100 ms show the default of 22050.
  struct Case {
    const char* name;
    int64_t frames;
    int channels;
    long rate;
  } cases[] = {
      {"t.ogg", 11025, 1, 22050},
      {"m.ogg", 4 * (44100 * 60 / 120 / 2), 2, 44100},  // four eighth notes at 120 beats a minute
      {"v.ogg", 8000, 1, 32000},
      {"n.ogg", 2205, 1, 22050},
  };
  for (const Case& c : cases) {
    int channels = 0;
    long rate = 0;
    EXPECT_EQ(OggFrames(dir.str() + "/" + c.name, channels, rate), c.frames) << c.name;
    EXPECT_EQ(channels, c.channels) << c.name;
    EXPECT_EQ(rate, c.rate) << c.name;
  }
}

TEST(KageroGen, WavIsPlainPcm) {
  TempDir dir;
  Generate("s.wav tone ms=100 rate=8000 channels=2\n", dir.str());
  auto b = ReadFile(dir.str() + "/s.wav");
  // 100 ms at 8000 Hz are 800 frames of two channels with two bytes each, 3200 bytes after a
  // 44-byte header.
  ASSERT_EQ(b.size(), 44u + 800 * 2 * 2);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The two tags are adjacent, so one comparison covers the form type and the start of the format
  // chunk.
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  // Format tag 1 is uncompressed PCM.
  EXPECT_EQ(Le16(b, 20), 1);
  EXPECT_EQ(Le16(b, 22), 2);
  EXPECT_EQ(Le32(b, 24), 8000u);
  EXPECT_EQ(Le32(b, 40), 3200u);
}

TEST(KageroGen, Mp3IsMpeg1LayerThreeFromItsFirstByteAndNeedsAnMpeg1Rate) {
  TempDir dir;
  Generate("s.mp3 tone ms=300 rate=44100 channels=2 quality=4\n", dir.str());
  auto b = ReadFile(dir.str() + "/s.mp3");
  ASSERT_GT(b.size(), 4u);
  // A frame header at once (no tag): sync, MPEG-1 Layer III, 128 kbit/s, 44100 Hz.
  EXPECT_EQ(b[0], 0xFF);
  // The mask drops the lowest bit, which only tells whether a checksum follows. The rest holds the
  // last sync bits, the version and the layer.
  EXPECT_EQ(b[1] & 0xFE, 0xFA);
  EXPECT_EQ(b[2] >> 4, 9);
  EXPECT_EQ((b[2] >> 2) & 3, 0);
  // About 300 ms at 16000 bytes a second, in whole frames.
  EXPECT_NEAR(static_cast<double>(b.size()), 4800.0, 2000.0);
  // 22050 Hz belongs to MPEG-2, so the line must be refused and not quietly resampled.
  EXPECT_THROW(Generate("t.mp3 tone ms=100 rate=22050\n", dir.str()), gen::CGenError);
}

TEST(KageroGen, MovieDecodesWithEveryFrameAndItsDisguiseRestores) {
  TempDir dir;
  Generate("key.bmp gradient size=4x4\nm.mpg movie size=64x48 frames=12 fps=30\nm.bmp disguise of=m.mpg key=key.bmp\n",
           dir.str());
  const std::string path = dir.str() + "/m.mpg";
  AVFormatContext* fmt = nullptr;
  ASSERT_EQ(avformat_open_input(&fmt, path.c_str(), nullptr, nullptr), 0);
  ASSERT_GE(avformat_find_stream_info(fmt, nullptr), 0);
  const AVCodec* codec = nullptr;
  // Also picks the decoder for the stream and stores it in codec, which the calls below rely on.
  int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  ASSERT_GE(stream, 0);
  EXPECT_EQ(fmt->streams[stream]->codecpar->codec_id, AV_CODEC_ID_MPEG1VIDEO);
  EXPECT_EQ(fmt->streams[stream]->codecpar->width, 64);
  EXPECT_EQ(fmt->streams[stream]->codecpar->height, 48);
  AVCodecContext* dec = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(dec, fmt->streams[stream]->codecpar);
  ASSERT_EQ(avcodec_open2(dec, codec, nullptr), 0);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int frames = 0;
  // Takes all frames that are ready, since one packet may give none or several.
  auto drain = [&] {
    while (avcodec_receive_frame(dec, frame) == 0) ++frames;
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == stream && avcodec_send_packet(dec, pkt) == 0) drain();
    // Each packet read has to be released before the next read, also when it belongs to another
    // stream.
    av_packet_unref(pkt);
  }
  // A null packet tells the decoder that the input has ended. It then hands out the frames it
  // still holds back; without this step the count could fall short of 12.
  avcodec_send_packet(dec, nullptr);
  drain();
  EXPECT_EQ(frames, 12);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&dec);
  avformat_close_input(&fmt);

  // Disguised: starts with the key, keeps the movie's own start at its end.
  auto movie = ReadFile(path), key = ReadFile(dir.str() + "/key.bmp"), hidden = ReadFile(dir.str() + "/m.bmp");
  // The disguised file is the key, then the movie from byte k on, then the movie's first k bytes.
  // A 4x4 key without alpha is 54 + 4 * 12 = 102 bytes, so the file grows by 102. To restore the
  // movie, the last k bytes go back over the first k and the tail is cut off.
  const size_t k = key.size();
  ASSERT_EQ(hidden.size(), movie.size() + k);
  EXPECT_TRUE(std::equal(key.begin(), key.end(), hidden.begin()));
  EXPECT_TRUE(std::equal(movie.begin() + k, movie.end(), hidden.begin() + k));
  EXPECT_TRUE(std::equal(movie.begin(), movie.begin() + k, hidden.end() - k));
}

// Generates twice into separate folders. The bytes can only match if nothing such as the time or
// an unseeded random number enters the Ogg stream, the noise or the movie.
TEST(KageroGen, SameDescriptionGivesSameBytes) {
  const std::string d =
      "a.ogg music notes=C5,E5\nb.bmp mask size=32x32 shape=noise seed=3\nc.mpg movie size=32x32 frames=5\n";
  TempDir one, two;
  Generate(d, one.str());
  Generate(d, two.str());
  for (const char* n : {"a.ogg", "b.bmp", "c.mpg"})
    EXPECT_EQ(ReadFile(one.str() + "/" + n), ReadFile(two.str() + "/" + n)) << n;
}

TEST(KageroGen, BadLinesNameTheirLine) {
  // Lines are counted from 1, with blank and comment lines included, so the first case reports 3.
  // In size=0x10 the x is the separator, which makes the width 0 and not a hex number. The frame
  // at 6,6 with size 4x4 would reach 10 in a picture of 8. A name used twice is reported on its
  // second line.
  struct Case {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"# ok\n\nx.bmp\n", 3, "no kind"},
      {"x.bmp gradient size=10x10 colour\n", 1, "not key=value"},
      {"a.bmp gradient size=1x1\nx.bmp wobble size=1x1\n", 2, "unknown kind"},
      {"x.bmp gradient size=10\n", 1, "WIDTHxHEIGHT"},
      {"x.bmp gradient size=0x10\n", 1, "outside"},
      {"x.bmp gradient size=8x8 from=12345\n", 1, "RRGGBB"},
      {"x.bmp gradient size=8x8 sise=3\n", 1, "no key sise"},
      {"x.bmp mask size=8x8 shape=star\n", 1, "shape=star"},
      {"x.bmp regions size=8x8 cells=2x2 colours=FF0000,blue\n", 1, "blue is not a colour"},
      {"x.ogg tone ms=-3\n", 1, "outside"},
      {"x.ogg music notes=C5,H5\n", 1, "note H5"},
      {"x.txt tone ms=10\n", 1, "must be named"},
      {"../x.bmp gradient size=1x1\n", 1, "relative"},
      {"x.bmp gradient size=1x1\nx.bmp gradient size=1x1\n", 2, "named twice"},
      {"+ frame at=0,0 size=1x1\n", 1, "picture line before"},
      {"x.bmp gradient size=8x8\n+ frame size=4x4\n", 2, "at=X,Y"},
      {"x.bmp gradient size=8x8\n\n+ frame at=6,6 size=4x4\n", 3, "does not fit"},
      {"x.mpg movie size=33x32\n", 1, "even"},
      {"y.bmp disguise of=x.mpg\n", 1, "key="},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps files of an earlier one from having any effect.
    TempDir dir;
    try {
      Generate(c.text, dir.str());
      // Reached only when the bad line raised no error.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const gen::CGenError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.text;
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << " said: " << e.what();
    }
  }
}

TEST(KageroGen, FileErrorsGoToStderrAsFileColonLine) {
  TempDir dir;
  const std::string desc = dir.str() + "/d.txt";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the generator opens it.
  std::ofstream(desc) << "ok.bmp gradient size=2x2\nbad.bmp gradient size=2x\n";
  // The capture has to start before the call, and taking the text afterwards ends it.
  testing::internal::CaptureStderr();
  EXPECT_EQ(gen::GenerateFromFile(desc, dir.str() + "/out"), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(desc + ":2: bad.bmp:"), std::string::npos) << err;
  // Nothing is written when a later line is bad.
  EXPECT_FALSE(std::ifstream(dir.str() + "/out/ok.bmp").good());
}

}  // namespace
