// The scene drawn in bands of rows gives the bytes of the scene drawn whole: every way an
// object is drawn (plain, soft alpha, fading, scaled down and up, scaled and fading, stretched
// without alpha, processed, picture cycle, eye blink, shaken), pictures of odd sizes across band
// edges and off every side of the screen, the letterbox hook, and the steps of eye blinks and
// picture cycles, which run once per frame whatever the bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/graphics/eye_blink.h"
#include "game/script/images/image_scene.h"
#include "support/picture_fixture.h"

namespace {

constexpr int kW = 203, kH = 347;

// Runs of 0 and 255 with soft edges between, as a cut-out character has.
int SoftAlpha(int x, int y, int w, int h) {
  const int edge = std::min({x, w - 1 - x, y, h - 1 - y});
  return std::clamp((edge - 2) * 37 + (x * 7 + y * 3) % 11, 0, 255);
}

class SceneBands : public ::testing::Test {
 protected:
  SceneBands() {
    fx.pictures["bg"] = TestPicture{kW,
                                    kH,
                                    [](int x, int y) {
                                      return Rgb{x & 255, (y * 3) & 255, (x ^ y) & 255};
                                    },
                                    {}};
    fx.pictures["soft"] = TestPicture{61, 77,
                                      [](int x, int y) {
                                        return Rgb{(x * 4) & 255, (y * 5) & 255, 200};
                                      },
                                      [](int x, int y) { return SoftAlpha(x, y, 61, 77); }};
    fx.pictures["plain"] = TestPicture{33, 29, [](int x, int y) { return Rgb{(x * 9) & 255, 40, (y * 8) & 255}; }, {}};
    fx.pictures["eyes"] = TestPicture{20, 5,
                                      [](int x, int) {
                                        return x < 10 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
                                      },
                                      [](int x, int) { return x % 3 ? 255 : 90; }};
    CEyeBlinkFile eye;
    eye.frames[0] = {0, 0, 10, 5, 0, 0, 0};
    eye.frames[1] = {10, 0, 10, 5, 0, 0, 0};
    eye.overlay = "eyes";
    fx.data["eye.dat"] = eye.Encode();
  }

  struct Placed {
    const char* picture;
    int x, y;
  };

  // How the lowest object, the background, is drawn: copied as it is (the parts of it under
  // opaque pictures are then left out), fading, scaled, or not at all.
  enum Lowest { kCopied, kFading, kScaled, kHidden };

  // One scene of fourteen objects; the places put object 5 under object 4.
  std::unique_ptr<CImageScene> MakeScene(Lowest lowest = kCopied) {
    auto scene = std::make_unique<CImageScene>(fx.host, fx.services);
    scene->Create(14);
    const Placed placed[] = {
        {"bg", 0, 0},      {"soft", -13, -11}, {"soft", 170, 300}, {"soft", 40, 60},
        {"soft", 90, 20},  {"soft", 120, 70},  {"plain", 5, 330},  {"soft", 150, -30},
        {"soft", 60, 110}, {"soft", 100, 300}, {"soft", 5000, 40}, {"plain", -20, 160},
    };
    for (int i = 0; i < 12; ++i) {
      ImageObject& o = scene->object(i);
      o.surface->LoadPicture(placed[i].picture);
      o.visible = 1;
      o.x = placed[i].x;
      o.y = placed[i].y;
    }
    scene->object(3).fade.active = 1;  // unscaled, fading: the faded alpha map
    scene->object(3).alpha = 100;
    scene->object(4).surface->SetRate(80);   // bilinear, alpha
    scene->object(5).surface->SetRate(125);  // bilinear, alpha times an opacity
    scene->object(5).fade.active = 1;
    scene->object(5).alpha = 200;
    scene->object(6).surface->SetRate(150);  // stretched, no alpha, reaching off the bottom
    scene->object(7).attributes.mirror = 1;  // processed
    scene->ApplyAttributes(7);
    scene->object(7).shakeX = 3;
    scene->object(7).shakeY = -2;
    ImageAttributes negative;
    negative.negative = 1;
    scene->object(8).drawMode = 1;  // picture cycle: plain, negative, one frame each
    scene->object(8).surface->AddVariant(ImageAttributes{}, 1);
    scene->object(8).surface->AddVariant(negative, 1);
    EXPECT_EQ(scene->object(9).surface->SetEye("eye.dat", 2, 40), 1);  // across the bottom edge
    scene->object(11).fade.active = 1;
    scene->object(11).alpha = 0;  // fading out completely: nothing drawn
    scene->order().SetOrder(5, 4);
    // Opaque pictures without alpha copied as they are, one off the right edge.
    for (int i : {12, 13}) {
      ImageObject& o = scene->object(i);
      o.surface->LoadPicture("plain");
      o.visible = 1;
      o.x = i == 12 ? 185 : 30;
      o.y = i == 12 ? 200 : 215;
    }
    ImageObject& bg = scene->object(0);
    if (lowest == kFading) bg.fade.active = 1, bg.alpha = 128;
    if (lowest == kScaled) bg.surface->SetRate(150);
    if (lowest == kHidden) bg.visible = 0;
    // Bars at the top and bottom of the frame, as the letterbox draws them.
    scene->afterLowest = [](CDirectDrawSurface& target, const Rect& frame) {
      target.FillRect(frame.left, frame.top, frame.right - frame.left, 9, 0, 0, 0);
      target.FillRect(frame.left, frame.bottom - 13, frame.right - frame.left, 13, 10, 20, 30);
    };
    return scene;
  }

  static std::string Bytes(const CDirectDrawSurface& s) {
    std::string out;
    for (int y = 0; y < s.height(); ++y) {
      out.append(reinterpret_cast<const char*>(s.View().row(y)), static_cast<size_t>(s.width()) * 4);
      out.append(reinterpret_cast<const char*>(s.alphaMap().row(y)), static_cast<size_t>(s.width()));
    }
    return out;
  }

  static std::string Dirty(const CDirectDrawSurface& s) {
    const Rect d = s.GetDirty();
    return std::to_string(d.left) + "," + std::to_string(d.top) + "," + std::to_string(d.right) + "," +
           std::to_string(d.bottom);
  }

  PictureFixture fx;
};

TEST_F(SceneBands, EveryBandHeightGivesTheBytesOfTheWholeScene) {
  // 0 is the default (161 rows of this width: three bands), kH and more draw whole.
  for (Lowest lowest : {kCopied, kFading, kScaled, kHidden})
    for (int rows : {1, 2, 7, 16, 50, 0, 346, kH}) {
      SCOPED_TRACE("lowest " + std::to_string(lowest));
      auto whole = MakeScene(lowest), banded = MakeScene(lowest);
      whole->SetBandRows(kH);
      banded->SetBandRows(rows);
      auto a = fx.Target(kW, kH, Rgb{1, 2, 3}), b = fx.Target(kW, kH, Rgb{1, 2, 3});
      // Three frames: the picture cycle and the eye blink change the picture each frame.
      for (int frame = 0; frame < 3; ++frame) {
        whole->Compose(*a);
        banded->Compose(*b);
        ASSERT_TRUE(Bytes(*a) == Bytes(*b)) << "rows " << rows << ", frame " << frame;
        EXPECT_EQ(Dirty(*a), Dirty(*b)) << "rows " << rows;
      }
      // Pictures changed between frames: what they cover changes with them.
      for (CImageScene* s : {whole.get(), banded.get()}) {
        s->object(1).surface->picture().alphaMap().Fill(100);  // no longer opaque anywhere
        s->object(2).surface->LoadPicture("plain");
        s->object(7).attributes.mirror = 0;
        s->object(7).attributes.negative = 1;
        s->ApplyAttributes(7);
      }
      whole->Compose(*a);
      banded->Compose(*b);
      ASSERT_TRUE(Bytes(*a) == Bytes(*b)) << "rows " << rows << ", pictures changed";
      // The frame of the game screen (cleared to black first) and an area drawn again.
      whole->Frame(*a);
      banded->Frame(*b);
      ASSERT_TRUE(Bytes(*a) == Bytes(*b)) << "rows " << rows << ", game frame";
      for (const Rect area : {Rect{17, 33, 150, 101}, Rect{-5, 290, 300, 400}, Rect{0, 0, kW, kH}}) {
        a->FillRect(0, 0, kW, kH, 9, 9, 9);
        b->FillRect(0, 0, kW, kH, 9, 9, 9);
        const Rect ra = whole->Restore(*a, area), rb = banded->Restore(*b, area);
        EXPECT_EQ(ra.top, rb.top);
        EXPECT_EQ(ra.bottom, rb.bottom);
        ASSERT_TRUE(Bytes(*a) == Bytes(*b)) << "rows " << rows << ", area from row " << area.top;
      }
    }
}

TEST_F(SceneBands, ScaledObjectsAreDrawnFromTheirCopiesWithTheSameBytes) {
  // The reference forgets its scaled copies before every frame (handing out the picture), so it
  // draws every scaled object through the scaled blend.
  auto kept = MakeScene(kScaled), reference = MakeScene(kScaled);
  auto a = fx.Target(kW, kH, Rgb{1, 2, 3}), b = fx.Target(kW, kH, Rgb{1, 2, 3});
  for (int frame = 0; frame < 5; ++frame) {
    if (frame == 3) {  // hidden: the copy goes with it
      kept->object(4).visible = 0;
      reference->object(4).visible = 0;
    }
    for (int i : {0, 4, 5}) reference->object(i).surface->picture();
    kept->Compose(*a);
    reference->Compose(*b);
    ASSERT_TRUE(Bytes(*a) == Bytes(*b)) << "frame " << frame;
    EXPECT_EQ(Dirty(*a), Dirty(*b)) << "frame " << frame;
    // Copies from the second frame at one scale on, for the bilinear draws (objects 4 and 5);
    // the background at 150 % has no alpha and is stretched (no copy).
    EXPECT_FALSE(kept->object(0).surface->scaledCached()) << frame;
    EXPECT_EQ(kept->object(4).surface->scaledCached(), frame >= 1 && frame < 3) << frame;
    EXPECT_EQ(kept->object(5).surface->scaledCached(), frame >= 1) << frame;
  }
}

TEST_F(SceneBands, ARestoredAreaShowsWhatTheWholeFrameShowsThere) {
  auto scene = MakeScene();
  scene->SetBandRows(7);
  scene->object(8).visible = 0;  // no cycle and no blink: the same picture every frame
  scene->object(9).surface->ClearEye();
  auto frame = fx.Target(kW, kH), restored = fx.Target(kW, kH, Rgb{9, 9, 9});
  scene->Frame(*frame);
  const Rect area{17, 290, 150, 340};
  scene->Restore(*restored, area);
  for (int y = area.top; y < area.bottom; ++y)
    ASSERT_EQ(std::memcmp(frame->View().row(y) + 4 * area.left, restored->View().row(y) + 4 * area.left,
                          static_cast<size_t>(area.right - area.left) * 4),
              0)
        << "row " << y;
  EXPECT_EQ(PictureFixture::Get(*restored, area.left - 1, area.top), (Rgb{9, 9, 9})) << "outside the area";
}

TEST_F(SceneBands, EyeBlinksAndCyclesStepOncePerFrame) {
  auto scene = MakeScene();
  scene->SetBandRows(3);  // row 340 in the 114th band: a step per band would show the other eye
  std::string eye, cycle;
  for (int frame = 0; frame < 4; ++frame) {
    auto target = fx.Target(kW, kH);
    scene->Compose(*target);
    // The eye's two frames (red, blue) take turns, and so do the cycle's two pictures.
    const Rgb e = PictureFixture::Get(*target, 103, 340), c = PictureFixture::Get(*target, 90, 150);
    eye += e == Rgb{255, 0, 0} ? 'r' : e == Rgb{0, 0, 255} ? 'b' : '?';
    cycle += c == Rgb{120, 200, 200} ? 'p' : c == Rgb{135, 55, 55} ? 'n' : '?';
  }
  EXPECT_EQ(eye, "rbrb");
  EXPECT_EQ(cycle, "npnp");
}

}  // namespace
