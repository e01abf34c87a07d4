/*
 * Runs image commands one line at a time against a real scene and a recording host, then checks
 * object state and drawn pixels. Do splits a script line and passes it to the commands, which
 * change the scene or start animations. Animations only progress through scene.Advance or
 * scene.Frame, while the fixture's own Frame just draws the present state. A command's result is 1
 * when the script is to wait, 0 when it goes on, or kNoSuchObject; the length of a wait goes to
 * the host separately.
 */
#include "game/script/images/image_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "game/script/script_parser.h"
#include "game/script/state/game_options.h"
#include "platform/sjis.h"
#include "support/picture_fixture.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGrey{100, 100, 100};

// Stands in for the interpreter: waits, log lines and redraw requests are recorded for the tests
// to inspect, and immediate switches skip mode on in the middle of a test.
class Host : public IImageCommandHost {
 public:
  int EvalNumber(std::string_view a) override { return CScriptParser::EvalNumber(a, nullptr); }
  bool Immediate() override { return immediate; }
  void SetTimeWait(uint32_t ms) override { waits.push_back(ms); }
  void ErrorLog(std::string_view line) override { errors.emplace_back(line); }
  void Recompose() override { ++recomposed; }
  bool immediate = false;
  std::vector<uint32_t> waits;
  std::vector<std::string> errors;
  int recomposed = 0;
};

// The scene is built from fx, and the commands from the scene and both tables, so the declaration
// order of the members matters. The pictures have plain, distinct colours, so one pixel tells
// which object is on top.
class ImageCommandsTest : public ::testing::Test {
 protected:
  ImageCommandsTest() {
    fx.Solid("bg.bmp", 800, 600, kGrey);
    fx.WithAlpha("chara.png", 300, 500, kRed, 255);
    fx.WithAlpha("face.png", 20, 20, kBlue, 255);
    abbreviations.Parse("short,memo,picture,part,x,y\nyuki,,chara.png,face.png,100,50\nplain,,bg.bmp\n");
    events.Parse("1\n2\n3\nother.png\nCHARA.PNG\n");
    scene.Create(CImageScene::kDefaultCount);
  }

  // One command line in the script's own form: name and comma-separated arguments.
  int Do(const std::string& line) {
    // Without a space find gives npos, and substr then takes the whole line as the name. Arguments
    // not given stay empty strings, which the commands see as left out.
    std::string name = line.substr(0, line.find(' '));
    std::array<std::string, 50> args;
    if (line.find(' ') != std::string::npos) {
      std::stringstream rest(line.substr(line.find(' ') + 1));
      std::string a;
      for (size_t i = 0; i < args.size() && std::getline(rest, a, ','); ++i) args[i] = CScriptParser::TrimSpaces(a);
    }
    return commands.Run(host, name, args);
  }

  // Draws on a new target without advancing, so it can be called between steps without disturbing
  // an animation.
  std::unique_ptr<CDirectDrawSurface> Frame() {
    auto target = fx.Target(800, 600);
    scene.Compose(*target);
    return target;
  }

  PictureFixture fx;
  Host host;
  CImageScene scene{fx.host, fx.services};
  CAbbreviationTable abbreviations;
  CEventPictureTable events;
  CPictureSeenFlags seen;
  std::vector<int> marks;
  // Runs for each load of a listed picture; marks keeps the repeats that the seen flags merge into
  // one bit.
  CImageCommands commands{scene, abbreviations, events, [this](int row) {
                            marks.push_back(row);
                            seen.Mark(row);
                          }};
};

// The three named placements centre the picture on x 200, 400 and 600 and stand it on the bottom
// edge. For a 300 by 500 picture that gives x 50, 250 or 450 and y 600 - 500 = 100.
TEST_F(ImageCommandsTest, LoadPlacesLeftCentreRightFromThePictureSize) {
  EXPECT_EQ(Do("ImageLoad 1, chara.png, " + SJ("左")), 0);
  EXPECT_EQ(scene.object(1).x, 50);
  EXPECT_EQ(scene.object(1).y, 100);
  EXPECT_EQ(scene.object(1).visible, 1);
  // A named placement takes one argument instead of two, so the order follows it directly. Object
  // 2 takes place 0 and object 0 gets place 2 in exchange.
  Do("ImageLoad 2, chara.png, " + SJ("中") + ", 0");
  EXPECT_EQ(scene.object(2).x, 250);
  EXPECT_EQ(scene.order().OrderOf(2), 0);
  EXPECT_EQ(scene.order().OrderOf(0), 2);
  Do("ImageLoadInit 3, chara.png, " + SJ("右") + ", -");  // "-" in the order slot: no change
  EXPECT_EQ(scene.order().OrderOf(3), 3);
  Do("ImagePos 3, 1, 2, -");
  EXPECT_EQ(scene.order().OrderOf(3), 3);
  Do("ImagePos 3, " + SJ("右"));
  EXPECT_EQ(scene.object(3).x, 450);
  // Numbers and "-": the load resets first, so "-" there gives 0; ImagePos keeps the position.
  Do("ImageLoad 4, chara.png, 12, 34, 9");
  EXPECT_EQ(scene.object(4).x, 12);
  EXPECT_EQ(scene.order().OrderOf(4), 9);
  Do("ImagePos 4, -, 70");
  EXPECT_EQ(scene.object(4).x, 12);
  EXPECT_EQ(scene.object(4).y, 70);
  Do("ImageLoad 4, chara.png, -, 5");
  EXPECT_EQ(scene.object(4).x, 0);
  Do("ImagePos 4");  // no placement: not moved
  EXPECT_EQ(scene.object(4).y, 5);
  // The character over the background, drawn where it was placed.
  Do("ImageInit ALL");
  Do("ImageLoad 0, bg.bmp, 0, 0");
  Do("ImageLoad 1, chara.png, " + SJ("左"));
  auto frame = Frame();
  EXPECT_EQ(PictureFixture::Get(*frame, 50, 100), kRed);
  EXPECT_EQ(PictureFixture::Get(*frame, 49, 100), kGrey);
  EXPECT_EQ(PictureFixture::Get(*frame, 50, 99), kGrey);
}

TEST_F(ImageCommandsTest, OrderSwapsAndOutOfRangeIsIgnoredWithALogLine) {
  Do("ImageLoad 1, face.png, 0, 0");
  Do("ImageLoad 3, chara.png, 0, 0");
  EXPECT_EQ(PictureFixture::Get(*Frame(), 5, 5), kRed);  // 3 drawn after 1
  Do("ImagePry 3, 1");
  EXPECT_EQ(scene.order().OrderOf(3), 1);
  EXPECT_EQ(scene.order().OrderOf(1), 3);
  EXPECT_EQ(PictureFixture::Get(*Frame(), 5, 5), kBlue);
  // Places run from 0 to 9 here. A refused one costs a single log line and leaves the order as it
  // was, also when it comes with a load.
  for (const char* bad : {"ImagePry 3, 10", "ImagePry 3, -1", "ImageLoad 2, face.png, 0, 0, 99"}) {
    host.errors.clear();
    Do(bad);
    EXPECT_EQ(host.errors.size(), 1u) << bad;
    EXPECT_EQ(scene.order().OrderOf(3), 1) << bad;
  }
  host.errors.clear();
  // A dash or a missing place means no change, which is not an error and is not logged.
  Do("ImagePry 3, -");
  Do("ImagePry 3");
  EXPECT_TRUE(host.errors.empty());
  // ALL gives every object its own place back; a single init keeps the order.
  Do("ImageInit 3");
  EXPECT_EQ(scene.order().OrderOf(3), 1);
  Do("ImageInit ALL");
  EXPECT_EQ(scene.order().OrderOf(3), 3);
  EXPECT_EQ(scene.object(1).visible, 0);
}

TEST_F(ImageCommandsTest, FadeInWaitsAndEndsOpaqueFadeOutEndsHidden) {
  Do("ImageLoad 1, chara.png, 0, 0");
  // The fourth argument asks the script to wait: 30 frames at 30 per second are 1000 ms.
  EXPECT_EQ(Do("ImageFade 1, 30, ON, ON"), 1);
  EXPECT_EQ(host.waits, (std::vector<uint32_t>{1000}));
  EXPECT_EQ(scene.sceneAnimating, 1);
  scene.Advance();
  EXPECT_EQ(PictureFixture::Get(*Frame(), 10, 10), kBlack);  // alpha 0 at the first step
  // Sixteen advances in all reach step 15, because the first one is step 0. Half of 30 steps
  // leaves red near 127 over black.
  for (int i = 0; i < 15; ++i) scene.Advance();
  const Rgb half = PictureFixture::Get(*Frame(), 10, 10);
  EXPECT_NEAR(half.r, 255 * 15 / 30, 3);
  for (int i = 0; i < 15; ++i) scene.Advance();
  EXPECT_FALSE(scene.AnyAnimation());
  EXPECT_EQ(scene.object(1).alpha, 255);
  EXPECT_EQ(PictureFixture::Get(*Frame(), 10, 10), kRed);

  // Without the wait argument the result is 0. The object counts as hidden from the start of the
  // fade, but the drawing goes on until the fade's last step.
  EXPECT_EQ(Do("ImageFade 1, 10, OFF"), 0);
  EXPECT_EQ(scene.object(1).visible, 0);
  scene.Advance();
  EXPECT_EQ(PictureFixture::Get(*Frame(), 10, 10), kRed);  // still drawn while it fades
  for (int i = 0; i < 10; ++i) scene.Advance();
  EXPECT_EQ(PictureFixture::Get(*Frame(), 10, 10), kBlack);
}

TEST_F(ImageCommandsTest, ImmediateModeAndZeroFramesApplyTheEndStateAtOnce) {
  Do("ImageLoad 1, chara.png, 0, 0");
  host.immediate = true;
  EXPECT_EQ(Do("ImageMove 1, 30, 100, 200, ON"), 0);
  EXPECT_EQ(scene.object(1).x, 100);
  EXPECT_EQ(scene.object(1).y, 200);
  EXPECT_EQ(Do("ImageMoveRate 1, 30, 50, ON"), 0);
  EXPECT_EQ(scene.object(1).surface->rate(), 50);
  EXPECT_EQ(Do("ImageFade 1, 30, OFF, ON"), 0);
  EXPECT_EQ(scene.object(1).visible, 0);
  EXPECT_EQ(Do("ImageShake 1, 30, 5, 5, ON"), 0);
  EXPECT_EQ(Do("ImageShake2 1, 30, 5, 5, 1, 1, ON"), 0);
  EXPECT_TRUE(host.waits.empty());
  EXPECT_FALSE(scene.AnyAnimation());
  // The move, the rate change and the fade each had an end state to show; the two shakes end where
  // they began.
  EXPECT_EQ(host.recomposed, 3);

  host.immediate = false;
  for (const char* frames : {"0", "-5"}) {
    // Outside skip mode the wait argument still gives 1 for zero or negative frames, although no
    // time is passed to the host.
    EXPECT_EQ(Do(std::string("ImageMove 1, ") + frames + ", 7, 8, ON"), 1);
    EXPECT_EQ(scene.object(1).x, 7);
    EXPECT_EQ(Do(std::string("ImageMoveRate 1, ") + frames + ", 80"), 0);
    EXPECT_EQ(scene.object(1).surface->rate(), 80);
    EXPECT_EQ(Do(std::string("ImageFade 1, ") + frames + ", ON, ON"), 1);
    EXPECT_EQ(scene.object(1).visible, 1);
    EXPECT_EQ(Do(std::string("ImageShake 1, ") + frames + ", 0, 0, ON"), 1);
    scene.Advance();
    EXPECT_FALSE(scene.AnyAnimation());
  }
  EXPECT_TRUE(host.waits.empty());  // a duration of 0 sets no wait
  // The scene has 10 objects, so 10 is the first number past the end.
  EXPECT_EQ(Do("ImageMove 10, 5, 0, 0"), CImageCommands::kNoSuchObject);
  EXPECT_EQ(Do("ImageMove -1, 5, 0, 0"), CImageCommands::kNoSuchObject);
}

TEST_F(ImageCommandsTest, MoveAndRateAnimateOneStepPerFrame) {
  Do("ImageLoad 1, chara.png, 0, 0");
  // The last two arguments choose the curve for x and y separately: plus accelerates and minus
  // decelerates. At step 3 of 10, x is 100 * 9 / 100 = 9.
  EXPECT_EQ(Do("ImageMove 1, 10, 100, 50, OFF, +, -"), 0);
  std::vector<int> xs, ys;
  while (scene.AnyAnimation()) {
    scene.Advance();
    xs.push_back(scene.object(1).x);
    ys.push_back(scene.object(1).y);
  }
  EXPECT_EQ(xs, (std::vector<int>{0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100}));
  EXPECT_EQ(ys.back(), 50);
  EXPECT_EQ(ys[1], 9);  // 50 · 19 / 100, decelerating
  EXPECT_EQ(Do("ImageMoveRate 1, 4, 50, ON"), 1);
  EXPECT_EQ(host.waits.back(), 4u * 1000 / 30);
  // Four frames need five advances, steps 0 to 4.
  for (int i = 0; i < 5; ++i) scene.Advance();
  EXPECT_EQ(scene.object(1).surface->rate(), 50);
  EXPECT_EQ(CImageCommands::FramesToMilliseconds(INT32_MAX), static_cast<uint32_t>(INT32_MAX * 1000LL / 30));
}

TEST_F(ImageCommandsTest, ShakeDisplacesTheDrawingAndEndsAtRest) {
  Do("ImageLoad 1, face.png, 100, 100");
  fx.randomValue = 0;  // r mod a = 0: the full amplitude, sign +
  EXPECT_EQ(Do("ImageShake 1, 4, 5, 3"), 0);
  scene.Advance();  // step 0: at rest
  EXPECT_EQ(PictureFixture::Get(*Frame(), 100, 100), kBlue);
  scene.Advance();  // step 1: displaced by (5, 3)
  auto frame = Frame();
  EXPECT_EQ(PictureFixture::Get(*frame, 104, 102), kBlack);
  EXPECT_EQ(PictureFixture::Get(*frame, 105, 103), kBlue);
  // Steps 2, 3 and 4; the last one puts the offset back to zero and ends the shake.
  for (int i = 0; i < 3; ++i) scene.Advance();
  EXPECT_EQ(scene.object(1).shakeX, 0);
  EXPECT_EQ(scene.object(1).shakeY, 0);
  EXPECT_FALSE(scene.AnyAnimation());
}

TEST_F(ImageCommandsTest, ColourFlagsAndPartsRebuildTheProcessedPicture) {
  Do("ImageLoad 1, chara.png, 0, 0");
  EXPECT_EQ(scene.object(1).processed, 0);
  Do("ImageRGBA 1, 10, 20, 30, 40");
  // The command takes red, green, blue and alpha, but the array holds alpha first.
  EXPECT_EQ(scene.object(1).attributes.colour, (std::array<uint8_t, 4>{40, 10, 20, 30}));
  Do("ImageRGBA 1, 99, -, 300, -");
  // A dash keeps the earlier component, here green 20 and alpha 40, and 300 is limited to 255.
  EXPECT_EQ(scene.object(1).attributes.colour, (std::array<uint8_t, 4>{40, 99, 20, 255}));
  EXPECT_EQ(scene.object(1).processed, 1);
  Do("ImageRGBA 1, OFF");
  EXPECT_EQ(scene.object(1).processed, 0);
  Do("ImageNegaposi 1, ON");
  EXPECT_EQ(PictureFixture::Get(*Frame(), 5, 5), (Rgb{0, 255, 255}));
  Do("ImageNegaposi 1, OFF");
  Do("ImageMono 1, ON");
  // Grey is the plain average of the channels: 255 / 3 = 85. A weighted luminance would give
  // another value for red.
  EXPECT_EQ(PictureFixture::Get(*Frame(), 5, 5), (Rgb{85, 85, 85}));
  Do("ImageMono 1, OFF");
  Do("ImageParts 1, face.png, 10, 20");
  EXPECT_EQ(PictureFixture::Get(*Frame(), 10, 20), kBlue);
  Do("ImageReverse 1, ON");  // 300 − 10 − 20
  auto frame = Frame();
  EXPECT_EQ(PictureFixture::Get(*frame, 270, 20), kBlue);
  EXPECT_EQ(PictureFixture::Get(*frame, 10, 20), kRed);
  Do("ImagePartsDel 1");
  // The mirroring is still on, so this shows the picture being rebuilt without the part and not
  // merely switched back to the loaded one.
  EXPECT_EQ(PictureFixture::Get(*Frame(), 270, 20), kRed);
  Do("ImageReverse 1, OFF");
  // Once the last effect is off, the object no longer counts as having a processed picture.
  EXPECT_EQ(scene.object(1).processed, 0);
  Do("ImageVisible 1, OFF");
  EXPECT_EQ(PictureFixture::Get(*Frame(), 5, 5), kBlack);
  Do("ImageVisible 1, ON");
  // The object is visible again here, so the black pixel comes from the rate of 0 alone.
  Do("ImageRate 1, 0");
  EXPECT_EQ(PictureFixture::Get(*Frame(), 5, 5), kBlack);
}

TEST_F(ImageCommandsTest, ShortNamesComeFromTheAbbreviationTable) {
  Do("Image 2, yuki, " + SJ("左"));
  EXPECT_EQ(scene.object(2).x, 50);
  EXPECT_EQ(scene.object(2).attributes.partName, "face.png");
  // The object stands at (50, 100), so the part lands at 50 + 100 and 100 + 50.
  EXPECT_EQ(PictureFixture::Get(*Frame(), 150, 150), kBlue);  // part at (100, 50) of the picture
  EXPECT_TRUE(host.errors.empty());
  Do("Image 3, nobody, 0, 0");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("nobody"), std::string::npos);
  // An unknown short name logs one line and leaves the object without a picture to show.
  EXPECT_EQ(scene.object(3).visible, 0);
  Do("Image 3, YUKI, 0, 0");  // compared exactly
  EXPECT_EQ(host.errors.size(), 2u);
}

TEST_F(ImageCommandsTest, EventPicturesAreMarkedSeen) {
  Do("ImageLoad 1, chara.png, 0, 0");
  Do("ImageLoad 2, chara.png, 0, 0");
  Do("ImageLoad 3, face.png, 0, 0");
  Do("ImageLoad 4, missing.png, 0, 0");
  // The first three lines of the list are not counted, so other.png is row 0 and CHARA.PNG is row
  // 1, matched whatever the case. It is reported on both loads; face.png and missing.png are not
  // in the list.
  EXPECT_EQ(marks, (std::vector<int>{1, 1}));
  EXPECT_TRUE(seen.Seen(1));
  EXPECT_FALSE(seen.Seen(0));
  int bits = 0;
  for (uint8_t b : seen.bytes) bits += __builtin_popcount(b);
  // Row 1 was marked twice, yet only one bit is set.
  EXPECT_EQ(bits, 1);
}

TEST_F(ImageCommandsTest, CreateCountsAreClampedAndBadObjectsDoNothing) {
  Do("ImageCreate -5");
  EXPECT_EQ(scene.count(), 0);
  // With no objects left, a load and BgInit do nothing and return 0, while a move answers
  // kNoSuchObject.
  EXPECT_EQ(Do("ImageLoad 0, bg.bmp, 0, 0"), 0);
  EXPECT_EQ(Do("BgInit"), 0);
  EXPECT_EQ(Do("ImageMove 0, 1, 1, 1"), CImageCommands::kNoSuchObject);
  Do("ImageCreate 100000");
  EXPECT_EQ(scene.count(), CImageScene::kMaxCount);
  EXPECT_EQ(host.errors.size(), 1u);
  Do("ImageCreate 3");
  EXPECT_EQ(scene.count(), 3);
  // The scene now holds objects 0 to 2, so these numbers are all out of range. Each command must
  // return 0, so the script goes on without waiting, and must start no animation.
  for (const char* line :
       {"ImageLoad 3, bg.bmp", "ImageVisible 9, ON", "ImageRGBA -1, 1, 1, 1, 1", "ImagePry 5, 0", "ImageFade 3, 10, ON",
        "ImageShake 3, 4, 1, 1", "ImageLoadEye 3, e.dat, 0, 0", "ImageParts 3, face.png, 0, 0", "ImageRate 3, 50"})
    EXPECT_EQ(Do(line), 0) << line;
  EXPECT_FALSE(scene.AnyAnimation());
  EXPECT_TRUE(CImageCommands::Handles("imageload"));
  EXPECT_FALSE(CImageCommands::Handles("WinOn"));
}

TEST_F(ImageCommandsTest, FrameStepsClearsAndDropsTheAnimatingFlagWhenStill) {
  Do("ImageLoad 1, face.png, 0, 0");
  Do("ImageMove 1, 2, 10, 0");
  // Starts out red so that the black pixel at (30, 30) proves the frame was cleared before
  // drawing.
  auto back = fx.Target(800, 600, kRed);
  scene.Frame(*back);  // step 0: still at 0
  EXPECT_EQ(PictureFixture::Get(*back, 0, 0), kBlue);
  EXPECT_EQ(PictureFixture::Get(*back, 30, 30), kBlack);
  EXPECT_EQ(scene.sceneAnimating, 1);
  scene.Frame(*back);
  // The face is 20 wide and now starts at x 10, so x 9 must be black again: the earlier position
  // leaves no trail.
  scene.Frame(*back);  // step 2: at the target, the move ends
  EXPECT_EQ(PictureFixture::Get(*back, 9, 0), kBlack);
  EXPECT_EQ(PictureFixture::Get(*back, 10, 0), kBlue);
  EXPECT_EQ(scene.sceneAnimating, 0);
  EXPECT_EQ(back->GetDirty().right, 800);
}

// A still scene is drawn once: later frames leave the back buffer alone until a command or
// another screen's drawing asks for it again; a restored area is exactly the full drawing there.
TEST_F(ImageCommandsTest, AStillSceneIsDrawnOnceAndRestoredByArea) {
  // Colour and opacity change from pixel to pixel, so a restored area that is shifted or blended
  // twice would differ from the full drawing. At 120 wide the largest value is 119 * 2 = 238,
  // which still fits in a byte.
  fx.pictures["soft.png"] = TestPicture{120, 90,
                                        [](int x, int y) {
                                          return Rgb{x * 2, y * 2, 77};
                                        },
                                        [](int x, int) { return x * 2; }};
  for (const char* line :
       {"ImageLoad 0, bg.bmp, 0, 0", "ImageLoad 1, soft.png, 101, 53", "ImageLoad 2, soft.png, 333, 201",
        "ImageRate 2, 170", "ImageLoad 3, chara.png, 500, 90", "ImageReverse 3, ON"})
    Do(line);
  auto back = fx.Target(800, 600, kRed);
  scene.Frame(*back);
  EXPECT_EQ(back->GetDirty().right, 800);
  EXPECT_EQ(scene.repainted().right, 800);
  back->ClearDirty();
  // Nothing changed since the last frame, so the buffer stays untouched and the repainted area is
  // empty.
  scene.Frame(*back);
  EXPECT_FALSE(back->HasDirty());
  EXPECT_EQ(scene.repainted().right, 0);
  const auto full = Frame();  // the whole scene over black
  // Areas across the edges of every object, the screen's edge too.
  for (const Rect area :
       {Rect{90, 40, 140, 70}, Rect{300, 180, 560, 420}, Rect{760, 560, 900, 700}, Rect{0, 0, 1, 1}}) {
    auto restored = fx.Target(800, 600, kRed);
    // The result is the area cut to the screen: the third one reaches to x 900 but comes back with
    // 800.
    const Rect got = scene.Restore(*restored, area);
    EXPECT_EQ(got.left, area.left);
    EXPECT_EQ(got.right, std::min(area.right, 800));
    for (int y = 0; y < 600; y += 1)
      for (int x = 0; x < 800; x += 1) {
        const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        // Pixels outside the area must keep the red they had, which catches a restore that draws
        // too much.
        const Rgb want = inside ? PictureFixture::Get(*full, x, y) : kRed;
        if (!(PictureFixture::Get(*restored, x, y) == want)) {
          ADD_FAILURE() << "area " << area.left << "," << area.top << ": pixel " << x << "," << y;
          // Stops at the first wrong pixel, since a bad restore could otherwise report up to
          // 480000 failures.
          return;
        }
      }
  }
  Do("ImagePos 1, 0, 0");  // a command: drawn again
  scene.Frame(*back);
  EXPECT_TRUE(back->HasDirty());
  back->ClearDirty();
  scene.Frame(*back);
  EXPECT_FALSE(back->HasDirty());
  // The scene cannot notice drawing done by others, so it has to be told before it will repaint
  // unchanged objects.
  scene.Invalidate();  // another screen drew over the back buffer
  scene.Frame(*back);
  EXPECT_TRUE(back->HasDirty());
}

TEST_F(ImageCommandsTest, EyeBlinkOverlayFollowsTheObject) {
  CEyeBlinkFile eye;
  // The first frame uses a 4 by 4 piece of the overlay. With the object at (10, 10) and the eyes
  // at (30, 40), it covers x 40 to 43 from y 50, and x 44 shows the character again.
  eye.frames[0] = {0, 0, 4, 4, 0, 0, 100};
  eye.overlay = "face.png";
  fx.data["eye.dat"] = eye.Encode();
  Do("ImageLoad 1, chara.png, 10, 10");
  Do("ImageLoadEye 1, eye.dat, 30, 40");
  auto frame = Frame();
  EXPECT_EQ(PictureFixture::Get(*frame, 40, 50), kBlue);
  EXPECT_EQ(PictureFixture::Get(*frame, 44, 50), kRed);
  Do("ImageLoadEye 1, eye.dat, -, 0");
  // The dash keeps x 30 from the earlier load while y becomes 0, which moves the overlay up to
  // (40, 10).
  EXPECT_EQ(scene.object(1).surface->eyeX(), 30);
  EXPECT_EQ(PictureFixture::Get(*Frame(), 40, 10), kBlue);
  Do("ImageLoadEye 1, OFF");
  EXPECT_EQ(PictureFixture::Get(*Frame(), 40, 10), kRed);
}

}  // namespace
