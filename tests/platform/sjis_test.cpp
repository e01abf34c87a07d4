#include "platform/sjis.h"

#include <gtest/gtest.h>

TEST(Sjis, RoundTripsJapaneseText) {
  const std::string utf8 = "見本譚 ～遠景の頁～　体験版";
  std::string sj;
  ASSERT_TRUE(sjis::TryFromUtf8(utf8, sj));
  // "見" is 0x8C 0xA9 in code page 932; the wave dash maps to the full-width tilde 0x81 0x60.
  EXPECT_EQ(static_cast<unsigned char>(sj[0]), 0x8C);
  EXPECT_EQ(static_cast<unsigned char>(sj[1]), 0xA9);
  EXPECT_NE(sj.find("\x81\x60"), std::string::npos);
  EXPECT_EQ(sjis::ToUtf8(sj), utf8);
}

TEST(Sjis, LenientFormsReplaceWhatDoesNotConvert) {
  std::string out;
  EXPECT_FALSE(sjis::TryToUtf8("\x85\x40", out));  // an unassigned pair
  EXPECT_EQ(sjis::ToUtf8("a\x85\x40"
                         "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(sjis::ToUtf8("\x81\nx"), "\xEF\xBF\xBD\nx");  // a stray lead byte keeps the line end
  EXPECT_EQ(sjis::FromUtf8("a\xF0\x9F\x98\x80"
                           "b"),
            "a?b");  // no emoji in code page 932
}

TEST(Sjis, CutLengthNeverSplitsACharacter) {
  const std::string text = "ab" + SJ("遠景");  // 2 + 4 bytes
  EXPECT_EQ(sjis::CutLength(text, 6), 6u);
  EXPECT_EQ(sjis::CutLength(text, 5), 4u);
  EXPECT_EQ(sjis::CutLength(text, 3), 2u);
  EXPECT_EQ(sjis::CutLength("a\x81", 2), 2u);  // a lone lead byte at the end counts as one byte
}

TEST(Sjis, ForwardSlashesLeaveSecondBytesAlone) {
  EXPECT_EQ(sjis::ToForwardSlashes("sys\\option.dat"), "sys/option.dat");
  EXPECT_EQ(sjis::ToForwardSlashes(SJ("表\\a\\")), SJ("表") + "/a/");  // 表 is 0x95 0x5C
  EXPECT_EQ(sjis::ToForwardSlashes("a\x81"), "a\x81");                 // a lone lead byte at the end
}
