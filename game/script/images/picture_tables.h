#pragma once
// The two picture tables of the image commands, read once at start from the data archive:
// "省略.csv", short names for a picture with an optional part picture (the command Image), and
// "イベントＣＧリスト.csv", the event pictures whose loading unlocks them in the gallery.
#include <string>
#include <string_view>
#include <vector>

struct AbbreviationRow {
  std::string shortName;
  std::string picture;
  std::string part;
  int partX = 0;
  int partY = 0;
};

class CAbbreviationTable {
 public:
  static constexpr int kMaxRows = 1024;
  static constexpr int kHeaderLines = 1;

  // Replaces the rows by those of the table text (columns: short name, unused, picture, part
  // picture, part x, part y). Returns the number of rows kept.
  int Parse(std::string_view text);
  // The row with exactly this short name, or null; an empty name is never found.
  const AbbreviationRow* Find(std::string_view shortName) const;
  const std::vector<AbbreviationRow>& rows() const { return m_rows; }

 private:
  std::vector<AbbreviationRow> m_rows;
};

class CEventPictureTable {
 public:
  static constexpr int kMaxRows = 1000;
  static constexpr int kHeaderLines = 3;
  static constexpr size_t kMaxName = 31;  // bytes

  int Parse(std::string_view text);
  // The row whose name equals fileName without regard to ASCII case, or -1.
  int IndexOf(std::string_view fileName) const;
  const std::vector<std::string>& names() const { return m_names; }

 private:
  std::vector<std::string> m_names;
};
