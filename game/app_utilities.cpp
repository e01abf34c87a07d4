/*
 * Formats numbers and times as text, tests a point against a rectangle and takes file names apart,
 * keeping no state between calls. The buffer versions build the whole string through their
 * std::string counterparts, then copy what fits; a null or zero-sized buffer is left alone. The
 * path functions first cut off the folders, so a dot in a folder name is not taken for the start
 * of an extension.
 */
#include "game/app_utilities.h"

#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"

namespace apputil {

std::string FormatNumber(int value, int fullWidth, int groupDigits) {
  // Widened to 64 bits before the sign is changed, because -INT_MIN does not fit in an int.
  const std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
  std::string out;
  if (value < 0) out += fullWidth ? SJ("－") : "-";
  for (size_t i = 0; i < digits.size(); ++i) {
    // digits.size() - i is the number of digits still to write: 1234567 gets separators before
    // index 1 (6 left) and index 4 (3 left), giving 1,234,567.
    if (groupDigits && i > 0 && (digits.size() - i) % 3 == 0) out += fullWidth ? SJ("，") : ",";
    if (fullWidth) {
      // Full-width digits are 0x824F + d in Shift-JIS.
      out += static_cast<char>(0x82);
      out += static_cast<char>(0x4F + (digits[i] - '0'));
    } else {
      out += digits[i];
    }
  }
  return out;
}

void FormatNumber(char* buffer, size_t size, int value, int fullWidth, int groupDigits) {
  if (!buffer || size == 0) return;
  const std::string text = FormatNumber(value, fullWidth, groupDigits);
  const size_t n = sjis::CutLength(text, size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

std::string FormatTime(const std::tm& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min);
  return text;
}

void FormatNow(const IClock& clock, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  std::snprintf(buffer, size, "%s", FormatTime(clock.LocalTime()).c_str());
}

int PointInRect(uint64_t point, int left, int top, int width, int height) {
  const int64_t x = static_cast<int32_t>(static_cast<uint32_t>(point));
  const int64_t y = static_cast<int32_t>(static_cast<uint32_t>(point >> 32));
  // Summed in 64 bits, so left + width cannot overflow for a rectangle near the int limits.
  return x >= left && x <= int64_t{left} + width && y >= top && y <= int64_t{top} + height ? 1 : 0;
}

namespace {
std::string_view NamePart(std::string_view path) {
  // Folder separators are found by walking characters, so a trail byte 0x5C is never one.
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (sjis::IsLeadByte(static_cast<uint8_t>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  }
  return path.substr(start);
}
}  // namespace

std::string FileTitle(std::string_view path) {
  std::string_view name = NamePart(path);
  // Only the last dot counts: "a.b.txt" has the title "a.b" and the extension "txt".
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string FileExtension(std::string_view path) {
  std::string_view name = NamePart(path);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

int HasExtension(std::string_view path, std::string_view ext) {
  return sjis::EqualsNoCase(FileExtension(path), ext) ? 1 : 0;
}

}  // namespace apputil
