#include "platform/sjis_fold.h"

#include "platform/sjis.h"

namespace sjis {

namespace {

char FoldedAt(std::string_view text, size_t i, bool secondByte) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (!secondByte && c >= 'A' && c <= 'Z') return static_cast<char>(c + ('a' - 'A'));
  return static_cast<char>(c);
}

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string out(text);
  bool second = false;
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = FoldedAt(text, i, second);
    second = !second && IsLeadByte(text[i]);
  }
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Bytes that compare equal once folded are lead bytes in both texts or in neither (no lead
  // byte is a letter), so one lead-byte state serves both.
  bool second = false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldedAt(a, i, second) != FoldedAt(b, i, second)) return false;
    second = !second && IsLeadByte(a[i]);
  }
  return true;
}

}  // namespace sjis
