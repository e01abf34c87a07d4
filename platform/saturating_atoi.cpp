/*
 * Scans the text once, accumulating in 64 bits so that the clamping to int can wait until the end.
 */
#include "platform/saturating_atoi.h"

#include <climits>
#include <cstdint>

int SaturatingAtoi(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  int64_t value = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    value = value * 10 + (t[i] - '0');
    if (value > int64_t{INT_MAX} + 1) value = int64_t{INT_MAX} + 1;  // |INT_MIN|: enough to saturate either way
  }
  if (negative) value = -value;
  // The cap of 2147483648 negates to exactly INT_MIN, so only the positive side needs clamping.
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}
