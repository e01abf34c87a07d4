/*
 * Shifts a table's bytes by one key byte and cuts the plain text into rows of fields. Unscramble
 * must run before a CTable is built, since the cut looks for plain line ends and commas. CTable
 * copies its fields, so the text may go afterwards.
 */
#include "engine/archive/definition_file.h"

#include "platform/saturating_atoi.h"
#include "platform/sjis_fields.h"
#include "platform/sjis_fold.h"

namespace deffile {

bool HasExtension(std::string_view name, std::string_view ext) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  return sjis::EqualsNoCase(name.substr(dot + 1), ext);
}

void Unscramble(uint8_t* buffer, size_t length, std::string_view keyText) {
  if (keyText.empty()) return;
  const uint8_t key = static_cast<uint8_t>(keyText[0]);
  // Wraps modulo 256, so Scramble restores every byte: with key 0x10, 0x05 becomes 0xF5 and 0xF5
  // becomes 0x05 again.
  for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(buffer[i] - key);
}

void Scramble(uint8_t* buffer, size_t length, std::string_view keyText) {
  if (keyText.empty()) return;
  const uint8_t key = static_cast<uint8_t>(keyText[0]);
  for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(buffer[i] + key);
}

int FieldInt(std::string_view field) { return SaturatingAtoi(field); }

CTable::CTable(std::string_view text, int headerLines, int maxRows) {
  size_t pos = 0;
  int line = 0;
  // A line end at the very end of the text opens no further row.
  while (pos < text.size() && static_cast<int>(m_rows.size()) < maxRows) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view row = text.substr(pos, end - pos);
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    pos = end + 1;
    // Skipped lines do not count towards maxRows.
    if (line++ < headerLines) continue;
    std::vector<std::string> fields;
    for (std::string_view field : sjis::SplitFields(row, ',')) fields.emplace_back(field);
    m_rows.push_back(std::move(fields));
  }
}

std::string_view CTable::Field(size_t row, size_t column) const {
  if (row >= m_rows.size() || column >= m_rows[row].size()) return {};
  return m_rows[row][column];
}

}  // namespace deffile
