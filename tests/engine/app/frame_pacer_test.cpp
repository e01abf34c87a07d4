#include "engine/app/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lengths the pacer gives n frames that take `work` ms each, as the clock sees them.
std::vector<uint32_t> FrameLengths(CVirtualClock& clock, CFramePacer& pacer, int n, uint32_t work = 0) {
  std::vector<uint32_t> lengths;
  uint32_t last = clock.NowMs();
  for (int i = 0; i < n; ++i) {
    clock.Advance(work);
    pacer.Wait();
    lengths.push_back(clock.NowMs() - last);
    last = clock.NowMs();
  }
  return lengths;
}

TEST(FramePacer, ThirtyFramesASecondRunThe33And34Pattern) {
  CVirtualClock clock(5000);
  CFramePacer pacer(clock);
  pacer.SetFrameRate(30);
  EXPECT_EQ(pacer.period(), 2184533u);
  EXPECT_EQ(FrameLengths(clock, pacer, 10), (std::vector<uint32_t>{33, 33, 33, 34, 33, 33, 34, 33, 33, 34}));
  // Work inside the frame does not change the period; 300 frames last 10 s less the truncation.
  pacer.SetFrameRate(30);
  const uint32_t start = clock.NowMs();
  FrameLengths(clock, pacer, 300, 20);
  EXPECT_EQ(clock.NowMs() - start, 9999u);
}

TEST(FramePacer, SixtyFramesAndTheClockWrapping) {
  CVirtualClock clock(0xFFFFFFF0u);  // the 32-bit tick count wraps during the run
  CFramePacer pacer(clock);
  EXPECT_EQ(pacer.fps(), 60u);
  EXPECT_EQ(pacer.period(), 1092266u);
  EXPECT_EQ(FrameLengths(clock, pacer, 6), (std::vector<uint32_t>{16, 17, 16, 17, 17, 16}));
}

TEST(FramePacer, ALateFrameIsCaughtUpAndAVeryLateOneRestartsTheSchedule) {
  CVirtualClock clock;
  CFramePacer pacer(clock);
  pacer.SetFrameRate(30);
  FrameLengths(clock, pacer, 3);  // 33, 33, 33: the next frame is the 34 ms one
  const uint32_t ref = pacer.reference();

  // 100 ms of work: 66 ms late; the following frames do not sleep until that is made up.
  clock.Advance(100);
  pacer.Wait();
  EXPECT_EQ(clock.NowMs(), ref + 100);
  EXPECT_EQ(pacer.reference(), ref + 34);
  EXPECT_FALSE(pacer.lagging());  // under three frames late
  const uint32_t afterLate = clock.NowMs();
  FrameLengths(clock, pacer, 1);  // due 33 ms after the 34 ms frame's end: 33 ms ago
  EXPECT_EQ(clock.NowMs(), afterLate);
  FrameLengths(clock, pacer, 1);  // due at ref + 100: now
  EXPECT_EQ(clock.NowMs(), afterLate);
  FrameLengths(clock, pacer, 1);  // back on the schedule
  EXPECT_EQ(clock.NowMs(), ref + 34 + 33 + 33 + 34);

  // 300 ms of work: over 250 ms late, so the schedule starts again from now.
  clock.Advance(300);
  const uint32_t late = clock.NowMs();
  pacer.Wait();
  EXPECT_EQ(pacer.reference(), late);
  EXPECT_EQ(clock.NowMs(), late);
  FrameLengths(clock, pacer, 1);
  EXPECT_EQ(clock.NowMs(), late + 33);
}

TEST(FramePacer, LaggingIsFlaggedFromThreeFramesLate) {
  CVirtualClock clock;
  CFramePacer pacer(clock);
  pacer.SetFrameRate(30);
  clock.Advance(33 + 3 * 33);  // the first frame (33 ms) plus three frame lengths late
  pacer.Wait();
  EXPECT_TRUE(pacer.lagging());
  FrameLengths(clock, pacer, 1);
  FrameLengths(clock, pacer, 5);
  EXPECT_FALSE(pacer.lagging());
}

TEST(FramePacer, FrameRateZeroNeverSleeps) {
  CVirtualClock clock(100);
  CFramePacer pacer(clock);
  pacer.SetFrameRate(0);
  EXPECT_EQ(pacer.period(), 0u);
  EXPECT_EQ(FrameLengths(clock, pacer, 50), std::vector<uint32_t>(50, 0));
  EXPECT_EQ(pacer.frameCounter(), 50u);
  EXPECT_EQ(pacer.writeIndex(), 50u % 64);
}

TEST(FramePacer, TheRingIndexWrapsFrom64BackTo32) {
  CVirtualClock clock;
  CFramePacer pacer(clock);
  pacer.SetFrameRate(30);
  FrameLengths(clock, pacer, 64);
  EXPECT_EQ(pacer.writeIndex(), 32u);
  FrameLengths(clock, pacer, 40);
  EXPECT_EQ(pacer.writeIndex(), 40u);
}

}  // namespace
