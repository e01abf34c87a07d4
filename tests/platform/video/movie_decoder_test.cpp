/*
 * Checks CMovieDecoder on small movies generated at test time in a temporary folder. The fixture
 * makes a plain movie and a disguised copy, which is opened with the size of key.bmp as its key. A
 * test opens a decoder, then alternates NextFrame, which steps on and gives the time, with
 * CopyFrame, which fetches the pixels, until NextFrame returns false. DecodeAll wraps that loop so
 * that two passes or two files can be compared; the sound test reads PCM between frames instead.
 */
#include "platform/video/movie_decoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "support/movie_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// The descriptions given to GenerateFiles spell out 64x48 and 12 again, so change them together.
constexpr int kW = 64, kH = 48, kFrames = 12;

struct Decoded {
  std::vector<int64_t> times;
  std::vector<std::vector<uint8_t>> frames;  // kW × kH × 4 each
};

// Reads from the current position to the end, so a second pass needs Rewind first. The buffer
// holds 64 × 48 × 4 = 12288 bytes, so the open movie must have that size.
Decoded DecodeAll(CMovieDecoder& d) {
  Decoded out;
  int64_t t = 0;
  while (d.NextFrame(t)) {
    std::vector<uint8_t> px(static_cast<size_t>(kW * kH * 4));
    EXPECT_TRUE(d.CopyFrame(px.data(), kW * 4));
    out.times.push_back(t);
    out.frames.push_back(std::move(px));
  }
  return out;
}

class MovieDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GenerateFiles(
        "key.bmp gradient size=16x16\nm.mpg movie size=64x48 frames=12 fps=30\n"
        "m.bmp disguise of=m.mpg key=key.bmp\n",
        dir.str());
    key = static_cast<int64_t>(fs::file_size(dir.path() / "key.bmp"));
  }
  std::string Path(const char* name) const { return (dir.path() / name).string(); }
  TempDir dir;
  int64_t key = 0;
};

// Rows are packed: x = 4, y = 2 gives (2 × 64 + 4) × 4 = byte 528.
const uint8_t* Pixel(const std::vector<uint8_t>& f, int x, int y) { return &f[static_cast<size_t>((y * kW + x) * 4)]; }

}  // namespace

TEST_F(MovieDecoderTest, FramesShowTheBarsAndTheCounter) {
  CMovieDecoder d;
  ASSERT_TRUE(d.Open(Path("m.mpg"))) << d.error();
  EXPECT_EQ(d.width(), kW);
  EXPECT_EQ(d.height(), kH);
  EXPECT_NEAR(d.frameMs(), 1000.0 / 30, 0.01);
  EXPECT_NEAR(static_cast<double>(d.durationMs()), 400, 40);
  EXPECT_FALSE(d.hasAudio());
  const Decoded all = DecodeAll(d);
  ASSERT_EQ(all.frames.size(), static_cast<size_t>(kFrames));
  for (int n = 0; n < kFrames; ++n) {
    EXPECT_NEAR(static_cast<double>(all.times[static_cast<size_t>(n)]), n * 1000.0 / 30, 1.0) << n;
    const auto& f = all.frames[static_cast<size_t>(n)];
    // A row above the block: every bar in its colour, away from the bars' edges.
    for (int bar = 0; bar < 8; ++bar) {
      // The middle of an 8-pixel bar: bar 3 gives 24 + 4 = 28.
      const int x = bar * kW / 8 + kW / 16;
      EXPECT_EQ(ClassifyMovieColour(Pixel(f, x, 4)), MovieBarColour(x, kW)) << "frame " << n << " bar " << bar;
    }
    // The counter strip: white up to width × (n + 1) / N, the bars after it.
    const int reach = kW * (n + 1) / kFrames;
    // Testing three pixels to either side of the edge leaves room for the codec's blur: in frame 2
    // reach is 16, so 13 must be white and 19 must not.
    if (reach >= 4) {
      EXPECT_EQ(ClassifyMovieColour(Pixel(f, reach - 3, kH - 2)), MovieColour::kWhite) << n;
    }
    // The last frame has nothing to the right of the strip, and a bar that is itself white could
    // not show where the strip ends.
    if (reach + 3 < kW && MovieBarColour(reach + 3, kW) != MovieColour::kWhite) {
      EXPECT_NE(ClassifyMovieColour(Pixel(f, reach + 3, kH - 2)), MovieColour::kWhite) << n;
    }
  }
  int64_t after = 0;
  EXPECT_FALSE(d.NextFrame(after));  // the end stays the end
}

TEST_F(MovieDecoderTest, DisguisedFilePlaysTheSameFramesAndIsNeverWritten) {
  const fs::path hidden = dir.path() / "m.bmp";
  const std::string before = ReadAll(hidden);
  struct stat st0 {};
  ASSERT_EQ(stat(hidden.c_str(), &st0), 0);
  // Read-only: a player that opened it for writing would fail here.
  fs::permissions(hidden, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  CMovieDecoder plain, disguised;
  ASSERT_TRUE(plain.Open(Path("m.mpg")));
  ASSERT_TRUE(disguised.Open(hidden.string(), key)) << disguised.error();
  const Decoded a = DecodeAll(plain), b = DecodeAll(disguised);
  ASSERT_EQ(a.frames.size(), static_cast<size_t>(kFrames));
  EXPECT_EQ(a.times, b.times);
  EXPECT_TRUE(a.frames == b.frames);
  ASSERT_TRUE(disguised.Rewind());
  // Starts at -1 so that the 0 expected below must come from NextFrame.
  int64_t t = -1;
  ASSERT_TRUE(disguised.NextFrame(t));
  EXPECT_EQ(t, 0);
  // Closed before the second stat, so that a write made on closing would show too.
  disguised.Close();

  struct stat st1 {};
  ASSERT_EQ(stat(hidden.c_str(), &st1), 0);
  EXPECT_EQ(ReadAll(hidden), before);
  EXPECT_EQ(st1.st_mtim.tv_sec, st0.st_mtim.tv_sec);
  EXPECT_EQ(st1.st_mtim.tv_nsec, st0.st_mtim.tv_nsec);
  EXPECT_EQ(st1.st_size, st0.st_size);
}

TEST_F(MovieDecoderTest, RewindStartsAgainFromTheFirstFrame) {
  CMovieDecoder d;
  ASSERT_TRUE(d.Open(Path("m.mpg")));
  const Decoded first = DecodeAll(d);
  ASSERT_TRUE(d.Rewind());
  const Decoded again = DecodeAll(d);
  EXPECT_EQ(first.times, again.times);
  EXPECT_TRUE(first.frames == again.frames);
}

TEST_F(MovieDecoderTest, BadFilesAreRefusedOrEndEarlyWithoutHarm) {
  const std::string movie = ReadAll(dir.path() / "m.mpg");
  struct Case {
    const char* name;
    std::string bytes;
    int64_t key;
    bool opens;
  };
  // The zeroed case keeps the first and last 2048 bytes and the total length. The movie must have
  // at least 4096 bytes, as the unsigned subtraction would otherwise wrap.
  const Case cases[] = {
      {"empty", "", 0, false},
      {"text", std::string(5000, 'x'), 0, false},
      {"key longer than half", movie, static_cast<int64_t>(movie.size()), false},
      {"negative key", movie, -1, false},
      {"cut in half", movie.substr(0, movie.size() / 2), 0, true},
      {"middle zeroed",
       movie.substr(0, 2048) + std::string(movie.size() - 4096, '\0') + movie.substr(movie.size() - 2048), 0, true},
  };
  for (const Case& c : cases) {
    const fs::path p = dir.path() / "bad.mpg";
    WriteFile(p, c.bytes);
    CMovieDecoder d;
    const bool opened = d.Open(p.string(), c.key);
    if (!c.opens) {
      EXPECT_FALSE(opened) << c.name;
      EXPECT_FALSE(d.error().empty()) << c.name;
      continue;
    }
    if (!opened) continue;  // refusing a damaged file is as good as reading what can be read
    int64_t t = 0;
    int n = 0;
    std::vector<uint8_t> px(static_cast<size_t>(d.width() * d.height() * 4));
    // The cap stops a damaged stream that keeps giving frames; 1000 is far above 12, so the check
    // below still fails then.
    while (d.NextFrame(t) && n < 1000) {
      d.CopyFrame(px.data(), d.width() * 4);
      ++n;
    }
    EXPECT_LE(n, kFrames) << c.name;
  }
  CMovieDecoder missing;
  EXPECT_FALSE(missing.Open((dir.path() / "none.mpg").string()));
}

TEST_F(MovieDecoderTest, TheSoundTrackComesAsStereoPcmAtTheRateAsked) {
  GenerateFiles("s.mpg movie size=64x48 frames=12 fps=30 tone=440\n", dir.str());
  CMovieDecoder d;
  ASSERT_TRUE(d.Open(Path("s.mpg"), 0, 22050)) << d.error();
  EXPECT_TRUE(d.hasAudio());
  std::vector<int16_t> pcm;
  std::vector<int16_t> chunk(4096 * 2);
  int64_t t = 0;
  while (d.NextFrame(t)) {
    // A video frame lasts 22050 / 30 = 735 sample pairs, well below the 4096 asked for. The count
    // is in pairs, hence n * 2 values.
    const size_t n = d.ReadAudio(chunk.data(), 4096);
    pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<long>(n * 2));
  }
  // Sound left over after the last picture is drained until a read gives 0.
  for (size_t n; (n = d.ReadAudio(chunk.data(), 4096)) > 0;)
    pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<long>(n * 2));
  // 400 ms at 22050 Hz (the encoder pads its last frame), the tone on both sides.
  EXPECT_NEAR(static_cast<double>(pcm.size() / 2), 22050 * 0.4, 22050 * 0.08);
  int peak = 0;
  // Left and right alternate, so i stays even. Starting at 2000 skips the first 1000 pairs, about
  // 45 ms.
  for (size_t i = 2000; i < pcm.size(); i += 2) {
    peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
    EXPECT_NEAR(pcm[i], pcm[i + 1], 64);  // joint stereo: nearly the same on both sides
  }
  EXPECT_GT(peak, 6000);
  // Without a rate the sound is not decoded.
  CMovieDecoder silent;
  ASSERT_TRUE(silent.Open(Path("s.mpg")));
  EXPECT_FALSE(silent.hasAudio());
}
