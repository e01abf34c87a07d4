/*
 * Checks how ImageAttributes packs its colour values, switches, part name and part position into a
 * fixed block of 284 bytes with Encode, and how Decode restores them or refuses a shorter block.
 */
#include "engine/graphics/image_attributes.h"

#include <gtest/gtest.h>

TEST(ImageAttributes, BlockLayout) {
  ImageAttributes a;
  a.colour = {4, 1, 2, 3};
  a.mirror = 1;
  a.monochrome = 1;
  a.negative = 1;
  a.SetPart("face.png", -2, 0x01020304);
  const auto b = a.Encode();
  ASSERT_EQ(b.size(), 284u);
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b[4], 1);
  EXPECT_EQ(b[8], 1);
  EXPECT_EQ(b[12], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[16])), "face.png");
  // -2 is 0xFFFFFFFE, stored low byte first.
  EXPECT_EQ(b[276], 0xFE);
  EXPECT_EQ(b[279], 0xFF);
  EXPECT_EQ(b[280], 0x04);
  EXPECT_EQ(b[283], 0x01);
  ImageAttributes back;
  ASSERT_TRUE(back.Decode(b.data(), b.size()));
  EXPECT_EQ(back, a);
  EXPECT_TRUE(back.AnyProcessing());
}

TEST(ImageAttributes, NameFieldWithoutNulAndShortBlocks) {
  std::array<uint8_t, 284> b{};
  for (size_t i = 16; i < 276; ++i) b[i] = 'n';
  b[276] = 9;
  ImageAttributes a;
  ASSERT_TRUE(a.Decode(b.data(), b.size()));
  EXPECT_EQ(a.partName.size(), 259u);  // bounded by its field, room kept for the NUL
  EXPECT_EQ(a.partX, 9);
  EXPECT_EQ(a.Encode()[275], 0);
  EXPECT_FALSE(a.Decode(b.data(), 283));
  // A refused block also sets the values read before back to their defaults.
  EXPECT_EQ(a, ImageAttributes{});
  EXPECT_FALSE(ImageAttributes{}.AnyProcessing());
}
