#include "platform/sjis_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sjis.h"

TEST(SjisFields, DelimitersCountOnlyOutsideTwoByteCharacters) {
  using Fields = std::vector<std::string_view>;
  const std::string hyou = SJ("表");  // 0x95 0x5C: the second byte is a "\"
  EXPECT_EQ(sjis::SplitFields("a,b,,c", ','), (Fields{"a", "b", "", "c"}));
  EXPECT_EQ(sjis::SplitFields("", ','), (Fields{""}));
  EXPECT_EQ(sjis::SplitFields(",", ','), (Fields{"", ""}));
  EXPECT_EQ(sjis::SplitFields(" a , b ", ','), (Fields{" a ", " b "}));  // not trimmed
  const std::string split = hyou + "\\x\\" + hyou;
  EXPECT_EQ(sjis::SplitFields(split, '\\'), (Fields{hyou, "x", hyou}));
  // A stray lead byte takes the comma after it; one at the very end takes nothing.
  const std::string stray = "a\x81,b,c\x81";
  EXPECT_EQ(sjis::SplitFields(stray, ','), (Fields{"a\x81,b", "c\x81"}));

  EXPECT_EQ(sjis::FindDelimiter(hyou + "\\", 0, '\\'), 2u);
  EXPECT_EQ(sjis::FindDelimiter("ab\r\n", 0, '\n', '\r'), 2u);
  EXPECT_EQ(sjis::FindDelimiter("ab\r\n", 3, '\n', '\r'), 3u);
  EXPECT_EQ(sjis::FindDelimiter("ab", 0, 0, 0), std::string_view::npos);  // 0: not tested
  EXPECT_EQ(sjis::FindDelimiter("a,b", 5, ','), std::string_view::npos);  // from past the end
}
