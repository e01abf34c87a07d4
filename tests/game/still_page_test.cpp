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

}  // namespace
