/*
 * Finds the longest opaque run in rows of alpha and records, row by row, which columns are
 * covered. Reset must size the cover before Add, which merges spans so that ForEachUncovered can
 * walk them in order.
 */
#include "engine/graphics/blit/row_cover.h"

#include <algorithm>
#include <cstring>

RowSpan LongestOpaqueRun(const uint8_t* alpha, int n) {
  RowSpan best;
  int runStart = -1;
  auto close = [&](int at) {
    // The strict comparison keeps the first of equally long runs.
    if (runStart >= 0 && at - runStart > best.right - best.left) best = RowSpan{runStart, at};
    runStart = -1;
  };
  int i = 0;
  while (i < n) {
    // Eight bytes at a time where they are all opaque, or (outside a run) none is.
    if (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, alpha + i, 8);
      if (word == ~uint64_t{0}) {
        if (runStart < 0) runStart = i;
        i += 8;
        continue;
      }
      // Inside a run this skip would pass over the byte that has to close it.
      if (runStart < 0 && (word & 0x8080808080808080u) == 0) {  // every byte below 128
        i += 8;
        continue;
      }
    }
    if (alpha[i] == 255) {
      if (runStart < 0) runStart = i;
    } else {
      close(i);
    }
    ++i;
  }
  // Closes a run that reaches the end of the row.
  close(n);
  return best;
}

void LongestOpaqueRuns(const GreyView& alpha, int width, std::vector<RowSpan>& out) {
  out.assign(static_cast<size_t>(std::max(alpha.height, 0)), RowSpan{});
  const int n = std::min(width, alpha.width);
  if (alpha.pixels == nullptr || n <= 0) return;
  for (int y = 0; y < alpha.height; ++y) out[static_cast<size_t>(y)] = LongestOpaqueRun(alpha.row(y), n);
}

void CRowCover::Reset(int rows) {
  if (static_cast<int>(m_rows.size()) < rows) m_rows.resize(static_cast<size_t>(rows));
  // Only the rows in use are cleared; older ones beyond m_count may keep stale spans, which Add
  // never reaches.
  for (int r = 0; r < rows; ++r) m_rows[static_cast<size_t>(r)].clear();
  m_count = rows;
  m_any = false;
}

void CRowCover::Add(int row, int left, int right) {
  if (right <= left || row < 0 || row >= m_count) return;
  // Kept disjoint, in order: the span takes in every one it overlaps or touches.
  std::vector<RowSpan>& spans = m_rows[static_cast<size_t>(row)];
  // Finds the first span ending at or after left, so touching spans merge too: adding [5, 8) to
  // [2, 5) and [8, 10) leaves [2, 10).
  auto first = std::lower_bound(spans.begin(), spans.end(), left, [](const RowSpan& s, int l) { return s.right < l; });
  auto last = first;
  for (; last != spans.end() && last->left <= right; ++last) {
    left = std::min(left, last->left);
    right = std::max(right, last->right);
  }
  if (first == last) {
    spans.insert(first, RowSpan{left, right});
  } else {
    *first = RowSpan{left, right};
    spans.erase(first + 1, last);
  }
  m_any = true;
}
