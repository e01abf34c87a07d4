#include "game/script/message/name_plate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/script/message/message_text.h"
#include "game/text/text_renderer.h"
#include "platform/sjis.h"

namespace {

// The bytes of what a plate shows: every row of its pixels, then its alpha plane.
std::vector<uint8_t> Shown(CNamePlate& plate) {
  const PixelView v = plate.View();
  const GreyView a = plate.Alpha();
  std::vector<uint8_t> out;
  for (int y = 0; y < v.height; ++y) out.insert(out.end(), v.row(y), v.row(y) + v.width * BytesPerPixel(v.formatCode));
  for (int y = 0; y < a.height; ++y) out.insert(out.end(), a.row(y), a.row(y) + a.width);
  return out;
}

struct PlateState {
  std::string name = SJ("誰か");
  std::string face = SJ("ＭＳ 明朝");
  CNamePlate::Look look;
  int format = kFormat8888;
};

class NamePlateTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(renderer.Init()); }
  // What a plate made for the state alone shows.
  std::vector<uint8_t> Fresh(const PlateState& s) {
    CNamePlate fresh;
    fresh.Create(s.format);
    fresh.SetLook(s.look);
    text.SetFace(s.face);
    fresh.Show(s.name, text);
    return Shown(fresh);
  }
  // Brings the plate under test to the state the way the game does.
  void ShowOn(CNamePlate& plate, const PlateState& s) {
    plate.SetLook(s.look);
    text.SetFace(s.face);
    plate.Show(s.name, text);
  }

  CTextRenderer renderer;
  CMessageText text{renderer};
};

TEST_F(NamePlateTest, TheSameNameIsNotDrawnAgainAndAnEmptiedPlateIsBlank) {
  CNamePlate plate;
  plate.Create(kFormat8888);
  const PlateState s;
  ShowOn(plate, s);
  ASSERT_EQ(plate.draws(), 1u);
  const std::vector<uint8_t> drawn = Shown(plate);
  EXPECT_NE(drawn, std::vector<uint8_t>(drawn.size(), 0));
  const uint64_t version = plate.version();

  ShowOn(plate, s);  // the same speaker's next line
  EXPECT_EQ(plate.draws(), 1u);
  EXPECT_EQ(plate.version(), version);  // nothing changed on the screen either

  plate.Show({}, text);  // the page end empties the plate
  EXPECT_EQ(Shown(plate), std::vector<uint8_t>(drawn.size(), 0));
  EXPECT_NE(plate.version(), version);

  const uint64_t blank = plate.version();
  ShowOn(plate, s);  // and the next page has the same speaker
  EXPECT_EQ(plate.draws(), 1u);
  EXPECT_NE(plate.version(), blank);
  EXPECT_EQ(Shown(plate), drawn);
  EXPECT_EQ(Shown(plate), Fresh(s));
}

TEST_F(NamePlateTest, EverythingThePixelsDependOnDrawsAgain) {
  struct Case {
    const char* what;
    void (*change)(PlateState&);
  };
  const Case cases[] = {
      {"name", [](PlateState& s) { s.name = SJ("陽子"); }},
      {"a longer name", [](PlateState& s) { s.name = SJ("誰かさん"); }},
      {"face", [](PlateState& s) { s.face = SJ("ＭＳ ゴシック"); }},
      {"size", [](PlateState& s) { s.look.size = 20; }},
      {"fill colour", [](PlateState& s) { s.look.fill.green = 128; }},
      {"outline colour", [](PlateState& s) { s.look.outline.blue = 20; }},
      {"pixel format", [](PlateState& s) { s.format = kFormat565; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNamePlate plate;
    PlateState s;
    plate.Create(s.format);
    ShowOn(plate, s);
    const std::vector<uint8_t> before = Shown(plate);
    plate.Show({}, text);  // as between two pages
    c.change(s);
    if (s.format != kFormat8888) plate.Create(s.format);  // a new game in another format
    ShowOn(plate, s);
    EXPECT_EQ(plate.draws(), 2u);
    EXPECT_NE(Shown(plate), before);
    EXPECT_EQ(Shown(plate), Fresh(s));
  }
}

}  // namespace
