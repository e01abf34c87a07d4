/*
 * Drives CDraw over a headless window and a virtual clock, so screen mode, frame count and elapsed
 * time can be checked exactly. Each test builds a Presenter for a desktop width and acts through
 * draw or the window procedure. The results are read back from draw, the platform presenter and
 * the clock.
 */
#include "engine/app/draw.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/qdk_window.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/message_box.h"

namespace {

struct Presenter {
  CVirtualClock clock;
  CHeadlessMessageBox box;
  CHeadlessWindow* platform = nullptr;
  std::unique_ptr<CQDKWindow> window;
  // Declared last so that it is destroyed first, while the clock, box and window it was given
  // still exist.
  std::unique_ptr<CDraw> draw;

  explicit Presenter(int desktopWidth) {
    auto w = std::make_unique<CHeadlessWindow>(clock, std::vector<ScriptEvent>{}, std::vector<ShotRequest>{}, false);
    w->presenter().SetDesktopSize(desktopWidth, 600);
    // Taken before the move below, which hands ownership to the CQDKWindow; the pointer is good
    // only while that lives.
    platform = w.get();
    window = std::make_unique<CQDKWindow>(std::move(w));
    EXPECT_EQ(window->CreateWindow("t", 800, 600), 1);
    draw = std::make_unique<CDraw>(clock, box);
    EXPECT_EQ(draw->Initialise(*window, 800, 600, 0, kSystemMemory), 1);
  }
};

TEST(Draw, FullScreenAndBackFollowTheDesktopWidth) {
  Presenter wide(1920);
  wide.draw->SetFullScreen(1);
  EXPECT_TRUE(wide.platform->presenter().IsFullScreen());
  wide.draw->SetFullScreen(0);
  EXPECT_FALSE(wide.platform->presenter().IsFullScreen());
  EXPECT_EQ(wide.draw->IsFullScreen(), 0);

  // An 800-wide desktop cannot hold the window: leaving full screen comes straight back.
  Presenter narrow(800);
  narrow.draw->SetFullScreen(1);
  narrow.draw->SetFullScreen(0);
  EXPECT_TRUE(narrow.platform->presenter().IsFullScreen());
  EXPECT_EQ(narrow.draw->IsFullScreen(), 1);
  EXPECT_EQ(narrow.draw->switching, 0);
}

TEST(Draw, FlipPresentsOnceAFrameAndPacesEvenWhileHeld) {
  Presenter p(1920);
  EXPECT_EQ(p.draw->backBuffer().formatCode(), kFormat8888);
  EXPECT_EQ(p.draw->pacer().fps(), 30u);
  p.draw->Flip();
  EXPECT_EQ(p.platform->presenter().frameCount(), 1u);
  // At 30 fps a frame lasts 1000 / 30 = 33.3 ms, so the clock reads 33 after one flip and 66 after
  // two.
  EXPECT_EQ(p.clock.NowMs(), 33u);
  EXPECT_FALSE(p.draw->backBuffer().HasDirty());

  p.draw->SetHoldPresent(1);
  p.draw->backBuffer().MarkDirty(0, 0, 10, 10);
  p.draw->Flip();
  EXPECT_EQ(p.platform->presenter().frameCount(), 2u);  // still a frame
  EXPECT_EQ(p.clock.NowMs(), 66u);
  EXPECT_TRUE(p.draw->backBuffer().HasDirty());  // kept for when presenting resumes
}

TEST(Draw, FocusLossLeavesFullScreen) {
  Presenter p(1920);
  p.draw->SetFullScreen(1);
  // A wParam of 0 says the application is being deactivated.
  p.window->WindowProc(WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(p.draw->IsFullScreen(), 0);
  EXPECT_FALSE(p.platform->presenter().IsFullScreen());
}

}  // namespace
