#pragma once
// The columns of each row of a band that later opaque draws cover: a frame drawn in layers can
// leave out, beneath them, what draws only colour (a clear, a picture copied as it is).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_view.h"

struct RowSpan {
  int left = 0, right = 0;
};

// The longest run of 255 in n alpha bytes (the first of equally long ones); empty when none.
RowSpan LongestOpaqueRun(const uint8_t* alpha, int n);
// The longest opaque run of each row of an alpha map, one span a row.
void LongestOpaqueRuns(const GreyView& alpha, int width, std::vector<RowSpan>& out);

class CRowCover {
 public:
  // rows rows, each uncovered.
  void Reset(int rows);
  // Columns [left, right) of the row are covered (an empty span is ignored).
  void Add(int row, int left, int right);
  bool AnyCovered() const { return m_any; }
  // part(left, right) for each piece of [left, right) that no span of the row covers.
  template <typename Part>
  void ForEachUncovered(int row, int left, int right, Part part) const {
    for (const RowSpan& s : m_rows[static_cast<size_t>(row)]) {  // disjoint, in order
      if (s.left >= right) break;
      if (s.right <= left) continue;
      if (s.left > left) part(left, s.left);
      left = s.right;
      if (left >= right) return;
    }
    if (left < right) part(left, right);
  }

 private:
  std::vector<std::vector<RowSpan>> m_rows;  // kept between bands: no allocation once grown
  int m_count = 0;
  bool m_any = false;
};
