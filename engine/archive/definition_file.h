#pragma once
// Definition files (".lib"): comma-separated Shift-JIS tables stored with one key byte added to
// every byte. These are the container's helpers; each screen knows what its rows mean.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace deffile {

// Case-insensitive test of the name's extension (without the dot), e.g. HasExtension(n, "lib").
bool HasExtension(std::string_view name, std::string_view ext);

// Only the key text's first byte takes part.
void Unscramble(uint8_t* buffer, size_t length, std::string_view keyText);
void Scramble(uint8_t* buffer, size_t length, std::string_view keyText);

// A decimal field read as atoi reads it (leading blanks, a sign, digits; anything else ends it;
// nothing numeric reads 0), saturating at the int range instead of overflowing.
int FieldInt(std::string_view field);

// The text cut into rows of fields: lines end with CR LF (a bare LF is taken too), the first
// headerLines lines are skipped, at most maxRows rows are kept. Fields keep their bytes and are
// split as the script's table helpers split them (sjis::SplitFields): a comma right after a lead
// byte belongs to that character.
class CTable {
 public:
  CTable() = default;
  CTable(std::string_view text, int headerLines, int maxRows);

  size_t rows() const { return m_rows.size(); }
  const std::vector<std::string>& Row(size_t row) const { return m_rows[row]; }
  // Empty / 0 for a field the row does not have.
  std::string_view Field(size_t row, size_t column) const;
  int FieldInt(size_t row, size_t column) const { return deffile::FieldInt(Field(row, column)); }

 private:
  std::vector<std::vector<std::string>> m_rows;
};

}  // namespace deffile
