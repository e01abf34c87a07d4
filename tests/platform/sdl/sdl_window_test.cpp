// The real SDL window on SDL's dummy video driver: no display needed. Skipped where SDL
// cannot start even that.
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/sjis.h"

namespace {

// Opens an 800 by 600 window for each test. If Create fails, the skip in SetUp also keeps the test
// body from running, so the tests can rely on an open window.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before Create, because SDL picks its video driver when its video part starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!m_window.Create(SJ("見本譚 ～遠景の頁～　体験版"), 800, 600))
      GTEST_SKIP() << "SDL cannot start: " << m_window.error();
  }
  SDL_Window* sdl() { return static_cast<SDL_Window*>(m_window.handle()); }
  // PollMessage also fetches what waits in SDL's own queue, so this brings pushed events through.
  // Messages pile up in m_last until a test clears it.
  void Drain() {
    PlatformMessage m;
    while (m_window.events().PollMessage(m)) m_last.push_back(m);
  }
  std::vector<PlatformMessage> m_last;
  CSdlWindow m_window{ScaleOptions{}};
};

// A picture in memory with four bytes to a pixel: blue, green, red and one unused. The view points
// into pixels, so the Frame has to outlive it. Fill leaves out the right column and the bottom row
// it is given.
struct Frame {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(800 * 600 * 4, 0);
  PixelView view() { return {pixels.data(), 800 * 4, 800, 600, kFormat8888}; }
  void Fill(int left, int top, int right, int bottom, uint8_t b, uint8_t g, uint8_t r) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        uint8_t* p = &pixels[(y * 800 + x) * 4];
        p[0] = b, p[1] = g, p[2] = r;
      }
  }
};

}  // namespace

TEST_F(SdlWindowTest, PresentUploadsOnlyTheChangedRectangle) {
  Frame frame;
  frame.Fill(0, 0, 800, 600, 10, 20, 30);
  ASSERT_TRUE(m_window.presenter().Present(frame.view(), {0, 0, 0, 0}));  // the first frame is taken whole
  // The whole picture changes in memory, but the next call names a rectangle of 10 by 5 pixels.
  // New colours outside of it would betray a full upload.
  frame.Fill(0, 0, 800, 600, 200, 100, 50);
  ASSERT_TRUE(m_window.presenter().Present(frame.view(), {100, 100, 110, 105}));
  std::vector<uint8_t> screen;
  int w = 0, h = 0;
  ASSERT_TRUE(m_window.presenter().ReadBack(screen, w, h));
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  auto at = [&](int x, int y) { return &screen[(y * 800 + x) * 4]; };
  EXPECT_EQ(at(100, 100)[0], 200);
  // Right and bottom are exclusive: (109, 104) is the last pixel inside and x = 110 the first one
  // outside.
  EXPECT_EQ(at(109, 104)[2], 50);
  EXPECT_EQ(at(110, 104)[0], 10);  // outside the rectangle the old frame stays
  EXPECT_EQ(at(0, 0)[1], 20);
  EXPECT_EQ(m_window.presenter().frameCount(), 2u);
}

TEST_F(SdlWindowTest, EventsArriveAsMessages) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  // The event carries the id of this window, as a real close event would.
  e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(m_window.handle()));
  ASSERT_EQ(SDL_PushEvent(&e), 1);

  std::vector<PlatformMessage> got;
  PlatformMessage m;
  while (m_window.events().PollMessage(m)) got.push_back(m);
  auto has = [&](UINT message, WPARAM wParam) {
    for (const PlatformMessage& g : got)
      if (g.message == message && g.wParam == wParam) return true;
    return false;
  };
  EXPECT_TRUE(has(WM_KEYDOWN, VK_ESCAPE));
  EXPECT_TRUE(has(WM_SYSCOMMAND, SC_CLOSE));
  EXPECT_FALSE(has(WM_QUIT, 0));  // closing the window only asks

  m_window.events().PostQuit(3);
  // Peeking leaves the message where it is, so the PollMessage below still gets it, with the exit
  // code 3 in wParam.
  ASSERT_TRUE(m_window.events().PeekMessage(m));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  ASSERT_TRUE(m_window.events().PollMessage(m));
  EXPECT_EQ(m.wParam, WPARAM(3));
}

TEST_F(SdlWindowTest, RejectsFramesItCannotShow) {
  PixelView empty;
  EXPECT_FALSE(m_window.presenter().Present(empty, {0, 0, 800, 600}));
  // A refused frame has to leave a reason behind, not just return false.
  EXPECT_FALSE(m_window.presenter().error().empty());
}

TEST_F(SdlWindowTest, DesktopSize) {
  int w = 0, h = 0;
  m_window.presenter().DesktopSize(w, h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
}

TEST_F(SdlWindowTest, TitleIsShownInUtf8) {
  EXPECT_STREQ(SDL_GetWindowTitle(sdl()), "見本譚 ～遠景の頁～　体験版");
  m_window.SetTitleText(SJ("[×]画像がありません"));
  EXPECT_STREQ(SDL_GetWindowTitle(sdl()), "[×]画像がありません");
}

TEST_F(SdlWindowTest, LargerWindowLetterboxesAndMapsThePointerBack) {
  Frame frame;
  frame.Fill(0, 0, 800, 600, 0, 0, 255);
  frame.Fill(0, 0, 1, 1, 0, 255, 0);
  ASSERT_TRUE(m_window.presenter().Present(frame.view(), {0, 0, 800, 600}));
  SDL_SetWindowSize(sdl(), 1600, 900);
  Drain();
  int dw = 0, dh = 0;
  SDL_GetWindowSize(sdl(), &dw, &dh);
  ASSERT_EQ(dw, 1600);
  const Viewport v = m_window.presenter().viewport();
  // The smaller of 1600 / 800 = 2 and 900 / 600 = 1.5 sets the scale. The picture becomes 1200 by
  // 900, and the 400 columns left over split into two bars of 200.
  EXPECT_EQ(v, (Viewport{200, 0, 1200, 900}));

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 1;
  e.button.windowID = SDL_GetWindowID(sdl());
  // The centre of the picture is at 200 + 600 = 800 and 450 in the window. Without the bar and
  // divided by 1.5 that is 400 and 300.
  e.button.x = v.x + v.w / 2;
  e.button.y = v.y + v.h / 2;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  // Drops what the resize left behind. The press is then looked for at the end, as a move may come
  // before it.
  m_last.clear();
  Drain();
  ASSERT_FALSE(m_last.empty());
  EXPECT_EQ(m_last.back().message, UINT(WM_LBUTTONDOWN));
  EXPECT_NEAR(PointParamX(m_last.back().lParam), 400, 1);
  EXPECT_NEAR(PointParamY(m_last.back().lParam), 300, 1);

  std::vector<uint8_t> screen;
  int w = 0, h = 0;
  ASSERT_TRUE(m_window.presenter().ReadBack(screen, w, h));
  if (v.x > 0) {
    // Offset 2 is the red byte. The picture is red, so a 0 here shows that it does not reach into
    // the bar.
    EXPECT_EQ(screen[(h / 2 * w + v.x / 2) * 4 + 2], 0);  // a black bar
  }
  EXPECT_EQ(screen[((v.y + v.h / 2) * w + v.x + v.w / 2) * 4 + 2], 255);

  // Full screen and back (the dummy driver keeps the size) ends at the picture's size.
  ASSERT_TRUE(m_window.presenter().SetFullScreen(true));
  EXPECT_TRUE(m_window.presenter().IsFullScreen());
  ASSERT_TRUE(m_window.presenter().SetFullScreen(false));
  Drain();
  SDL_GetWindowSize(sdl(), &dw, &dh);
  // Leaving full screen does not bring back the 1600 by 900 from before: the window takes the
  // picture's size, and the viewport fills it without bars.
  EXPECT_EQ(dw, 800);
  EXPECT_EQ(dh, 600);
  EXPECT_EQ(m_window.presenter().viewport(), (Viewport{0, 0, 800, 600}));
}
