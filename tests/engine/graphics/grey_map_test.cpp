/*
 * Checks a map of single grey bytes: creating and releasing it, filling, clipped and mirrored
 * copies, and loading from colour pixels or picture files. The map's calls answer with small codes
 * where 0 means done. Number fills a map with values that tell their own position and Bytes reads
 * a whole map out as a flat list, so a byte written outside the intended rectangle shows up as
 * well. A map has to exist before SetData, FillRect or Copy can write to it.
 */
#include "engine/graphics/grey_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/graphics/dib.h"
#include "support/temp_dir.h"
#include "tools/fixtures/image_files.h"

namespace {

// A map whose byte at (x, y) is base + x + 10 y.
void Number(CGreyMap& map, int width, int height, int base = 0) {
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_EQ(map.Create(width, height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) map.row(y)[x] = static_cast<uint8_t>(base + x + 10 * y);
}

// Reads width × height bytes in one run, which works because rows are packed without padding: row
// y starts at data() + y × width.
std::vector<uint8_t> Bytes(const CGreyMap& map) {
  return std::vector<uint8_t>(map.data(), map.data() + map.width() * map.height());
}

TEST(GreyMap, CreateAndRelease) {
  CGreyMap map;
  EXPECT_EQ(map.row(0), nullptr);
  ASSERT_EQ(map.Create(5, 3), 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(map.data()) % 8, 0u);
  EXPECT_EQ(map.row(2), map.data() + 10);
  EXPECT_EQ(Bytes(map), std::vector<uint8_t>(15, 0));
  // A live map is not replaced: the second Create reports 1 and the map stays usable.
  EXPECT_EQ(map.Create(5, 3), 1);
  EXPECT_EQ(map.row(4)[4], 0);  // slack rows exist below the last row
  map.Release();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.width(), 0);
  // Code 2 is a refused size: a negative one, or 2^20 × 2^20 = 2^40 bytes, more than a 32-bit int
  // can count.
  EXPECT_EQ(map.Create(-1, 3), 2);
  EXPECT_EQ(map.Create(1 << 20, 1 << 20), 2);
}

TEST(GreyMap, CreateFromRowsReversedPutsTheLastRowOnTop) {
  const uint8_t rows[] = {1, 2, 3, 4, 5, 6};
  CGreyMap map;
  ASSERT_EQ(map.CreateFromRowsReversed(3, 2, rows), 0);
  EXPECT_EQ(Bytes(map), (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
}

TEST(GreyMap, SetDataNeedsTheExactLength) {
  CGreyMap map;
  const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(map.SetData(bytes, 6), 1);
  ASSERT_EQ(map.Create(3, 2), 0);
  // A wrong length is turned down before a byte is copied, so the map still holds its zeros.
  EXPECT_EQ(map.SetData(bytes, 5), 2);
  EXPECT_EQ(Bytes(map), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(map.SetData(bytes, 6), 0);
  EXPECT_EQ(Bytes(map), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(GreyMap, FillRectClipsAtEveryEdge) {
  struct Case {
    int x, y, w, h, result;
    std::vector<uint8_t> expected;  // 4 × 3 map
  };
  // The first four leave something to fill: 3 × 2 at (-2, -1) keeps only cell (0, 0). The last
  // four return 1 because nothing is left: no width, a negative height, or a rectangle that starts
  // or ends exactly at an edge.
  const Case cases[] = {
      {1, 1, 2, 1, 0, {0, 0, 0, 0, 0, 7, 7, 0, 0, 0, 0, 0}}, {-2, -1, 3, 2, 0, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {3, 2, 5, 5, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}}, {-100, -100, 1000, 1000, 0, std::vector<uint8_t>(12, 7)},
      {0, 0, 0, 2, 1, std::vector<uint8_t>(12, 0)},          {0, 0, 2, -1, 1, std::vector<uint8_t>(12, 0)},
      {4, 0, 2, 2, 1, std::vector<uint8_t>(12, 0)},          {0, -2, 2, 2, 1, std::vector<uint8_t>(12, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    CGreyMap map;
    ASSERT_EQ(map.Create(4, 3), 0);
    EXPECT_EQ(map.FillRect(c.x, c.y, c.w, c.h, 7), c.result);
    EXPECT_EQ(Bytes(map), c.expected);
  }
  CGreyMap none;
  EXPECT_EQ(none.FillRect(0, 0, 1, 1, 7), 1);
}

TEST(GreyMap, SaturatingAddInEveryBytePosition) {
  struct Case {
    uint8_t a, b, sum;
  };
  // 200 + 56 = 256 is the first sum past a byte and must stop at 255 instead of wrapping to 0; 200
  // + 55 reaches 255 exactly.
  for (const Case& c :
       {Case{200, 56, 255}, Case{200, 55, 255}, Case{100, 100, 200}, Case{255, 255, 255}, Case{0, 0, 0}}) {
    for (int width : {1, 4, 7, 37}) {  // the byte-at-a-time tails too
      SCOPED_TRACE(testing::Message() << int(c.a) << "+" << int(c.b) << " width " << width);
      CGreyMap target, source;
      ASSERT_EQ(target.Create(width, 2), 0);
      ASSERT_EQ(source.Create(width, 2), 0);
      target.Fill(c.a);
      source.Fill(c.b);
      // Mode 1 adds the source to the target; mode 0 overwrites it.
      ASSERT_EQ(target.Copy(0, 0, width, 2, source, 0, 0, 1), 0);
      EXPECT_EQ(Bytes(target), std::vector<uint8_t>(width * 2, c.sum));
    }
  }
}

TEST(GreyMap, CopyClipsAgainstSourceThenTarget) {
  CGreyMap source;
  Number(source, 10, 4);
  {
    // A destination at x = -5 copies the source from sx + 5.
    CGreyMap target;
    ASSERT_EQ(target.Create(6, 2), 0);
    // Five columns fall off the left, so 8 become 3 and reading starts at source (6, 2), which
    // holds 26.
    ASSERT_EQ(target.Copy(-5, 0, 8, 1, source, 1, 2, 0), 0);
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{26, 27, 28, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
  {
    // Past the source's right and bottom edges the rectangle is cut; a negative source start too.
    CGreyMap target;
    ASSERT_EQ(target.Create(4, 3), 0);
    // From (8, 2) the source has only two columns and two rows left, so 4 × 3 shrinks to 2 × 2.
    ASSERT_EQ(target.Copy(0, 0, 4, 3, source, 8, 2, 0), 0);
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{28, 29, 0, 0, 38, 39, 0, 0, 0, 0, 0, 0}));
    CGreyMap other;
    ASSERT_EQ(other.Create(4, 3), 0);
    // A negative source start cuts the rectangle and moves the destination with it.
    ASSERT_EQ(other.Copy(0, 0, 3, 2, source, -1, -1, 0), 0);
    // The 3 × 2 block loses one column and one row; source (0, 0) and (1, 0) land at target (1, 1)
    // and (2, 1).
    EXPECT_EQ(Bytes(other), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  }
  CGreyMap target, empty;
  ASSERT_EQ(target.Create(4, 3), 0);
  // The codes are 1 for an unknown mode, 2 for an empty target, 3 for an empty source and 4 when
  // clipping leaves nothing.
  EXPECT_EQ(target.Copy(0, 0, 2, 2, source, 0, 0, 2), 1);
  EXPECT_EQ(empty.Copy(0, 0, 2, 2, source, 0, 0, 0), 2);
  EXPECT_EQ(target.Copy(0, 0, 2, 2, empty, 0, 0, 0), 3);
  EXPECT_EQ(target.Copy(4, 0, 2, 2, source, 0, 0, 0), 4);
  EXPECT_EQ(target.Copy(0, 0, 2, 2, source, 10, 0, 0), 4);
  EXPECT_EQ(target.Copy(0, 0, 0, 2, source, 0, 0, 0), 4);
  // Extreme arguments clip without overflowing.
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  EXPECT_EQ(target.Copy(kMin, kMin, kMax, kMax, source, kMax, kMax, 1), 4);
  // (kMin + 1) + kMax is 0, so the rectangle ends just left of column 0.
  EXPECT_EQ(target.Copy(kMin + 1, 0, kMax, 2, source, 0, 0, 0), 4);
  // -kMin does not fit an int, so a mirrored size of kMin cannot simply be negated.
  EXPECT_EQ(target.CopyMirrored(kMax, kMax, kMin, kMin, source, kMin, kMin), 4);
  EXPECT_EQ(target.CopyMirrored(0, 0, -16384, -16384, source, kMax, kMax), 4);
  EXPECT_EQ(target.FillRect(kMax, kMax, kMax, kMax, 1), 1);
  EXPECT_EQ(target.FillRect(kMin, kMin, kMax, kMax, 1), 1);
}

TEST(GreyMap, CopyWithinOneMapReadsTheOldValues) {
  CGreyMap map;
  Number(map, 6, 1);
  // A plain left-to-right loop in place would smear the first 0 over the whole row.
  ASSERT_EQ(map.Copy(1, 0, 5, 1, map, 0, 0, 0), 0);
  EXPECT_EQ(Bytes(map), (std::vector<uint8_t>{0, 0, 1, 2, 3, 4}));
  // This copy shifts the other way and adds 0+0, 0+1, 1+2, 2+3 and 3+4. A right-to-left loop would
  // add sums already changed, so no single fixed direction suits both copies.
  ASSERT_EQ(map.Copy(0, 0, 5, 1, map, 1, 0, 1), 0);
  EXPECT_EQ(Bytes(map), (std::vector<uint8_t>{0, 1, 3, 5, 7, 4}));
}

TEST(GreyMap, CopyMirroredFlipsAndClipsTheMirroredSide) {
  CGreyMap source;
  Number(source, 4, 2, 1);  // rows 1 2 3 4 / 11 12 13 14
  struct Case {
    int x, y, w, h;
    std::vector<uint8_t> expected;  // 4 × 2 target
  };
  // A negative width or height mirrors that axis, while x and y remain the top left corner of the
  // result.
  const Case cases[] = {
      {0, 0, 4, 2, {1, 2, 3, 4, 11, 12, 13, 14}},
      {0, 0, -4, 2, {4, 3, 2, 1, 14, 13, 12, 11}},
      {0, 0, 4, -2, {11, 12, 13, 14, 1, 2, 3, 4}},
      {0, 0, -4, -2, {14, 13, 12, 11, 4, 3, 2, 1}},
      // Cut at the target's left edge: the mirrored picture loses its first shown columns (4, 3).
      {-2, 0, -4, 1, {2, 1, 0, 0, 0, 0, 0, 0}},
      // Cut at the target's right edge.
      {2, 1, -4, 1, {0, 0, 0, 0, 0, 0, 4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    CGreyMap target;
    ASSERT_EQ(target.Create(4, 2), 0);
    EXPECT_EQ(target.CopyMirrored(c.x, c.y, c.w, c.h, source, 0, 0), 0);
    EXPECT_EQ(Bytes(target), c.expected);
  }
}

TEST(GreyMap, FromRgbTakesTheBlueByteOfPaddedRows) {
  // 3 pixels × 3 bytes = 9, padded to 12 per row.
  std::vector<uint8_t> pixels(24, 0xEE);
  // Only the first byte of each pixel gets a value; the 0xEE in the other bytes and the padding
  // would appear in the result if the stride or channel were wrong.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) pixels[12 * y + 3 * x] = static_cast<uint8_t>(10 * y + x);
  CGreyMap map;
  ASSERT_EQ(map.FromRgb(pixels.data(), 3, 2), 0);
  EXPECT_EQ(Bytes(map), (std::vector<uint8_t>{0, 1, 2, 10, 11, 12}));
  // Like Create, it reports 1 when the map already exists.
  EXPECT_EQ(map.FromRgb(pixels.data(), 3, 2), 1);
}

TEST(GreyMap, WriteBmpAndLoadFromImageRoundTrip) {
  CGreyMap map;
  ASSERT_EQ(map.Create(100, 50), 0);
  // The largest value is 99 × 2 + 49 = 247, so no cell wraps.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) map.row(y)[x] = static_cast<uint8_t>(x * 2 + y);
  TempDir dir;
  const std::string path = (dir.path() / "mask.bmp").string();
  ASSERT_TRUE(map.WriteBmp(path));

  CDIB image;
  ASSERT_EQ(image.Read(path), kDibOk);
  EXPECT_EQ(image.width(), 100);
  EXPECT_EQ(image.height(), 50);
  const uint8_t* p = image.pixelAddress(7, 3);
  // A grey value is written to all three colour bytes: 7 × 2 + 3 = 17.
  EXPECT_EQ(p[0], 17);
  EXPECT_EQ(p[1], 17);
  EXPECT_EQ(p[2], 17);

  CGreyMap loaded;
  ASSERT_EQ(loaded.LoadFromImage(path), 0);
  EXPECT_EQ(Bytes(loaded), Bytes(map));

  // A colour picture gives its blue bytes, not the luminance.
  const std::string colour = (dir.path() / "colour.bmp").string();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is loaded.
  std::ofstream(colour, std::ios::binary)
      << imagefiles::MakeBmp({2, 1, 24, 0, true, 0, [](int x, int) { return x ? 0x00FF0010u : 0x0000FF20u; }});
  CGreyMap blue;
  ASSERT_EQ(blue.LoadFromImage(colour), 0);
  EXPECT_EQ(Bytes(blue), (std::vector<uint8_t>{0x20, 0x10}));

  CGreyMap missing;
  // A failed read passes on the image reader's code and leaves the map empty.
  EXPECT_EQ(missing.LoadFromImage((dir.path() / "none.bmp").string()), kDibMissing);
  EXPECT_TRUE(missing.empty());
}

}  // namespace
