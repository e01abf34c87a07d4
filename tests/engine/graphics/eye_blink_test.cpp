/*
 * Checks the eye blink record and its player. CEyeBlinkFile becomes a fixed 1392-byte block
 * through Encode and is read back by Parse; CEyeBlink takes such a record in Start, and Advance
 * then moves its tick, frame and pass count on. Advance is handed a function whose number decides
 * on an early restart, so the tests choose when that happens and stay repeatable.
 */
#include "engine/graphics/eye_blink.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CEyeBlinkFile TwoFrames() {
  CEyeBlinkFile f;
  f.frames[0] = {0, 0, 10, 5, 0, 0, 2};
  f.frames[1] = {10, 0, 10, 5, 0, 0, 0};
  // Width 0 marks a frame as empty, so playback wraps from frame 1 back to frame 0.
  for (int i = 2; i < CEyeBlinkFile::kFrames; ++i) f.frames[static_cast<size_t>(i)].width = 0;
  f.overlay = "eye.png";
  f.screenBlend = 1;
  return f;
}

// 1 % 100 is not 0, so Advance does not restart the blink with this source.
const std::function<int()> kNeverReset = [] { return 1; };

TEST(EyeBlinkFile, RoundTripsAndKeepsTheLayout) {
  CEyeBlinkFile f = TwoFrames();
  f.passes = 3;
  f.frames[39] = {1, 2, 3, 4, 5, 6, 7};
  const std::string bytes = f.Encode();
  // 40 frames of 28 bytes fill bytes 0 to 1119; the name has 260 bytes, 1129 to 1388, just before
  // the screenBlend byte.
  ASSERT_EQ(bytes.size(), 1392u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[39 * 28 + 24]), 7);  // frame 39's display time
  EXPECT_EQ(static_cast<uint8_t>(bytes[1124]), 3);
  EXPECT_EQ(bytes.substr(1129, 8), std::string("eye.png\0", 8));
  EXPECT_EQ(bytes[1389], 1);
  CEyeBlinkFile back;
  ASSERT_TRUE(back.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(back.frames[39].height, 4);
  EXPECT_EQ(back.frames[1].sx, 10);
  EXPECT_EQ(back.passes, 3);
  EXPECT_EQ(back.overlay, "eye.png");
  EXPECT_EQ(back.screenBlend, 1);
}

TEST(EyeBlinkFile, RefusesAnyOtherSizeAndBoundsTheName) {
  std::string bytes = TwoFrames().Encode();
  for (size_t size : {size_t{0}, size_t{1391}, size_t{1393}, size_t{4096}}) {
    std::string b = bytes;
    b.resize(size, 'x');
    CEyeBlinkFile f;
    EXPECT_FALSE(f.Parse(reinterpret_cast<const uint8_t*>(b.data()), b.size())) << size;
    EXPECT_TRUE(f.overlay.empty());
  }
  // A name field without its NUL stops at the field's end.
  for (size_t i = 1129; i < 1389; ++i) bytes[i] = 'a';
  CEyeBlinkFile f;
  ASSERT_TRUE(f.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(f.overlay, std::string(259, 'a'));
}

TEST(EyeBlink, TicksThroughFramesSkippingEmptyOnesAndCountsPasses) {
  CEyeBlinkFile f = TwoFrames();
  f.passes = 2;
  CEyeBlink eye;
  eye.Start(f);
  ASSERT_TRUE(eye.active());
  // Frame 0 shows for ticks 0, 1, 2, then frame 1 (time 0) for one call, then back to 0.
  std::string seen;
  for (int i = 0; i < 20 && eye.active(); ++i) {
    seen += std::to_string(eye.frameIndex());
    eye.Advance(kNeverReset);
  }
  EXPECT_EQ(seen, "00010001");
  EXPECT_FALSE(eye.active());
  EXPECT_EQ(eye.passesDone(), 2);
}

TEST(EyeBlink, AllDisplayTimesZeroAdvanceOneFramePerCall) {
  CEyeBlinkFile f;
  for (int i = 0; i < CEyeBlinkFile::kFrames; ++i) f.frames[static_cast<size_t>(i)] = {i, 0, 1, 1, 0, 0, 0};
  CEyeBlink eye;
  eye.Start(f);
  for (int i = 0; i < 45; ++i) {
    EXPECT_EQ(eye.frameIndex(), i % 40);
    eye.Advance(kNeverReset);
  }
  EXPECT_TRUE(eye.active());  // passes 0: for ever
  // Call 40 leaves frame 39 and completes the pass; the five calls after it reach frame 5.
  EXPECT_EQ(eye.passesDone(), 1);
}

TEST(EyeBlink, NoDrawableFrameLeavesItInactiveInsteadOfLoopingForEver) {
  CEyeBlinkFile f;  // every width 0
  CEyeBlink eye;
  eye.Start(f);
  EXPECT_FALSE(eye.active());
  eye.Advance(kNeverReset);
  EXPECT_FALSE(eye.active());
  for (int w : {0, -5}) {
    f.frames[7].width = w;
    eye.Start(f);
    EXPECT_FALSE(eye.active());
  }
}

TEST(EyeBlink, OneCallInAHundredStartsTheBlinkOver) {
  CEyeBlinkFile f = TwoFrames();
  f.frames[0].time = 0;
  // Time 5 would hold frame 1, so the return to frame 0 can only come from the restart.
  f.frames[1].time = 5;
  CEyeBlink eye;
  eye.Start(f);
  eye.Advance(kNeverReset);
  ASSERT_EQ(eye.frameIndex(), 1);
  eye.Advance([] { return 200; });  // 200 % 100 == 0
  EXPECT_EQ(eye.frameIndex(), 0);
  EXPECT_EQ(eye.tick(), 0);
}

}  // namespace
