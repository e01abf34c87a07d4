#include "platform/sjis_fold.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"

TEST(SjisFold, FoldsLettersOnlyOutsideTwoByteCharacters) {
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"BG.BMP", "bg.bmp", true},
      {"Bg01.Bmp", "bG01.bMP", true},
      {SJ("ア.bmp"), SJ("ヂ.bmp"), false},  // 0x83 0x41 against 0x83 0x61: a second byte is no letter
      {SJ("ア.BMP"), SJ("ア.bmp"), true},
      {SJ("表.bmp"), SJ("表.BMP"), true},  // 0x95 0x5C: a "\" as second byte is left alone
      {"\x95\x5C"
       "A",
       "\x95\x5C"
       "a",
       true},
      {"\x95\x5C", "\x95\x7C", false},
      {"ON", "on", true},
      {"Full", "fULL", true},
      {"on", "onx", false},
      {"a\x81", "A\x81", true},  // a lone lead byte at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sjis::EqualsNoCase(c.a, c.b), c.same) << sjis::ToUtf8(c.a) << " / " << sjis::ToUtf8(c.b);
    EXPECT_EQ(sjis::FoldCase(c.a) == sjis::FoldCase(c.b), c.same) << sjis::ToUtf8(c.a);
  }
  EXPECT_EQ(sjis::FoldCase(SJ("ヂA.BMP")), SJ("ヂa.bmp"));
}

TEST(SjisFold, NamesCutAtThirtyOneAndThirtyTwoBytesStayApart) {
  // 15 two-byte characters and a letter make 31 bytes; one more byte makes 32.
  const std::string base = SJ("あいうえおかきくけこさしすせそ");
  ASSERT_EQ(base.size(), 30u);
  EXPECT_TRUE(sjis::EqualsNoCase(base + "A", base + "a"));
  EXPECT_FALSE(sjis::EqualsNoCase(base + "A", base + "AB"));
  EXPECT_EQ(sjis::FoldCase(base + "AB"), base + "ab");
  // A lead byte at byte 31 turns the 32nd byte into a second byte, which is not folded.
  EXPECT_EQ(sjis::FoldCase(base + "a\x83"
                                  "A"),
            base +
                "a\x83"
                "A");
}
