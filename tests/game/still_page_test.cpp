// A still story page on the headless window: once the text is shown, the only thing that
// changes is the blinking click-wait icon, so every frame presents the icon's rectangle or
// nothing, and the picture around and under the icon stays exactly as it was.
#include <gtest/gtest.h>

#include <vector>

#include "app_fixture.h"
#include "tools/fixtures/still_page_game.h"

namespace {

using namespace still_page_game;

struct Pixel {
  uint8_t b, g, r;
  bool operator==(const Pixel& o) const { return b == o.b && g == o.g && r == o.r; }
};

Pixel At(const PixelView& v, int x, int y) {
  const uint8_t* p = v.row(y) + x * 4;
  return {p[0], p[1], p[2]};
}

TEST(StillPage, PresentsOnlyTheBlinkingIcon) {
  AppFixture f;
  Write(f.install.path());
  f.NewGameAt(2);
  struct Seen {
    Rect changed;
    Pixel iconEdge, icon, frame, text;
  };
  std::vector<Seen> frames;
  CTask probe;
  // Runs before the presenter: it sees what the last frame presented.
  probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    const CHeadlessPresenter& presenter = f.window->presenter();
    if (presenter.frameCount() == 0) return;
    const PixelView s = presenter.screen();
    frames.push_back({presenter.lastChanged(), At(s, kIconLeft, kIconTop + 5), At(s, kIconLeft + 5, kIconTop + 5),
                      At(s, 100, 590), At(s, 300, 500)});
  });
  f.app->tasks().Insert(&probe, 0x80000000);
  ASSERT_EQ(f.Run(240), 0);
  ASSERT_TRUE(f.app->gameMain().task()->interpreter().waitingForClick());
  ASSERT_GT(frames.size(), 200u);

  const Rect icon{kIconLeft, kIconTop, kIconRight, kIconBottom};
  auto same = [](const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  int iconFrames = 0;
  bool red = false, blue = false;
  const Seen& first = frames[120];
  for (size_t i = 120; i < frames.size(); ++i) {
    const Seen& s = frames[i];
    const bool nothing = s.changed.right <= s.changed.left || s.changed.bottom <= s.changed.top;
    EXPECT_TRUE(nothing || same(s.changed, icon)) << "frame " << i + 1 << ": " << s.changed.left << "," << s.changed.top
                                                  << "-" << s.changed.right << "," << s.changed.bottom;
    iconFrames += nothing ? 0 : 1;
    red = red || s.icon == Pixel{0, 0, 255};
    blue = blue || s.icon == Pixel{255, 0, 0};
    // The frame under the icon's transparent column, the frame and the text elsewhere: as they
    // were (a window drawn again over itself would darken).
    EXPECT_EQ(s.iconEdge, first.iconEdge) << "frame " << i + 1;
    EXPECT_EQ(s.frame, first.frame);
    EXPECT_EQ(s.text, first.text);
  }
  // Every 10 frames the icon switches: it went up, in both colours.
  EXPECT_GE(iconFrames, 10);
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
}

// A choice that stays on screen, under the system buttons' translucent bar: frame after frame
// the picture stays exactly as it was (the choice's anti-aliased text and the bar drawn again
// over themselves would brighten and thicken), and the backlog, opened and closed over it,
// gives back the very same picture.
TEST(StillPage, AStillChoiceKeepsItsPictureAndGetsItBackAfterTheBacklog) {
  // The page's text, its click wait, then the choice; the pointer kept away from the choice.
  AppFixture f(
      "0 mouse 790 10\n40 click left 790 10\n50 click left 790 10\n60 click left 790 10\n70 click left 790 10\n"
      "150 key down Home\n150 key up Home\n170 click right 790 10\n");
  WriteChoicePage(f.install.path());
  f.NewGameAt(2);
  std::vector<std::vector<uint8_t>> shots;
  bool backlogOpened = false, choiceShown = false;
  CTask probe;
  probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    const CHeadlessPresenter& presenter = f.window->presenter();
    const uint64_t frame = presenter.frameCount();
    backlogOpened = backlogOpened || f.app->history().IsRunning();
    if (frame != 110 && frame != 145 && frame != 230) return;
    choiceShown = f.app->gameMain().run().interpreter().choicesActive != 0;
    const PixelView s = presenter.screen();
    std::vector<uint8_t> pixels;
    for (int y = 0; y < s.height; ++y) pixels.insert(pixels.end(), s.row(y), s.row(y) + s.width * 4);
    shots.push_back(std::move(pixels));
  });
  f.app->tasks().Insert(&probe, 0x80000000);
  ASSERT_EQ(f.Run(240), 0);
  ASSERT_TRUE(choiceShown) << f.Trace();
  ASSERT_TRUE(backlogOpened) << f.Trace();
  ASSERT_EQ(shots.size(), 3u);
  auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
  };
  EXPECT_EQ(differing(shots[0], shots[1]), 0) << "the still choice changed between frames 110 and 145";
  EXPECT_EQ(differing(shots[1], shots[2]), 0) << "the choice after the backlog differs from the one before";
  // The bar (blue 0xA0 at alpha 128) shows half over what is beside it (the same blue there).
  const uint8_t* bar = shots[1].data() + (static_cast<size_t>(kBarTop + 10) * 800 + kBarLeft + 10) * 4;
  EXPECT_NEAR(bar[0], (0xA0 + bar[-44]) / 2, 2);
}

}  // namespace
