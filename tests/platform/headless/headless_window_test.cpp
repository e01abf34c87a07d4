/*
 * Runs a headless window on parsed scripts, a clock moved by hand and small frames in memory, and
 * checks the messages polled, the screen kept and the PNG shots written. Presenting drives most of
 * it: each Present counts a frame, which brings script events of that frame due and sets off the
 * shots asked for it. Events with a time in ms wait for clock.Advance instead. Create comes before
 * the first poll or present in each test, and no test sleeps, so the outcome depends on the order
 * of calls alone.
 */
#include "platform/headless/headless_window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/window_factory.h"
#include "support/png_read.h"
#include "support/temp_dir.h"

namespace {

// A script that fails to parse is reported but does not stop the test here: gtest's ASSERT macros
// need a function returning void, and this one returns the events.
std::vector<ScriptEvent> Script(const char* text) {
  std::vector<ScriptEvent> events;
  std::string error;
  EXPECT_TRUE(ParseInputScript(text, "test", events, error)) << error;
  return events;
}

// Owns a tightly packed picture, its pitch being w * 4, with the bytes of a pixel in the order B,
// G, R, x. view() points into the vector, so the Frame has to outlive the views taken from it.
struct Frame {
  std::vector<uint8_t> pixels;
  int w, h;
  Frame(int width, int height) : pixels(static_cast<size_t>(width) * height * 4, 0), w(width), h(height) {}
  PixelView view() { return {pixels.data(), w * 4, w, h, kFormat8888}; }
  void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = b, p[1] = g, p[2] = r, p[3] = 0x5A;  // the x byte is not part of the picture
  }
};

// Empties the queue as it reads, so a second call with nothing newly due gives an empty list.
std::vector<UINT> Take(IPlatformWindow& window) {
  std::vector<UINT> kinds;
  PlatformMessage m;
  while (window.events().PollMessage(m)) kinds.push_back(m.message);
  return kinds;
}

}  // namespace

TEST(HeadlessWindow, EventsArriveAtTheirFrameOrTime) {
  CVirtualClock clock;
  // The lines are out of order on purpose: the Esc press of frame 0 has to come before the Enter
  // press listed above it.
  CHeadlessWindow window(clock, Script("2 key down Enter\n0 key down Esc\n100ms quit\n2 key up Enter\n"), {}, false);
  ASSERT_TRUE(window.Create("t", 8, 4));
  Frame frame(8, 4);
  EXPECT_EQ(Take(window), (std::vector<UINT>{WM_KEYDOWN}));  // frame 0: at the start
  window.presenter().Present(frame.view(), {});
  EXPECT_TRUE(Take(window).empty());
  window.presenter().Present(frame.view(), {});
  PlatformMessage m;
  // Peeking leaves the message queued, which is why Take below still finds the key down before the
  // key up.
  ASSERT_TRUE(window.events().PeekMessage(m));  // file order within a frame
  EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
  EXPECT_EQ(Take(window), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  // Advancing 99 and then 1 puts the clock on both sides of the 100 ms mark: nothing at 99, the
  // event at exactly 100.
  clock.Advance(99);
  EXPECT_TRUE(Take(window).empty());
  clock.Advance(1);
  EXPECT_EQ(Take(window), (std::vector<UINT>{WM_SYSCOMMAND}));
  EXPECT_EQ(window.pendingEvents(), 0u);
}

// The held keys are those of the events delivered so far, in the order they come due, not in
// the order the script lists them.
TEST(HeadlessWindow, KeyStateFollowsTheOrderEventsComeDue) {
  CVirtualClock clock;
  CHeadlessWindow window(clock, Script("0 key down Shift\n4 key up Shift\n2 click left 5 5\n"), {}, false);
  ASSERT_TRUE(window.Create("t", 8, 4));
  Frame frame(8, 4);
  std::vector<PlatformMessage> got;
  // Polling comes before presenting, so pass i sees the events of frame i, and five passes reach
  // the Shift release at frame 4.
  for (int i = 0; i < 5; ++i) {
    for (PlatformMessage m; window.events().PollMessage(m);) got.push_back(m);
    window.presenter().Present(frame.view(), {});
  }
  ASSERT_EQ(got.size(), 5u);  // Shift down, the click's move, down and up, Shift up
  EXPECT_EQ(got[2].message, UINT(WM_LBUTTONDOWN));
  // Shift still counts as held because its release is due at frame 4, after the click at frame 2,
  // though the script lists it first. The release of the button then carries Shift alone.
  EXPECT_EQ(got[2].wParam, WPARAM(MK_LBUTTON | MK_SHIFT));
  EXPECT_EQ(got[3].wParam, WPARAM(MK_SHIFT));
  EXPECT_EQ(got[4].message, UINT(WM_KEYUP));
}

TEST(HeadlessWindow, PurgeSeesEventsThatAreDue) {
  CVirtualClock clock;
  CHeadlessWindow window(clock, Script("0 click left 5 5\n0 key down Enter\n"), {}, false);
  ASSERT_TRUE(window.Create("t", 8, 4));
  PlatformMessage m;
  ASSERT_TRUE(window.events().PollMessage(m));  // the move
  ASSERT_TRUE(window.events().PollMessage(m));
  ASSERT_EQ(m.message, UINT(WM_LBUTTONDOWN));
  // The button's release and the Enter press are both due but not yet polled. Both kinds are in
  // the list, yet the count is 1: the kind given as second argument stays in the queue.
  EXPECT_EQ(window.events().RemoveMessages({WM_KEYDOWN, WM_LBUTTONUP, WM_RBUTTONUP}, WM_LBUTTONUP), 1u);
  EXPECT_EQ(Take(window), (std::vector<UINT>{WM_LBUTTONUP}));
}

TEST(HeadlessWindow, ScreenKeepsWhatWasNotMarkedChanged) {
  CVirtualClock clock;
  CHeadlessWindow window(clock, {}, {}, false);
  ASSERT_TRUE(window.Create("t", 4, 3));
  EXPECT_TRUE(window.presenter().screen().empty());
  Frame frame(4, 3);
  frame.Set(0, 0, 1, 2, 3);
  ASSERT_TRUE(window.presenter().Present(frame.view(), {}));  // the first frame is taken whole
  // Byte 2 of a pixel is red, so this reads the 1 given to Set, while byte 0 further down reads
  // blue.
  EXPECT_EQ(window.presenter().screen().row(0)[2], 1);
  frame.Set(0, 0, 9, 9, 9);
  frame.Set(3, 2, 7, 7, 7);
  // The marked area begins at column 2, row 1, so it takes in the change at (3, 2) and leaves out
  // the one at (0, 0).
  ASSERT_TRUE(window.presenter().Present(frame.view(), {2, 1, 10, 10}));  // clipped to the frame
  EXPECT_EQ(window.presenter().screen().row(0)[2], 1);                    // not marked: the old picture stays
  EXPECT_EQ(window.presenter().screen().row(2)[3 * 4], 7);
  EXPECT_EQ(window.presenter().frameCount(), 2u);

  // A 565 frame is shown in full colour: white stays white.
  std::vector<uint16_t> wide(4 * 3, 0xFFFF);
  // The pitch is 8 because four pixels take two bytes each. Every field of 0xFFFF is full, and
  // widening 31 gives 31 << 3 | 31 >> 2 = 255.
  PixelView v565{reinterpret_cast<uint8_t*>(wide.data()), 8, 4, 3, kFormat565};
  ASSERT_TRUE(window.presenter().Present(v565, {0, 0, 4, 3}));
  EXPECT_EQ(window.presenter().screen().row(1)[0], 0xFF);
  EXPECT_EQ(window.presenter().screen().row(1)[1], 0xFF);

  // An unknown format code makes Present return false, but it still moves the count: two 8888
  // frames, the 565 one and this make 4.
  PixelView bad{reinterpret_cast<uint8_t*>(wide.data()), 8, 4, 3, 1234};
  EXPECT_FALSE(window.presenter().Present(bad, {0, 0, 4, 3}));
  EXPECT_EQ(window.presenter().frameCount(), 4u);  // a failed frame is still a frame
}

TEST(HeadlessWindow, ShotsAreExactPngs) {
  TempDir dir;
  const std::string first = (dir.path() / "f1.png").string(), third = (dir.path() / "f3.png").string();
  CVirtualClock clock;
  // The requests are not in frame order, and the first Present is frame 1, so the request for
  // frame 0 never comes due.
  CHeadlessWindow window(clock, {}, {{3, third}, {1, first}, {0, (dir.path() / "never.png").string()}}, false);
  ASSERT_TRUE(window.Create("t", 5, 3));
  Frame frame(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) frame.Set(x, y, static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100), 77);
  ASSERT_TRUE(window.presenter().Present(frame.view(), {}));
  frame.Set(4, 2, 255, 254, 253);
  ASSERT_TRUE(window.presenter().Present(frame.view(), {}));  // nothing marked: the shot of frame 3 shows the old pixel
  ASSERT_TRUE(window.presenter().Present(frame.view(), {}));

  PngPicture png;
  ASSERT_TRUE(ReadPngForTest(first, png));
  ASSERT_EQ(png.width, 5);
  ASSERT_EQ(png.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // The PNG holds R, G, B while the frame holds B, G, R, so this also checks that the channels
      // are swapped on writing.
      EXPECT_EQ(png.at(x, y)[0], x * 50);
      EXPECT_EQ(png.at(x, y)[1], y * 100);
      EXPECT_EQ(png.at(x, y)[2], 77);
    }
  ASSERT_TRUE(ReadPngForTest(third, png));
  // 200 is the first red value, 4 * 50. The 255 set later was never marked as changed, so it must
  // not show.
  EXPECT_EQ(png.at(4, 2)[0], 200);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "never.png"));
  // Written atomically: nothing but the two shots is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(HeadlessWindow, AShotThatCannotBeWrittenFailsThePresent) {
  TempDir dir;
  CVirtualClock clock;
  // The folders in the path do not exist, so the file cannot be created.
  CHeadlessWindow window(clock, {}, {{1, (dir.path() / "no" / "such" / "shot.png").string()}}, false);
  ASSERT_TRUE(window.Create("t", 2, 2));
  Frame frame(2, 2);
  EXPECT_FALSE(window.presenter().Present(frame.view(), {}));
  EXPECT_NE(window.presenter().error().find("shot.png"), std::string::npos);
  // The failure belongs to the frame whose shot failed; the next frame has no shot and succeeds.
  EXPECT_TRUE(window.presenter().Present(frame.view(), {}));
}

TEST(HeadlessWindow, FactoryReportsABadScript) {
  TempDir dir;
  const std::string path = (dir.path() / "in.txt").string();
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // factory reads it.
  std::ofstream(path) << "0 key down Enter\n1 key down Nope\n";
  CVirtualClock clock;
  PlatformWindowOptions options;
  options.headless = true;
  options.clock = &clock;
  options.inputScriptPath = path;
  std::string error;
  EXPECT_EQ(CreatePlatformWindow(options, &error), nullptr);
  EXPECT_EQ(error, path + ":2: unknown key 'Nope': 1 key down Nope");

  std::ofstream(path) << "0 key down Enter\n";
  options.catchQuitSignals = false;
  auto window = CreatePlatformWindow(options, &error);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsHeadless());
  ASSERT_TRUE(window->Create("title", 800, 600));
  EXPECT_EQ(Take(*window), (std::vector<UINT>{WM_KEYDOWN}));
  window->SetTitleText("abc");
  // title() belongs to the concrete class; the IsHeadless check above is what makes this cast
  // valid.
  EXPECT_EQ(static_cast<CHeadlessWindow&>(*window).title(), "abc");
  auto box = CreatePlatformMessageBox(window.get());
  EXPECT_NE(dynamic_cast<CHeadlessMessageBox*>(box.get()), nullptr);
}

TEST(HeadlessWindow, QuitSignalArrivesAsQuit) {
  CVirtualClock clock;
  CHeadlessWindow window(clock, {}, {}, true);
  ASSERT_TRUE(window.Create("t", 2, 2));
  // SIGTERM would end the test process by default, so the window, built with true as its last
  // argument, must exist first. raise returns after the handler has run, so the poll needs no
  // wait.
  raise(SIGTERM);
  PlatformMessage m;
  ASSERT_TRUE(window.events().PollMessage(m));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_FALSE(window.events().PollMessage(m));  // once
}
