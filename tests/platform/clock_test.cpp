/*
 * Checks the local date that two clocks report. The virtual clock is built from a millisecond
 * count and must give the same broken-down time on every run, so the test moves TZ away from the
 * machine's own zone before reading it and puts it back afterwards. The steady clock is compared
 * with the C library's localtime_r.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

// A headless run's date: 2000/01/01 00:00:00 plus the virtual time, whatever the time zone.
TEST(VirtualClock, LocalTimeIsAFixedDatePlusTheVirtualTime) {
  const char* oldTz = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer from getenv; afterwards oldTz only
  // tells whether TZ was set.
  const std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  // The last row, worked: 4294967295 ms is 49 days 17:02:47 and a fraction that is dropped, and 49
  // days after January 1 is February 19.
  struct Case {
    uint32_t ms;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {0, 2000, 1, 1, 0, 0, 0},
      {999, 2000, 1, 1, 0, 0, 0},
      {61 * 60 * 1000 + 5000, 2000, 1, 1, 1, 1, 5},
      {25u * 3600 * 1000, 2000, 1, 2, 1, 0, 0},
      {0xFFFFFFFFu, 2000, 2, 19, 17, 2, 47},  // the last tick before the counter wraps
  };
  for (const Case& c : cases) {
    CVirtualClock clock(c.ms);
    const std::tm t = clock.LocalTime();
    EXPECT_EQ(t.tm_year + 1900, c.year) << c.ms;
    EXPECT_EQ(t.tm_mon + 1, c.month) << c.ms;
    EXPECT_EQ(t.tm_mday, c.day) << c.ms;
    EXPECT_EQ(t.tm_hour, c.hour) << c.ms;
    EXPECT_EQ(t.tm_min, c.minute) << c.ms;
    EXPECT_EQ(t.tm_sec, c.second) << c.ms;
  }
  if (oldTz) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(SteadyClock, LocalTimeIsTheSystemsDate) {
  CSteadyClock clock;
  const std::time_t now = std::time(nullptr);
  std::tm expected{};
  localtime_r(&now, &expected);
  const std::tm t = clock.LocalTime();
  EXPECT_EQ(t.tm_year, expected.tm_year);
  EXPECT_GE(t.tm_year + 1900, 2020);
}
