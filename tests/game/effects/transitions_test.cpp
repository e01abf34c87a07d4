#include "game/effects/transitions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"

namespace {

uint32_t Pixel(const CDirectDrawSurface& s, int x, int y) {
  uint32_t v;
  std::memcpy(&v, s.View().row(y) + 4 * x, 4);
  return v & 0xFFFFFF;
}

uint32_t Grey(int v) { return static_cast<uint32_t>(v << 16 | v << 8 | v); }

// The screen, an old picture of grey 200 and a new one of grey 40 (8888), on a virtual clock.
struct TransitionFixture {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CVirtualClock clock{5000};
  CDirectDrawManager surfaces;
  CDirectDrawSurface screen, old, next, work;
  CMathTables tables;
  std::vector<std::string> trace;
  std::unique_ptr<CTransitions> all;
  int ends = 0;
  uint32_t base = 5000;  // FrameAt counts from here: the clock when the transition started

  explicit TransitionFixture(int w = 32, int h = 16, int oldGrey = 200, int newGrey = 40) {
    surfaces.SetFormatCode(kFormat8888);
    for (CDirectDrawSurface* s : {&screen, &old, &next, &work}) EXPECT_EQ(surfaces.CreateSurface(*s, w, h), 0);
    old.Fill(oldGrey, oldGrey, oldGrey);
    next.Fill(newGrey, newGrey, newGrey);
    tables.Build(w, h);
    all = std::make_unique<CTransitions>(host, clock, tables);
    all->context.trace = [this](std::string_view line) { trace.emplace_back(line); };
  }
  void Watch(CUpdateTransition& t) {
    t.SetEndCallback([this] { ++ends; });
  }
  // The next Start counts from now.
  void Anchor() { base = clock.NowMs(); }
  // One frame at elapsedFromStart ms after the Start.
  void FrameAt(uint32_t elapsedFromStart) {
    clock.Set(base + elapsedFromStart);
    tasks.RunPhase(CTask::kUpdatePhase);
    tasks.RunPhase(CTask::kDrawPhase);
    tasks.Sweep();
  }
};

// The cross-fade's mix of the blits: (first·(255−w) + second·(w+1)) >> 8.
int CrossMix(int a, int b, int w) { return (a * (255 - w) + b * (w + 1)) >> 8; }
// The masked blend's: W = m ? m + 1 : 0, (A·(256−W) + B·W) >> 8.
int MaskMix(int a, int b, int m) {
  const int w = m ? m + 1 : 0;
  return (a * (256 - w) + b * w) >> 8;
}

TEST(Transitions, CrossFadeStartMiddleEndOnTheSteppedClock) {
  TransitionFixture f;
  f.Watch(f.all->cross);
  f.all->cross.Start(1000, f.screen, f.old, f.next);  // s = 3, m = 1
  f.FrameAt(2);                                       // q = 0: the old picture alone
  EXPECT_EQ(Pixel(f.screen, 5, 5), Grey(200));
  f.FrameAt(383);  // q = 127: halfway
  EXPECT_EQ(Pixel(f.screen, 5, 5), Grey(CrossMix(200, 40, 127)));
  EXPECT_EQ(Pixel(f.screen, 5, 5), Grey(120)) << "the average of 200 and 40";
  f.FrameAt(762);
  EXPECT_EQ(f.ends, 0);
  f.FrameAt(765);  // the 1000 ms fade reaches the new picture at 765 ms
  EXPECT_EQ(Pixel(f.screen, 5, 5), Grey(40));
  EXPECT_EQ(f.ends, 1);
  f.FrameAt(900);
  EXPECT_EQ(f.ends, 1) << "the end callback fires once";
  EXPECT_FALSE(f.all->cross.running());
  EXPECT_EQ(f.trace,
            (std::vector<std::string>{"transition CUpdateCross 1000 start", "transition CUpdateCross 1000 end"}));
}

TEST(Transitions, CrossFadeOfAShortDurationStepsByTwoAndKeepsToItsRectangle) {
  TransitionFixture f;
  f.all->cross.Start(100, f.screen, f.old, f.next, 8, 4, 8, 8);  // s = 1, m = 2
  f.screen.Fill(0, 0, 0);
  f.FrameAt(10);
  EXPECT_EQ(Pixel(f.screen, 9, 5), Grey(CrossMix(200, 40, 20)));
  EXPECT_EQ(Pixel(f.screen, 2, 2), 0u) << "outside the rectangle";
  f.FrameAt(128);
  EXPECT_EQ(Pixel(f.screen, 9, 5), Grey(40));
  EXPECT_EQ(Pixel(f.screen, 2, 2), 0u);
  EXPECT_FALSE(f.all->cross.running());
}

// A two-level mask: the left half 0, the right half 255, and a column per soft-edge value.
void TwoLevelMask(CGreyMap& mask, int w, int h) {
  mask.Create(w, h);
  mask.Fill(0);
  mask.FillRect(w / 2, 0, w - w / 2, h, 255);
}

TEST(Transitions, MaskCrossShowsTheMaskLevelsAndItsSoftEdge) {
  TransitionFixture f;
  CGreyMap mask;
  TwoLevelMask(mask, 32, 16);
  mask.FillRect(0, 0, 1, 16, 100);
  mask.FillRect(1, 0, 1, 16, 103);
  mask.FillRect(2, 0, 1, 16, 108);
  f.Watch(f.all->maskCross);
  f.all->maskCross.Start(255, mask, f.screen, f.old, f.next, 0);
  f.FrameAt(100);  // b = 100
  EXPECT_EQ(Pixel(f.screen, 0, 3), Grey(40)) << "mask 100: new";
  EXPECT_EQ(Pixel(f.screen, 1, 3), Grey((200 * 108 + 40 * (255 - 108)) / 256)) << "mask 103: f = 108";
  EXPECT_EQ(Pixel(f.screen, 2, 3), Grey(200)) << "mask 108: old";
  EXPECT_EQ(Pixel(f.screen, 8, 3), Grey(40)) << "dark parts turn first";
  EXPECT_EQ(Pixel(f.screen, 24, 3), Grey(200));
  f.FrameAt(255);
  EXPECT_EQ(Pixel(f.screen, 24, 3), Grey(40));
  EXPECT_EQ(f.ends, 1);

  // Reversed, bright parts turn first.
  f.Anchor();
  f.all->maskCross.Start(255, mask, f.screen, f.old, f.next, 1);
  f.FrameAt(100);  // b = 155: mask 0 → B (old), mask 255 → A (new)
  EXPECT_EQ(Pixel(f.screen, 8, 3), Grey(200));
  EXPECT_EQ(Pixel(f.screen, 24, 3), Grey(40));
}

TEST(Transitions, ImageCrossAndImageBlindFollowTheirWorkingMasks) {
  TransitionFixture f;
  CGreyMap mask;
  TwoLevelMask(mask, 32, 16);
  f.all->imageCross.Start(512, mask, f.screen, f.old, f.next);  // s = 1, m = 1
  f.FrameAt(128);                                               // q = 128
  EXPECT_EQ(Pixel(f.screen, 4, 4), Grey(200)) << "mask 0 stays at 0 in the first half";
  EXPECT_EQ(Pixel(f.screen, 20, 4), Grey(MaskMix(200, 40, 255 * 128 / 256)));
  f.FrameAt(384);  // q = 384
  EXPECT_EQ(Pixel(f.screen, 4, 4), Grey(MaskMix(200, 40, (255 * 128 + 0) / 256)));
  EXPECT_EQ(Pixel(f.screen, 20, 4), Grey(MaskMix(200, 40, (255 * 128 + 255 * 128) / 256)));
  f.FrameAt(511);
  EXPECT_EQ(Pixel(f.screen, 4, 4), Grey(40));
  EXPECT_FALSE(f.all->imageCross.running());

  f.Anchor();
  f.all->imageBlind.Start(256, mask, f.screen, f.old, f.next);
  f.FrameAt(1);  // q = 1: mask 255 is already new, no soft edge
  EXPECT_EQ(Pixel(f.screen, 20, 4), Grey(40));
  EXPECT_EQ(Pixel(f.screen, 4, 4), Grey(200));
  f.FrameAt(254);
  EXPECT_EQ(Pixel(f.screen, 4, 4), Grey(200));
  f.FrameAt(255);
  EXPECT_EQ(Pixel(f.screen, 4, 4), Grey(40));
}

TEST(Transitions, ImageCrossWithADirectionSlidesTheMaskAcross) {
  TransitionFixture f(64, 8);
  CGreyMap mask;
  mask.Create(64, 8);
  mask.Fill(128);
  auto& t = f.all->imageCrossDirection;
  t.Start(24, mask, f.screen, f.old, f.next, CUpdateImageCross_Direction::kLeft);
  EXPECT_EQ(t.steps(), 24);  // 3 × 64 / 8
  f.FrameAt(4);              // offset 32: the mask stands at x = −32, so x < 32 shows the mask
  EXPECT_EQ(Pixel(f.screen, 10, 2), Grey(MaskMix(200, 40, 128)));
  EXPECT_EQ(Pixel(f.screen, 40, 2), Grey(200)) << "not reached yet";
  f.FrameAt(12);  // offset 96: x = 32; the part left of it has been passed
  EXPECT_EQ(Pixel(f.screen, 10, 2), Grey(40));
  EXPECT_EQ(Pixel(f.screen, 40, 2), Grey(MaskMix(200, 40, 128)));
  f.FrameAt(24);
  EXPECT_FALSE(t.running());
  EXPECT_EQ(Pixel(f.screen, 40, 2), Grey(40));

  f.Anchor();
  t.Start(24, mask, f.screen, f.old, f.next, CUpdateImageCross_Direction::kRight);
  f.FrameAt(4);  // x = 64 − 32 = 32: the right half shows the mask
  EXPECT_EQ(Pixel(f.screen, 10, 2), Grey(200));
  EXPECT_EQ(Pixel(f.screen, 40, 2), Grey(MaskMix(200, 40, 128)));
}

TEST(Transitions, CircleRunsToItsEndAndASkipLeavesTheNewPicture) {
  TransitionFixture f;
  f.Watch(f.all->circle);
  f.all->circle.Start(1000, 1, f.screen, f.old, f.next);
  f.FrameAt(1000);
  EXPECT_TRUE(f.all->circle.running()) << "mode 1 runs on after its duration";
  f.FrameAt(1499);
  EXPECT_TRUE(f.all->circle.running());
  f.FrameAt(1500);
  EXPECT_FALSE(f.all->circle.running());
  EXPECT_EQ(f.ends, 1);

  // A click in the middle: the new picture, not a half-blended frame.
  f.Anchor();
  f.all->circle.Start(1000, 0, f.screen, f.old, f.next);
  f.FrameAt(300);
  f.all->circle.advanceRequested = 1;
  f.FrameAt(333);
  EXPECT_FALSE(f.all->circle.running());
  for (int y = 0; y < 16; y += 5)
    for (int x = 0; x < 32; x += 7) EXPECT_EQ(Pixel(f.screen, x, y), Grey(40)) << x << "," << y;
}

TEST(Transitions, NoiseOfOneMillisecondAndAClickEndWithTheNewPicture) {
  TransitionFixture f;
  f.Watch(f.all->noise);
  f.all->noise.Start(1, f.screen, f.old, f.next, f.work, 7);  // halves of at least 1 ms
  for (uint32_t t = 0; t < 2000 && f.all->noise.running(); t += 33) f.FrameAt(t);
  EXPECT_FALSE(f.all->noise.running());
  EXPECT_EQ(f.ends, 1);
  EXPECT_EQ(Pixel(f.screen, 3, 3), Grey(40));

  f.Anchor();
  f.all->noise.Start(1000, f.screen, f.old, f.next, f.work, 7);
  f.FrameAt(100);
  f.all->noise.advanceRequested = 1;
  f.FrameAt(133);
  EXPECT_FALSE(f.all->noise.running());
  EXPECT_EQ(Pixel(f.screen, 3, 3), Grey(40));
}

TEST(Transitions, BlindsOpenStripByStripAndFinishAfterTheirSteps) {
  TransitionFixture f(800, 4);
  f.all->blind.Start(660, 0, 0, f.screen, f.old, f.next, f.work);
  EXPECT_EQ(f.all->blind.steps(), 66);  // (800 + 256) / 16; s = 10 ms
  f.FrameAt(10);                        // step 1: strip 0 has two columns, strip 1 one
  EXPECT_EQ(Pixel(f.screen, 0, 0), Grey(40));
  EXPECT_EQ(Pixel(f.screen, 1, 0), Grey(40));
  EXPECT_EQ(Pixel(f.screen, 2, 0), Grey(200));
  EXPECT_EQ(Pixel(f.screen, 16, 0), Grey(40));
  EXPECT_EQ(Pixel(f.screen, 17, 0), Grey(200));
  f.FrameAt(650);
  EXPECT_TRUE(f.all->blind.running());
  f.FrameAt(660);
  EXPECT_FALSE(f.all->blind.running());
  EXPECT_EQ(Pixel(f.screen, 799, 3), Grey(40));
}

TEST(Transitions, PatternRefusesCellsItCannotDrawAndOtherwiseEndsOnItsLastFrame) {
  TransitionFixture f;
  CDirectDrawSurface pattern;
  ASSERT_EQ(f.surfaces.CreateSurface(pattern, 16, 8), 0);
  f.screen.Fill(0, 0, 0);
  f.Watch(f.all->pattern);
  for (auto [count, cw, ch] : {std::tuple{-2, 8, 8}, {3, 0, 8}, {3, 8, -1}}) {
    f.ends = 0;
    f.Watch(f.all->pattern);
    EXPECT_FALSE(f.all->pattern.Start(100, count + 1, cw, ch, f.screen, f.next, pattern));
    EXPECT_FALSE(f.all->pattern.running());
    EXPECT_EQ(f.ends, 1);
    EXPECT_EQ(Pixel(f.screen, 3, 3), Grey(40)) << "the new picture at once";
  }
  f.Anchor();
  ASSERT_TRUE(f.all->pattern.Start(100, 2, 8, 8, f.screen, f.next, pattern));
  f.FrameAt(0);
  EXPECT_TRUE(f.all->pattern.running());
  f.FrameAt(50);  // q = 1 = F − 1: drawn, then the end
  EXPECT_FALSE(f.all->pattern.running());
}

TEST(Transitions, WaterTakesItsOwnDurationAndAStalledClockNeverWrapsBack) {
  TransitionFixture f;
  f.all->water.Start(f.screen, f.old, f.next, f.work);  // 3000 ms: s = 11, the blend is whole at 2805
  f.FrameAt(1500);
  EXPECT_TRUE(f.all->water.running());
  f.FrameAt(2804);
  EXPECT_TRUE(f.all->water.running());
  f.FrameAt(2805);
  EXPECT_FALSE(f.all->water.running());
  EXPECT_EQ(Pixel(f.screen, 5, 5), Grey(40));

  // A frame that comes 2^31 ms late is the end, not a jump back to the start.
  f.Anchor();
  f.all->circle.Start(4000000, 0, f.screen, f.old, f.next);
  f.FrameAt(0x80000000u);  // 32-bit arithmetic would have wrapped elapsed × 1024
  EXPECT_FALSE(f.all->circle.running());
  EXPECT_EQ(Pixel(f.screen, 5, 5), Grey(40));
}

TEST(Transitions, StartingOneThatRunsRestartsItWithTheNewArguments) {
  TransitionFixture f;
  int first = 0, second = 0;
  f.all->cross.SetEndCallback([&] { ++first; });
  f.all->cross.Start(1000, f.screen, f.old, f.next);
  f.FrameAt(300);
  f.all->cross.SetEndCallback([&] { ++second; });
  f.Anchor();
  f.all->cross.Start(100, f.screen, f.next, f.old);  // now from 40 to 200, 100 ms from here
  f.FrameAt(10);
  EXPECT_EQ(Pixel(f.screen, 5, 5), Grey(CrossMix(40, 200, 20)));
  f.FrameAt(200);
  EXPECT_EQ(Pixel(f.screen, 5, 5), Grey(200));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(f.tasks.Contains(&f.all->cross), false);
}

}  // namespace
