#pragma once
// Fixed-size name fields of the game's files (260 bytes with the NUL): a name read from such a
// field stops at its first NUL or at the field's end, and a name put into one is cut at a
// character boundary so that it fits with its NUL.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/sjis.h"

inline std::string BoundedName(std::string_view name, size_t fieldSize) {
  if (fieldSize == 0) return {};
  const size_t nul = name.find('\0');
  if (nul != std::string_view::npos) name = name.substr(0, nul);
  return std::string(name.substr(0, sjis::CutLength(name, fieldSize - 1)));
}

// The name stored in a field of fieldSize bytes, never reading past it.
inline std::string NameFromField(const char* field, size_t fieldSize) {
  return BoundedName(std::string_view(field, strnlen(field, fieldSize)), fieldSize);
}
