/*
 * Checks the small helpers for numbers, times, rectangles and file names. Expected Japanese text
 * is written in UTF-8 and converted by SJ, because the helpers work on Shift JIS bytes, where one
 * character can take two.
 */
#include "game/app_utilities.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/app/mouse.h"
#include "platform/clock.h"
#include "platform/sjis.h"

namespace {

TEST(AppUtilities, FormatNumber) {
  // The minus sign is not counted as a digit when grouping. INT_MIN is included because its
  // magnitude does not fit in an int, so a plain negation would overflow.
  const struct {
    int value, fullWidth, group;
    const char* utf8;
  } table[] = {
      {0, 0, 0, "0"},
      {1234567, 0, 1, "1,234,567"},
      {-1234567, 0, 1, "-1,234,567"},
      {123456, 0, 1, "123,456"},
      {-12, 0, 1, "-12"},
      {1234, 0, 0, "1234"},
      {-1234, 1, 1, "－１，２３４"},
      {INT_MIN, 0, 1, "-2,147,483,648"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(apputil::FormatNumber(row.value, row.fullWidth, row.group), SJ(row.utf8)) << row.value;
  }
  // A short buffer is cut at a character boundary.
  char buffer[6];
  // Each full-width digit takes two bytes: two digits and the terminator need 5 of the 6 bytes,
  // and a third digit would need 7.
  apputil::FormatNumber(buffer, sizeof buffer, 1234, 1, 0);
  EXPECT_EQ(std::string(buffer), SJ("１２"));
}

TEST(AppUtilities, PointInRectIncludesEdgesAndTakesSignedPoints) {
  EXPECT_EQ(apputil::PointInRect(CMouse::PackPoint(10, 20), 10, 20, 5, 5), 1);
  // Both far edges count as inside: 10 + 5 = 15 is in, 16 is out.
  EXPECT_EQ(apputil::PointInRect(CMouse::PackPoint(15, 25), 10, 20, 5, 5), 1);
  EXPECT_EQ(apputil::PointInRect(CMouse::PackPoint(16, 25), 10, 20, 5, 5), 0);
  // A drag past the left edge is left of everything, not at x 65535 or 4294967295.
  EXPECT_EQ(apputil::PointInRect(CMouse::PackPoint(-1, 5), 0, 0, 800, 600), 0);
  EXPECT_EQ(apputil::PointInRect(CMouse::PackPoint(-1, 5), -10, 0, 20, 20), 1);
}

TEST(AppUtilities, FileNameParts) {
  EXPECT_EQ(apputil::FileTitle("save\\save1.sav"), "save1");
  // The dot belongs to the folder, so it does not cut the name.
  EXPECT_EQ(apputil::FileTitle("a/b.c/d"), "d");
  EXPECT_EQ(apputil::FileExtension("bg/title.PNG"), "PNG");
  EXPECT_EQ(apputil::FileExtension("noext"), "");
  EXPECT_EQ(apputil::HasExtension("bg/title.PNG", "png"), 1);
  EXPECT_EQ(apputil::HasExtension("bg/title.pn", "png"), 0);
  // "表" ends in the byte 0x5C ("\"): not a folder separator.
  const std::string name = SJ("表示.txt");
  EXPECT_EQ(apputil::FileTitle(name), SJ("表示"));
  EXPECT_EQ(apputil::FileTitle(SJ("絵\\表.bmp")), SJ("表"));
}

TEST(AppUtilities, FormatTime) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so month 0 prints as 01.
  t.tm_year = 2026 - 1900, t.tm_mon = 0, t.tm_mday = 2, t.tm_hour = 3, t.tm_min = 4;
  EXPECT_EQ(apputil::FormatTime(t), "2026/01/02 03:04");
}

TEST(AppUtilities, FormatNowReadsTheApplicationsClock) {
  CVirtualClock clock;
  char text[32];
  apputil::FormatNow(clock, text, sizeof text);
  EXPECT_STREQ(text, "2000/01/01 00:00");
  // 61 minutes in milliseconds, enough to move both the hour and the minute.
  clock.Advance(61 * 60 * 1000);
  apputil::FormatNow(clock, text, sizeof text);
  EXPECT_STREQ(text, "2000/01/01 01:01");
  apputil::FormatNow(clock, text, 5);  // cut, still terminated
  EXPECT_STREQ(text, "2000");
}

}  // namespace
