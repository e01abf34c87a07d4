/*
 * Checks that the fixed-buffer and the appending writers put the low byte first and that the
 * readers undo them, also for a negative value and a set top bit.
 */
#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LittleEndian, LowByteFirstInEveryForm) {
  unsigned char b[4] = {};
  le::Put32(b, 0x12345678u);
  EXPECT_EQ(b[0], 0x78);
  EXPECT_EQ(b[3], 0x12);
  EXPECT_EQ(le::Get32(b), 0x12345678u);
  le::Put16(b, 0xBEEF);
  EXPECT_EQ(b[0], 0xEF);
  EXPECT_EQ(b[1], 0xBE);
  EXPECT_EQ(le::Get16(b), 0xBEEF);
  // In two's complement -2 is 0xFFFFFFFE, so the signed and unsigned readers must agree on the
  // same four bytes.
  le::PutInt32(b, -2);
  EXPECT_EQ(le::Get32(b), 0xFFFFFFFEu);
  EXPECT_EQ(le::GetInt32(b), -2);

  std::string s;
  le::Append32(s, 0x01020304u);
  le::Append16(s, 0x0506);
  EXPECT_EQ(s, std::string("\x04\x03\x02\x01\x06\x05"));
  std::vector<uint8_t> v;
  le::Append32(v, 0x80000000u);
  EXPECT_EQ(v, (std::vector<uint8_t>{0, 0, 0, 0x80}));
  EXPECT_EQ(le::Get32(v.data()), 0x80000000u);
}
