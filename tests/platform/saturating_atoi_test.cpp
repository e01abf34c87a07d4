/*
 * Runs a table of texts through SaturatingAtoi: reading stops at the first character that cannot
 * belong to the number, and values outside the int range stick at its ends.
 */
#include "platform/saturating_atoi.h"

#include <gtest/gtest.h>

#include <climits>

TEST(SaturatingAtoi, ReadsLikeAtoiAndSaturatesAtTheIntRange) {
  // One step past either end is the tightest case: 2147483648 gives INT_MAX and -2147483649 gives
  // INT_MIN.
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      // clang-format off
      {"", 0},          {"abc", 0},         {"12", 12},          {"12abc", 12},     {"  -7", -7},
      {"\t\r\n 5", 5},  {"+3x", 3},         {"+-3", 0},          {"- 3", 0},        {"1 2", 1},
      {"2147483647", INT_MAX},    {"2147483648", INT_MAX},    {"99999999999999999999", INT_MAX},
      {"-2147483647", -INT_MAX},  {"-2147483648", INT_MIN},   {"-2147483649", INT_MIN},
      {"-99999999999999999999", INT_MIN},                     {"000000000000000000042", 42},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(SaturatingAtoi(c.text), c.value) << '"' << c.text << '"';
}
