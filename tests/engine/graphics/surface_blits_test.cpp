#include <gtest/gtest.h>

#include "engine/graphics/direct_draw_surface.h"

namespace {

uint32_t Pixel8888(const CDirectDrawSurface& s, int x, int y) {
  const uint8_t* p = s.View().row(y) + x * 4;
  return p[0] | p[1] << 8 | p[2] << 16;
}

TEST(SurfaceBlits, MembersDrawAndMarkWhatTheyDrew) {
  CDirectDrawSurface target, source;
  ASSERT_EQ(target.Create(40, 30, kSystemMemory, kFormat8888), 0);
  ASSERT_EQ(source.Create(10, 10, kSystemMemory, kFormat8888), 0);
  EXPECT_FALSE(target.HasDirty());

  ASSERT_EQ(source.Fill(255, 0, 0), 0);
  ASSERT_EQ(target.Copy(-5, 3, 10, 10, source, 0, 0), 0);  // clipped at the left edge
  EXPECT_EQ(Pixel8888(target, 0, 3), 0xFF0000u);
  Rect dirty = target.GetDirty();
  EXPECT_EQ(dirty.left, 0);
  EXPECT_EQ(dirty.top, 3);
  EXPECT_EQ(dirty.right, 5);
  EXPECT_EQ(dirty.bottom, 13);

  // Alpha: the source's alpha map is all 0 after Create, so the blend leaves the target.
  ASSERT_EQ(target.InnerAlphaBlt(20, 20, 10, 10, source, 0, 0), 0);
  EXPECT_EQ(Pixel8888(target, 25, 25), 0u);
  source.alphaMap().Fill(255);
  ASSERT_EQ(target.InnerAlphaBlt(20, 20, 10, 10, source, 0, 0), 0);
  EXPECT_EQ(Pixel8888(target, 25, 25), 0xFF0000u);
  dirty = target.GetDirty();
  EXPECT_EQ(dirty.right, 30);
  EXPECT_EQ(dirty.bottom, 30);

  // Nothing drawn, nothing marked; the same surface is refused for alpha blends.
  target.ClearDirty();
  EXPECT_EQ(target.Copy(100, 100, 5, 5, source, 0, 0), 2);
  EXPECT_EQ(target.InnerAlphaBlt(0, 0, 5, 5, target, 10, 10), 4);
  EXPECT_FALSE(target.HasDirty());

  // StretchCopy marks its destination too (a scaled opaque picture must be presented).
  ASSERT_EQ(target.StretchCopy(0, 0, 20, 20, source, 0, 0, 10, 10), 0);
  EXPECT_TRUE(target.HasDirty());
  uint32_t state = 1;
  EXPECT_EQ(target.Noise(0, 0, 4, 1, state), 0);
  EXPECT_NE(state, 1u);
}

}  // namespace
