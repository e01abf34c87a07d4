#include "game/screens/screen_fade.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/screens/screen_parts.h"
#include "support/screen_bench.h"

namespace {

struct FadeFixture : ScreenBench {
  std::function<void()> done, replaced;
  const CDirectDrawSurface* fadedFrom = nullptr;
  uint8_t firstByteOfOld = 0;
  ScreenParts parts{.target = [this]() -> CDirectDrawSurface& { return back; },
                    .crossFade =
                        [this](const CDirectDrawSurface& old, const CDirectDrawSurface&, int, std::function<void()> end,
                               std::function<void()> instead) {
                          fadedFrom = &old;
                          firstByteOfOld = old.LockPixels()[0];
                          done = std::move(end);
                          replaced = std::move(instead);
                          return true;
                        },
                    .createSurface = [this](CDirectDrawSurface& s, int w,
                                            int h) { return surfaces.CreateSurface(s, w, h) == 0 ? 1 : 0; }};
};

// A screen's fade starts from a copy of the screen in a picture of its own; as the fade ends
// both that copy and the composed picture are freed (an open screen keeps neither), then the
// screen's own end runs; the next fade makes the copy again.
TEST(ScreenFade, ThePicturesGoWhenTheFadeEnds) {
  FadeFixture f;
  CDirectDrawSurface old, next;
  ASSERT_TRUE(MakeScreenPicture(f.parts, next));
  f.back.Fill(0, 0, 200);
  int ended = 0;
  for (int fade = 0; fade < 2; ++fade) {
    ASSERT_TRUE(MakeScreenPicture(f.parts, next));
    ASSERT_TRUE(StartScreenFade(f.parts, old, next, 500, [&] {
      EXPECT_FALSE(old.hasSurface());
      EXPECT_FALSE(next.hasSurface());
      ++ended;
    }));
    EXPECT_EQ(f.fadedFrom, &old);
    EXPECT_EQ(f.firstByteOfOld, 200);  // the screen as the fade starts
    EXPECT_TRUE(old.hasSurface() && next.hasSurface());
    std::exchange(f.done, {})();
    EXPECT_EQ(ended, fade + 1);
    EXPECT_EQ(f.surfaces.surfaces().size(), 1u);  // the back buffer alone
  }
}

// Another screen's fade taking the cross-fade's place frees both pictures at once (they are
// shown no more), and the screen's end does not run; its next fade makes them again.
TEST(ScreenFade, ThePicturesGoWhenAnotherFadeTakesItsPlace) {
  FadeFixture f;
  CDirectDrawSurface old, next;
  int ended = 0;
  for (int fade = 0; fade < 2; ++fade) {
    ASSERT_TRUE(MakeScreenPicture(f.parts, next));
    ASSERT_TRUE(StartScreenFade(f.parts, old, next, 500, [&] { ++ended; }));
    EXPECT_TRUE(old.hasSurface() && next.hasSurface());
    std::exchange(f.replaced, {})();
    EXPECT_FALSE(old.hasSurface());
    EXPECT_FALSE(next.hasSurface());
    EXPECT_EQ(f.surfaces.surfaces().size(), 1u);  // the back buffer alone
  }
  EXPECT_EQ(ended, 0);
}

// Without a cross-fade there is no fade: nothing is made, and the caller shows its picture.
TEST(ScreenFade, NoFadeMakesNoPicture) {
  FadeFixture f;
  f.parts.crossFade = nullptr;
  CDirectDrawSurface old, next;
  EXPECT_FALSE(StartScreenFade(f.parts, old, next, 500, [] {}));
  EXPECT_FALSE(old.hasSurface());
}

}  // namespace
