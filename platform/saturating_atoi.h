#pragma once
// Decimal numbers in table fields and script arguments, read as the C runtime's atoi reads them
// (leading blanks, one sign, digits; anything else ends the number; nothing numeric reads 0),
// except that a value beyond the int range saturates at INT_MIN or INT_MAX instead of overflowing.
#include <string_view>

int SaturatingAtoi(std::string_view text);
