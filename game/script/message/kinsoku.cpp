/*
 * Answers whether a two-byte character is barred from the start or the end of a line by searching
 * two fixed code lists. Each list is built from its text on first use and kept for later calls.
 */
#include "game/script/message/kinsoku.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sjis.h"

namespace kinsoku {
namespace {

// Pairs bytes from the front, so the text must hold two-byte characters only; a single one-byte
// character would shift the pairs after it. The bytes 81 41 become 0x8141.
std::vector<uint16_t> Codes(const std::string& sjisText) {
  std::vector<uint16_t> codes;
  for (size_t i = 0; i + 1 < sjisText.size(); i += 2)
    codes.push_back(
        static_cast<uint16_t>(static_cast<uint8_t>(sjisText[i]) << 8 | static_cast<uint8_t>(sjisText[i + 1])));
  return codes;
}

const std::vector<uint16_t>& NoStart() {
  static const std::vector<uint16_t> codes = Codes(SJ("°’”‰′″℃、。々〉》」』】〕゛゜ゝゞ・ヽヾ！％）？"));
  return codes;
}

const std::vector<uint16_t>& NoEnd() {
  static const std::vector<uint16_t> codes = Codes(SJ("‘“〈《「『【〔＄（［｛￡￥"));
  return codes;
}

}  // namespace

bool MayNotStartLine(uint16_t code) {
  const auto& t = NoStart();
  return std::find(t.begin(), t.end(), code) != t.end();
}

bool MayNotEndLine(uint16_t code) {
  const auto& t = NoEnd();
  return std::find(t.begin(), t.end(), code) != t.end();
}

}  // namespace kinsoku
