#include "game/screens/button_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/direct_draw_surface.h"

namespace {

// Records from line 2 on, fields 2..13; rows past the held count are ignored and a short file
// leaves the rest zero.
TEST(ButtonTable, RecordsFillFromTheSecondLineUpToTheHeldCount) {
  std::vector<ButtonRecord> t;
  ReadButtonTable("head,8\r\n1,a,10,20,30,40,1,2,3,4,5,6,7,8\n2,b,50,60,70,80,0,0,0,0,0,0,0,0\r\n3,c,9,9,9,9\r\n", t,
                  2);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].width, 0);
  EXPECT_EQ(t[1].x, 10);
  EXPECT_EQ(t[1].height, 40);
  EXPECT_EQ(t[1].images[3].sourceY, 8);
  EXPECT_EQ(t[2].y, 60);
  EXPECT_TRUE(t[1].Contains(10, 20));
  EXPECT_FALSE(t[1].Contains(40, 20));
  ReadButtonTable("head\r\n1,a,1,1,5,5\r\n", t, 43);
  ASSERT_EQ(t.size(), 44u);
  EXPECT_EQ(t[2].width, 0);
  EXPECT_FALSE(t[43].Contains(0, 0));
  ReadButtonTable("", t, 500);
  EXPECT_EQ(t.size(), 100u);
}

// The fade: 40 after one hovered frame, back to 0 in four more; a press resets it at once.
TEST(ButtonTable, TheHoverFadeRisesFallsAndAPressResetsIt) {
  CDirectDrawManager surfaces;
  surfaces.SetFormatCode(kFormat8888);
  CDirectDrawSurface target, parts;
  surfaces.CreateSurface(target, 100, 100);
  surfaces.CreateSurface(parts, 100, 100);
  ButtonRecord r;
  r.width = r.height = 10;
  DrawButton(target, parts, r, true, false, true);
  EXPECT_EQ(r.fade, 40);
  for (int i = 0; i < 4; ++i) DrawButton(target, parts, r, false, false, true);
  EXPECT_EQ(r.fade, 0);
  for (int i = 0; i < 7; ++i) DrawButton(target, parts, r, true, false, true);
  EXPECT_EQ(r.fade, 255);
  DrawButton(target, parts, r, true, true, true);
  EXPECT_EQ(r.fade, 0);
}

// A state whose source x is -1 has no picture: neither it nor a hover blend from such a state
// draws anything.
TEST(ButtonTable, AStateWithSourceXMinusOneDrawsNothing) {
  CDirectDrawManager surfaces;
  surfaces.SetFormatCode(kFormat8888);
  CDirectDrawSurface target, parts;
  surfaces.CreateSurface(target, 100, 100);
  surfaces.CreateSurface(parts, 100, 100);
  parts.Fill(0, 0, 200);
  parts.alphaMap().Fill(255);
  ButtonRecord r;
  r.width = r.height = 10;
  r.images[ButtonRecord::kNormal].sourceX = -1;
  r.images[ButtonRecord::kHover].sourceX = -1;
  DrawButton(target, parts, r, false, false, true);
  EXPECT_EQ(target.View().row(5)[20], 0);
  DrawButton(target, parts, r, true, false, true);  // the hover fade over nothing
  EXPECT_EQ(r.fade, 40);
  EXPECT_EQ(target.View().row(5)[20], 0);
  r.images[ButtonRecord::kNormal].sourceX = 0;
  DrawButton(target, parts, r, true, false, true);
  EXPECT_EQ(target.View().row(5)[20], 200);  // the normal picture, no blend over it
}

}  // namespace
