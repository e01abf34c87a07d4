#include "engine/graphics/blit/row_cover.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Rows written as text: '#' is 255, '.' is 0, digits are soft values.
std::vector<uint8_t> Row(const std::string& text) {
  std::vector<uint8_t> row;
  for (char c : text) row.push_back(c == '#' ? 255 : c == '.' ? 0 : static_cast<uint8_t>((c - '0') * 25 + 1));
  return row;
}

TEST(RowCover, TheLongestOpaqueRunOfARow) {
  struct Case {
    std::string row;
    int left, right;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"........", 0, 0},
      {"99999999", 0, 0},  // 226: soft, not opaque
      {"#", 0, 1},
      {"################", 0, 16},                                  // whole words
      {"..5########################5..", 3, 27},                    // a silhouette's row
      {"##.###.##", 3, 6},                                          // the longest, not the first
      {"###.###", 0, 3},                                            // the first of equal ones
      {".......#########.......########################", 23, 47},  // across word edges, at the end
      {"#######9#######9", 0, 7},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> row = Row(c.row);
    const RowSpan s = LongestOpaqueRun(row.data(), static_cast<int>(row.size()));
    EXPECT_EQ(std::make_pair(s.left, s.right), std::make_pair(c.left, c.right)) << c.row;
  }
}

TEST(RowCover, UncoveredPiecesAroundOverlappingSpans) {
  CRowCover cover;
  cover.Reset(3);
  EXPECT_FALSE(cover.AnyCovered());
  cover.Add(0, 10, 20);
  cover.Add(0, 2, 5);
  cover.Add(0, 12, 15);  // inside the first
  cover.Add(0, 18, 25);  // overlapping it
  cover.Add(1, 5, 5);    // empty: ignored
  cover.Add(7, 0, 9);    // no such row
  EXPECT_TRUE(cover.AnyCovered());
  auto pieces = [&](int row, int left, int right) {
    std::string out;
    cover.ForEachUncovered(row, left, right,
                           [&](int a, int b) { out += std::to_string(a) + "-" + std::to_string(b) + " "; });
    return out;
  };
  EXPECT_EQ(pieces(0, 0, 30), "0-2 5-10 25-30 ");
  EXPECT_EQ(pieces(0, 3, 22), "5-10 ");
  EXPECT_EQ(pieces(0, 11, 24), "");
  EXPECT_EQ(pieces(1, 0, 8), "0-8 ");
  cover.Add(2, 30, 40);
  cover.Add(2, 10, 20);
  cover.Add(2, 20, 30);  // touching both: one span 10-40
  cover.Add(2, 50, 60);
  cover.Add(2, 5, 55);  // over all of them
  EXPECT_EQ(pieces(2, 0, 70), "0-5 60-70 ");
  cover.Reset(2);
  EXPECT_EQ(pieces(0, 0, 8), "0-8 ") << "a reset uncovers every row";
}

}  // namespace
