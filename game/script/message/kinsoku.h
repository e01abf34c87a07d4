#pragma once
// Japanese line-breaking classes. Only two-byte characters are ever in either class: a one-byte
// "(" or "!" may stand anywhere.
#include <cstdint>

namespace kinsoku {

// code: the character's two bytes as lead << 8 | trail.
bool MayNotStartLine(uint16_t code);
bool MayNotEndLine(uint16_t code);

}  // namespace kinsoku
