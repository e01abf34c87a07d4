/*
 * Parses short Shift-JIS tables held in strings and checks which rows are kept and how they are
 * found again. Parse returns the number of rows kept, after one header line for abbreviations and
 * three for event pictures. Find matches a name by its exact case and gives null on a miss;
 * IndexOf ignores case and gives -1.
 */
#include "game/script/images/picture_tables.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace {

TEST(AbbreviationTable, SkipsTheHeaderAndFindsShortNamesExactly) {
  const std::string text = SJ("略称,メモ,画像,パーツ,x,y\r\n") +
                           SJ("ゆき笑,笑顔,yuki01.png,yuki_face02.png,120,80\r\n") +
                           "bg1,,bg_school.bmp,,,\nBg1,,other.bmp\n";
  CAbbreviationTable t;
  EXPECT_EQ(t.Parse(text), 3);
  const AbbreviationRow* r = t.Find(SJ("ゆき笑"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->picture, "yuki01.png");
  EXPECT_EQ(r->part, "yuki_face02.png");
  EXPECT_EQ(r->partX, 120);
  EXPECT_EQ(r->partY, 80);
  ASSERT_NE(t.Find("bg1"), nullptr);
  EXPECT_EQ(t.Find("bg1")->picture, "bg_school.bmp");
  EXPECT_TRUE(t.Find("bg1")->part.empty());
  EXPECT_EQ(t.Find("Bg1")->picture, "other.bmp");
  EXPECT_EQ(t.Find("BG1"), nullptr);
  EXPECT_EQ(t.Find(""), nullptr);
  EXPECT_EQ(t.Find(SJ("略称")), nullptr);  // the header is not a row
}

// Rows are numbered from 0, so of the 1100 given the last one kept is s1023.
TEST(AbbreviationTable, KeepsAtMost1024Rows) {
  std::string text = "head\n";
  for (int i = 0; i < 1100; ++i) text += "s" + std::to_string(i) + ",,p.png\n";
  CAbbreviationTable t;
  EXPECT_EQ(t.Parse(text), 1024);
  EXPECT_NE(t.Find("s1023"), nullptr);
  EXPECT_EQ(t.Find("s1024"), nullptr);
}

TEST(EventPictureTable, ThreeHeaderLinesShortNamesAndCaselessLookup) {
  std::string text = "a\nb\nc\nEV_001.png,x\nev_002.png\n" + std::string(40, 'L') + "\n";
  CEventPictureTable t;
  EXPECT_EQ(t.Parse(text), 3);
  EXPECT_EQ(t.IndexOf("ev_001.PNG"), 0);
  EXPECT_EQ(t.IndexOf("EV_002.png"), 1);
  // The name of 40 letters is cut to 31, and a lookup must give the cut form to find it.
  EXPECT_EQ(t.names()[2].size(), 31u);
  EXPECT_EQ(t.IndexOf(std::string(31, 'l')), 2);
  EXPECT_EQ(t.IndexOf("a"), -1);
  EXPECT_EQ(t.IndexOf(""), -1);
  std::string many = "1\n2\n3\n";
  for (int i = 0; i < 1200; ++i) many += "p" + std::to_string(i) + "\n";
  EXPECT_EQ(t.Parse(many), 1000);
}

}  // namespace
