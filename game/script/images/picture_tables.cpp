/*
 * Turns two text tables into rows held in memory and looks entries up by name. Both Parse methods
 * empty the old rows, then walk the text through ForEachRow, which hands each data line to a
 * lambda that cuts out its fields and appends a row. The finders scan from the front, so of two
 * rows with the same name the earlier one is found.
 */
#include "game/script/images/picture_tables.h"

#include "engine/graphics/name_field.h"
#include "game/script/script_parser.h"

namespace {

constexpr size_t kNameField = 260;

// Calls row(line) for every line after the header lines, at most maxRows times.
template <typename Row>
void ForEachRow(std::string_view text, int headerLines, int maxRows, Row row) {
  // Both loops advance the same pos, so rows begin where the headers ended; a text that ends
  // within its headers gives no rows.
  int pos = 0;
  const int length = static_cast<int>(text.size());
  std::string line;
  for (int skipped = 0; skipped < headerLines && pos < length; ++skipped)
    pos = CScriptParser::ReadLine(text, pos, line);
  for (int rows = 0; rows < maxRows && pos < length; ++rows) {
    pos = CScriptParser::ReadLine(text, pos, line);
    // The next pass overwrites line, so a callback must copy what it keeps.
    row(line);
  }
}

std::string Field(std::string_view line, int index) {
  std::string out;
  CScriptParser::GetField(line, index, out);
  return BoundedName(CScriptParser::TrimSpaces(out), kNameField);
}

}  // namespace

int CAbbreviationTable::Parse(std::string_view text) {
  m_rows.clear();
  ForEachRow(text, kHeaderLines, kMaxRows, [this](std::string_view line) {
    AbbreviationRow r;
    r.shortName = Field(line, 0);
    r.picture = Field(line, 2);
    r.part = Field(line, 3);
    r.partX = CScriptParser::GetFieldInt(line, 4);
    r.partY = CScriptParser::GetFieldInt(line, 5);
    m_rows.push_back(std::move(r));
  });
  return static_cast<int>(m_rows.size());
}

const AbbreviationRow* CAbbreviationTable::Find(std::string_view shortName) const {
  if (shortName.empty()) return nullptr;
  // The returned pointer leads into m_rows and is invalid after the next Parse.
  for (const AbbreviationRow& r : m_rows)
    if (r.shortName == shortName) return &r;
  return nullptr;
}

int CEventPictureTable::Parse(std::string_view text) {
  m_names.clear();
  // Field has already bounded the name by 260; this second, tighter bound is 31 + 1 = 32.
  ForEachRow(text, kHeaderLines, kMaxRows,
             [this](std::string_view line) { m_names.push_back(BoundedName(Field(line, 0), kMaxName + 1)); });
  return static_cast<int>(m_names.size());
}

int CEventPictureTable::IndexOf(std::string_view fileName) const {
  if (fileName.empty()) return -1;
  for (size_t i = 0; i < m_names.size(); ++i)
    if (EqualsNoCase(m_names[i], fileName)) return static_cast<int>(i);
  return -1;
}
