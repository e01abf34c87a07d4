/*
 * Holds one byte per pixel and fills, copies or adds rectangles of them, clipped to the map.
 * Creation goes through Allocate, which refuses while m_data is set, so a map must be released
 * before it gets a new size. A map either owns its bytes through m_allocation or, after ShowRows,
 * only points into another map's rows. Copy and CopyMirrored check their arguments and leave the
 * work to Transfer, which clips each axis with ClipSpan and then moves whole row pieces.
 */
#include "engine/graphics/grey_map.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/dib.h"
#include "engine/graphics/image_limits.h"

void CGreyMap::FreeBytes::operator()(uint8_t* p) const { std::free(p); }

int CGreyMap::Create(int width, int height) { return Allocate(width, height, true); }

int CGreyMap::CreateUncleared(int width, int height) { return Allocate(width, height, false); }

int CGreyMap::Allocate(int width, int height, bool clear) {
  if (m_data) return 1;
  // A side of 0 is accepted: the 8 extra bytes are still allocated, so m_data is set and the map
  // counts as held.
  if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide) return 2;
  // width × (height + 2) bytes plus 8 so the first byte can sit on an 8-byte boundary.
  size_t bytes = static_cast<size_t>(width) * (static_cast<size_t>(height) + 2) + 8;
  // calloc: a large map gets pages of its own that read as zero, so the rows nobody writes
  // (a surface's alpha map that is never drawn on) take no memory.
  m_allocation.reset(static_cast<uint8_t*>(clear ? std::calloc(bytes, 1) : std::malloc(bytes)));
  if (!m_allocation) return 2;
  uintptr_t base = reinterpret_cast<uintptr_t>(m_allocation.get());
  // Skips to the next multiple of 8: an address ending in binary 101 (5) moves by 3, an aligned
  // one by 0. m_allocation keeps the unmoved pointer, which is the one free needs.
  m_data = m_allocation.get() + ((8 - (base & 7)) & 7);
  m_width = width;
  m_height = height;
  // row() works from m_data and m_width, so this has to come after both are set.
  if (!clear) std::memset(row(height), 0, static_cast<size_t>(width) * 2);
  return 0;
}

int CGreyMap::CreateFromRowsReversed(int width, int height, const uint8_t* bytes) {
  int r = Create(width, height);
  if (r != 0) return r;
  for (int y = 0; y < height; ++y)
    if (width > 0) std::memcpy(row(y), bytes + static_cast<size_t>(height - 1 - y) * width, width);
  return 0;
}

void CGreyMap::Release() {
  // A window has an empty m_allocation, so this frees nothing and the other map keeps its bytes.
  m_allocation.reset();
  m_data = nullptr;
  m_width = 0;
  m_height = 0;
}

bool CGreyMap::ShowRows(const CGreyMap& whole, int top, int bottom) {
  // Released before the checks, so a refused call leaves the map empty. Passing the map itself as
  // whole also ends in false, since it has just been emptied.
  Release();
  if (!whole.m_data || top < 0 || bottom <= top || bottom > whole.m_height) return false;
  // For rows 10 to 30 of whole, row 0 here is its row 10 and the height is 20. The equal width
  // keeps the row step the same.
  m_data = whole.row(top);
  m_width = whole.m_width;
  m_height = bottom - top;
  return true;
}

int CGreyMap::SetData(const uint8_t* bytes, size_t length) {
  if (!m_data) return 1;
  if (length != static_cast<size_t>(m_width) * m_height) return 2;
  if (length) std::memcpy(m_data, bytes, length);
  return 0;
}

void CGreyMap::Fill(uint8_t value) {
  if (m_data) std::memset(m_data, value, static_cast<size_t>(m_width) * m_height);
}

int CGreyMap::FillRect(int x, int y, int width, int height, uint8_t value) {
  if (!m_data || width <= 0 || height <= 0 || m_width <= 0 || m_height <= 0) return 1;
  int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  // The sum is taken in 64 bits because x + width may not fit in int. With x = -3, width = 10 and
  // a map 5 wide, columns 0 to 4 are filled.
  int64_t right = std::min<int64_t>(int64_t{x} + width, m_width);
  int64_t bottom = std::min<int64_t>(int64_t{y} + height, m_height);
  if (left >= right || top >= bottom) return 1;
  for (int64_t r = top; r < bottom; ++r) std::memset(row(static_cast<int>(r)) + left, value, right - left);
  return 0;
}

int CGreyMap::Copy(int x, int y, int width, int height, const CGreyMap& source, int sx, int sy, int mode) {
  if (mode != 0 && mode != 1) return 1;
  if (width < 0 || height < 0) return 4;
  return Transfer(x, y, width, height, source, sx, sy, mode, false, false);
}

int CGreyMap::CopyMirrored(int x, int y, int width, int height, const CGreyMap& source, int sx, int sy) {
  bool mirrorX = width < 0, mirrorY = height < 0;
  // Negated in 64 bits, since the lowest int has no positive counterpart in int; the limit below
  // then makes the casts back to int exact.
  int64_t w = mirrorX ? -int64_t{width} : width, h = mirrorY ? -int64_t{height} : height;
  if (w > kMaxImageSide || h > kMaxImageSide) return 4;
  return Transfer(x, y, static_cast<int>(w), static_cast<int>(h), source, sx, sy, 0, mirrorX, mirrorY);
}

namespace {

// The range [lo, hi) of offsets i in [0, size) for which the target index at + i lies inside
// [0, targetSize) and the source index (from + i, or from + size − 1 − i when mirrored) lies
// inside [0, sourceSize). Clipping the target moves the source with it, mirrored or not.
void ClipSpan(int64_t at, int64_t targetSize, int64_t from, int64_t sourceSize, int64_t size, bool mirror, int64_t& lo,
              int64_t& hi) {
  lo = std::max<int64_t>(0, -at);
  hi = std::min<int64_t>(size, targetSize - at);
  if (mirror) {
    // Mirrored, a low offset reads a high source index, so the source's far end limits lo and its
    // start limits hi. With at = -2, from = 0 and both sizes 4, offsets 2 and 3 remain and read
    // source indices 1 and 0; unmirrored they would read 2 and 3.
    lo = std::max(lo, from + size - sourceSize);
    hi = std::min(hi, from + size);
  } else {
    lo = std::max(lo, -from);
    hi = std::min(hi, sourceSize - from);
  }
}

void AddSaturating(uint8_t* dst, const uint8_t* src, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    // Summed in a wider type so that 200 + 100 is seen as 300 and stored as 255 instead of
    // wrapping to 44.
    unsigned sum = unsigned{dst[i]} + src[i];
    dst[i] = static_cast<uint8_t>(sum > 255 ? 255 : sum);
  }
}

}  // namespace

int CGreyMap::Transfer(int x, int y, int width, int height, const CGreyMap& source, int sx, int sy, int mode,
                       bool mirrorX, bool mirrorY) {
  if (!m_data) return 2;
  if (!source.m_data) return 3;
  int64_t i0, i1, j0, j1;
  ClipSpan(x, m_width, sx, source.m_width, width, mirrorX, i0, i1);
  ClipSpan(y, m_height, sy, source.m_height, height, mirrorY, j0, j1);
  if (i0 >= i1 || j0 >= j1) return 4;
  const int64_t n = i1 - i0;

  // The columns and rows of the source that are read, gathered first when source and target
  // are the same map so that overlapping areas copy as if from a snapshot.
  auto sourceRow = [&](int64_t j) { return mirrorY ? int64_t{sy} + height - 1 - j : sy + j; };
  auto sourceCol = [&](int64_t i) { return mirrorX ? int64_t{sx} + width - 1 - i : sx + i; };
  std::vector<uint8_t> snapshot;
  const bool same = &source == this;
  if (same) {
    snapshot.resize(static_cast<size_t>(n) * (j1 - j0));
    // Mirrored columns run from right to left, so the leftmost column read may belong to either
    // end of the span. The n bytes from there are kept in memory order and reversed later.
    int64_t firstCol = std::min(sourceCol(i0), sourceCol(i1 - 1));
    for (int64_t j = j0; j < j1; ++j)
      std::memcpy(&snapshot[static_cast<size_t>((j - j0) * n)], source.row(static_cast<int>(sourceRow(j))) + firstCol,
                  n);
  }

  std::vector<uint8_t> mirrored(mirrorX ? n : 0);
  for (int64_t j = j0; j < j1; ++j) {
    // Snapshot rows already lie in target order, with any vertical mirroring done when they were
    // gathered, so they are indexed by j and not by sourceRow.
    const uint8_t* src = same ? &snapshot[static_cast<size_t>((j - j0) * n)]
                              : source.row(static_cast<int>(sourceRow(j))) + std::min(sourceCol(i0), sourceCol(i1 - 1));
    if (mirrorX) {
      for (int64_t k = 0; k < n; ++k) mirrored[k] = src[n - 1 - k];
      src = mirrored.data();
    }
    uint8_t* dst = row(static_cast<int>(y + j)) + (x + i0);
    if (mode == 0)
      std::memcpy(dst, src, n);
    else
      AddSaturating(dst, src, n);
  }
  return 0;
}

int CGreyMap::FromRgb(const uint8_t* pixels, int width, int height) {
  int r = Create(width, height);
  if (r != 0) return r;
  const size_t rowSize = CDIB::RowSizeFor(width);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = pixels + rowSize * y;
    uint8_t* dst = row(y);
    // Takes the first byte of each three and ignores the others, so a picture that is not grey
    // keeps just that channel.
    for (int x = 0; x < width; ++x) dst[x] = src[3 * x];
  }
  return 0;
}

int CGreyMap::LoadFromImage(const std::string& name, CArcReader* archive) {
  CDIB image;
  // The picture is read before Create can notice a map already held, so that case costs a full
  // read. Either failure leaves the held map unchanged.
  int r = image.Read(name, archive);
  if (r != 0) return r;
  return FromRgb(image.pixelData(), image.width(), image.height());
}

bool CGreyMap::WriteBmp(const std::string& path) const {
  CDIB image;
  if (image.CreateBlank(m_width, m_height) != 0) return false;
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* src = row(y);
    uint8_t* dst = image.rowAddress(y);
    // All three channels get the same value, so the single byte FromRgb picks is the original one.
    for (int x = 0; x < m_width; ++x) dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = src[x];
  }
  return image.WriteBmp(path);
}
