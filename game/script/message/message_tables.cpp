/*
 * Cuts CSV text into trimmed fields, builds the speaker and face tables from them and looks
 * entries up by name. Rows yields views into the caller's text, and the two parsers copy what they
 * keep through Bounded and Number, so a finished table no longer depends on that text. Both
 * searches return a pointer into the table they were given, which holds only while that vector
 * stays unchanged.
 */
#include "game/script/message/message_tables.h"

#include <algorithm>
#include <charconv>

#include "platform/sjis.h"

namespace message_tables {
namespace {

constexpr int kMaxPlace = 100000;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<std::vector<std::string_view>> Rows(std::string_view csv) {
  std::vector<std::vector<std::string_view>> rows;
  bool header = true;
  while (!csv.empty() && rows.size() < kMaxRows) {
    // Second bytes of Shift-JIS never fall below 0x40, so "," and line ends are always themselves.
    const size_t end = csv.find_first_of("\r\n");
    std::string_view line = csv.substr(0, end);
    csv = end == std::string_view::npos ? std::string_view() : csv.substr(end);
    if (!csv.empty()) csv.remove_prefix(csv.size() > 1 && csv[0] == '\r' && csv[1] == '\n' ? 2 : 1);
    // The header test comes before the blank test, so an empty first line is used up as the
    // header.
    if (header) {
      header = false;
      continue;
    }
    // Each row kept has at least one field, which is why the parsers read row[0] unchecked.
    if (Trim(line).empty()) continue;
    std::vector<std::string_view> fields;
    for (;;) {
      const size_t comma = line.find(',');
      fields.push_back(Trim(line.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      line.remove_prefix(comma + 1);
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

int Number(std::string_view field) {
  field = Trim(field);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  int value = 0;
  // from_chars stops at the first character that is no digit, so "12px" gives 12; a value too
  // large for int gives 0.
  auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  return ec == std::errc() ? value : 0;
}

std::string Bounded(std::string_view field, size_t maxBytes) {
  size_t n = 0;
  while (n < field.size() && field[n] != '\0') {
    // With a limit of 31, fifteen two-byte characters use 30 bytes and a sixteenth would need 32,
    // so the result ends at 30.
    const size_t step = sjis::IsLeadByte(field[n]) ? 2 : 1;
    if (n + step > field.size() || n + step > maxBytes) break;
    n += step;
  }
  return std::string(field.substr(0, n));
}

std::vector<Speaker> ParseSpeakers(std::string_view csv) {
  std::vector<Speaker> table;
  for (const auto& row : Rows(csv)) {
    Speaker s;
    s.name = Bounded(row[0]);
    // Columns missing from a short row keep the value 0.
    for (size_t i = 0; i < 7 && i + 1 < row.size(); ++i)
      s.values[i] = std::clamp(Number(row[i + 1]), -kMaxPlace, kMaxPlace);
    table.push_back(std::move(s));
  }
  return table;
}

const Speaker* FindSpeaker(const std::vector<Speaker>& table, std::string_view name) {
  if (name.empty()) return nullptr;
  for (const auto& s : table)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<Face> ParseFaces(std::string_view csv) {
  std::vector<Face> table;
  for (const auto& row : Rows(csv)) {
    Face f;
    f.name = Bounded(row[0], 259);
    if (row.size() > 1) f.file = Bounded(row[1]);
    int* fields[] = {&f.x, &f.y, &f.width, &f.height};
    for (size_t i = 0; i < 4 && i + 2 < row.size(); ++i) *fields[i] = Number(row[i + 2]);
    // Screen places: anything beyond these draws nothing, and sums of them cannot overflow.
    f.x = std::clamp(f.x, -kMaxPlace, kMaxPlace);
    f.y = std::clamp(f.y, -kMaxPlace, kMaxPlace);
    f.width = std::clamp(f.width, 0, kMaxPlace);
    f.height = std::clamp(f.height, 0, kMaxPlace);
    if (f.name.empty() || f.file.empty()) continue;
    table.push_back(std::move(f));
  }
  return table;
}

const Face* FindFace(const std::vector<Face>& table, std::string_view name) {
  if (name.empty()) return nullptr;
  for (const auto& f : table)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace message_tables
