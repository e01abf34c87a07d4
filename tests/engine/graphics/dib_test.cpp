/*
 * Builds BMP and PNG files in memory from one pixel formula, decodes them with CDIB and compares
 * the result with the same formula, so no stored pictures are needed. Refused input is checked in
 * two steps: the result code, then that the image object holds nothing. Later tests take the same
 * generated files through the disk, through WriteBmp and back, and through an archive, where a
 * grey map and a surface load from it too. The engine log is shared by the whole process, so tests
 * that check a message write an entry of their own just before the call.
 */
#include "engine/graphics/dib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/engine_log.h"
#include "platform/little_endian.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/image_files.h"

using imagefiles::BmpLayout;
using imagefiles::MakeBmp;
using imagefiles::MakePng;
using imagefiles::PngLayout;

namespace {

// Distinct values in every channel and every position, including the alpha byte.
uint32_t Pattern(int x, int y) {
  // Packs alpha, red, green and blue from the top byte down. For x = 2, y = 1 the bytes are 62, 7,
  // 7 and 25, giving 0x3E070719. Alpha and blue depend on both coordinates, so swapped rows or
  // columns show up there, while red follows x alone and green y alone.
  return static_cast<uint32_t>((x * 13 + y * 29 + 7) & 0xFF) << 24 | static_cast<uint32_t>((x * 3 + 1) & 0xFF) << 16 |
         static_cast<uint32_t>((y * 5 + 2) & 0xFF) << 8 | static_cast<uint32_t>((x * 7 + y * 11) & 0xFF);
}

// The decoder is picked by isBmp, 1 for BMP and 0 for PNG, and not by the content of the bytes.
int Decode(CDIB& image, const std::string& bytes, int isBmp) {
  return image.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), isBmp);
}

// Compares every pixel's blue, green, red with expected(x, y) and every alpha with expectedAlpha.
void ExpectPixels(const CDIB& image, int width, int height, const std::function<uint32_t(int, int)>& expected,
                  const std::function<int(int, int)>& expectedAlpha) {
  // The size checks come first and are fatal, so the loop below cannot index past a smaller image.
  // A fatal failure leaves only this helper; the calling test carries on.
  ASSERT_EQ(image.width(), width);
  ASSERT_EQ(image.height(), height);
  ASSERT_EQ(image.rowSize() % 4, 0u);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Pixels lie in memory as blue, green, red, three bytes each, with alpha kept apart in its
      // own map.
      const uint8_t* p = image.pixelAddress(x, y);
      const uint32_t e = expected(x, y);
      ASSERT_EQ(p[0], e & 0xFF) << x << "," << y;
      ASSERT_EQ(p[1], e >> 8 & 0xFF) << x << "," << y;
      ASSERT_EQ(p[2], e >> 16 & 0xFF) << x << "," << y;
      ASSERT_EQ(image.alphaMap().row(y)[x], expectedAlpha(x, y)) << x << "," << y;
    }
}

// The two slack rows below the image and the padding at each row's end are zero, and so are
// the alpha map's slack rows (a decode writes only the pixels and the alpha it reads).
void ExpectZeroOutsidePixels(const CDIB& image) {
  const int w = image.width(), h = image.height();
  // The row index equal to the height is the first slack row, and the two slack rows are read as
  // one contiguous block.
  for (size_t i = 0; i < image.rowSize() * 2; ++i) ASSERT_EQ(image.rowAddress(h)[i], 0);
  // Padding begins after width × 3 bytes. A width of 5 uses 15 bytes, so with a row size that is a
  // multiple of 4 at least one padding byte is checked.
  for (int y = 0; y < h; ++y)
    for (size_t i = size_t(w) * 3; i < image.rowSize(); ++i) ASSERT_EQ(image.rowAddress(y)[i], 0) << "row " << y;
  // Two slack rows of the alpha map are read as w bytes each, with no padding between them.
  for (int i = 0; i < w * 2; ++i) ASSERT_EQ(image.alphaMap().row(h)[i], 0);
}

// What a refused decode or read must leave behind: no pixels, no size and no alpha map.
void ExpectEmpty(const CDIB& image) {
  EXPECT_EQ(image.created(), 0);
  EXPECT_EQ(image.pixelData(), nullptr);
  EXPECT_EQ(image.width(), 0);
  EXPECT_TRUE(image.alphaMap().empty());
}

TEST(DibBmp, ReadsEachSupportedForm) {
  struct Case {
    const char* what;
    BmpLayout layout;
    bool alpha;  // alpha map from the file (else all zero)
  };
  // Layout values are width, height (negative for top-down), bits per pixel, the alpha plane flag,
  // whether that plane is really written, the compression field and the pixel formula. The widths
  // are chosen to leave different remainders: 77 is two steps of 32, one of 8 and a tail of 5.
  const Case cases[] = {
      {"24-bit bottom-up, padded rows", {101, 3, 24, 0, true, 0, Pattern}, false},
      {"24-bit top-down", {5, -4, 24, 0, true, 0, Pattern}, false},
      {"24-bit bottom-up, rows of several 256-byte pieces and a rest", {301, 4, 24, 0, true, 0, Pattern}, false},
      {"24-bit top-down, rows of whole 256-byte pieces", {256, -3, 24, 0, true, 0, Pattern}, false},
      {"24-bit with alpha plane", {7, 3, 24, 1, true, 0, Pattern}, true},
      {"24-bit top-down with alpha plane", {6, -2, 24, 2, true, 0, Pattern}, true},
      {"32-bit", {3, 5, 32, 0, true, 0, Pattern}, true},
      {"32-bit top-down", {4, -3, 32, 0, true, 0, Pattern}, true},
      {"32-bit, width 11 (whole groups of four and a tail)", {11, 2, 32, 0, true, 0, Pattern}, true},
      {"32-bit, width 77 (steps of 32, of 8 and a tail)", {77, 4, 32, 0, true, 0, Pattern}, true},
      {"32-bit top-down, width 64", {64, -3, 32, 0, true, 0, Pattern}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDIB image;
    ASSERT_EQ(Decode(image, MakeBmp(c.layout), 1), kDibOk);
    // The sign of the height only tells the row order, so the decoded image must report the
    // positive value and have row 0 at the top in both cases.
    const int h = c.layout.height < 0 ? -c.layout.height : c.layout.height;
    EXPECT_EQ(image.hasAlpha(), c.alpha ? 1 : 0);
    EXPECT_EQ(image.rowSize(), CDIB::RowSizeFor(c.layout.width));
    ExpectPixels(image, c.layout.width, h, Pattern,
                 [&](int x, int y) { return c.alpha ? int(Pattern(x, y) >> 24) : 0; });
    ExpectZeroOutsidePixels(image);
  }
}

TEST(DibBmp, RefusesBadFilesWithResult3AndStaysEmpty) {
  const std::string good = MakeBmp({4, 4, 24, 0, true, 0, Pattern});
  // Returns a copy of the good file with one little-endian field overwritten, so each such case
  // differs from a valid file in that field alone. A value of 16385 over 4 bytes is written as 01
  // 40 00 00.
  auto patched = [&](size_t at, uint32_t value, int bytes) {
    std::string s = good;
    for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>(value >> (8 * i));
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The patched offsets are 0 for the signature, 10 for the pixel offset, 14 for the header size,
  // 18 for the width and 22 for the height. The cut at 53 bytes is one short of the 54 that the
  // two headers take. A height of 0x80000000 matters because its negation does not fit in a signed
  // 32-bit integer.
  const Case cases[] = {
      {"8-bit palette", MakeBmp({4, 2, 8, 0, true, 0, Pattern})},
      {"RLE compression", MakeBmp({4, 2, 24, 0, true, 1, Pattern})},
      {"bit fields with other masks", MakeBmp({4, 2, 32, 0, true, 3, Pattern})},
      {"shorter than the headers", good.substr(0, 53)},
      {"empty", std::string()},
      {"not BM", patched(0, 'X', 1)},
      {"header size below 40", patched(14, 12, 4)},
      {"width 0", patched(18, 0, 4)},
      {"negative width", patched(18, 0xFFFFFFFC, 4)},
      {"height 0", patched(22, 0, 4)},
      {"most negative height", patched(22, 0x80000000, 4)},
      {"side beyond the limit", patched(18, 16385, 4)},
      {"width × height overflows", patched(18, 0x7FFFFFFF, 4) /* with height 4 */},
      {"pixel rows cut short", good.substr(0, good.size() - 1)},
      {"pixel offset past the end", patched(10, 0xFFFFFF00, 4)},
      {"pixel offset inside the headers", patched(10, 20, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDIB image;
    EXPECT_EQ(Decode(image, c.bytes, 1), kDibBadBmp);
    ExpectEmpty(image);
  }
}

TEST(DibBmp, ShortAlphaPlaneDecodesWithoutAlphaAndLogs) {
  BmpLayout layout{5, 3, 24, 1, false, 0, Pattern};  // flag set, plane missing
  std::string bytes = MakeBmp(layout);
  bytes += std::string(14, '\x7f');  // one byte short of 5 × 3
  CDIB image;
  // A fresh log entry goes in first, so a message left by an earlier test cannot satisfy the check
  // at the end.
  EngineLog().Write("");
  ASSERT_EQ(Decode(image, bytes, 1), kDibOk);
  EXPECT_EQ(image.hasAlpha(), 0);
  ExpectPixels(image, 5, 3, Pattern, [](int, int) { return 0; });
  EXPECT_NE(EngineLog().LastMessage().find("CDIB::Decode"), std::string::npos);
}

TEST(DibPng, ReadsEachColourType) {
  // Multiplying by 0x010101 copies the grey level into blue, green and red: 0x19 becomes 0x191919.
  auto grey = [](int x, int y) {
    uint32_t v = Pattern(x, y) & 0xFF;
    return v * 0x010101;
  };
  // A 2-bit sample keeps the top two bits, and 85 spreads the levels 0 to 3 over 0, 85, 170 and
  // 255. A value of 180 gives level 2 and so 170.
  auto grey2 = [](int x, int y) {
    uint32_t v = ((Pattern(x, y) & 0xFF) >> 6) * 85;
    return v * 0x010101;
  };
  auto alphaOf = [](int x, int y) { return int(Pattern(x, y) >> 24); };
  auto opaque = [](int, int) { return 255; };
  struct Case {
    const char* what;
    PngLayout layout;
    std::function<uint32_t(int, int)> colour;
    std::function<int(int, int)> alpha;
  };
  // Layout values are width, height, PNG colour type, bit depth, interlacing, the transparency
  // chunk and the pixel formula. Colour type 0 is grey, 2 RGB, 3 palette, 4 grey with alpha and 6
  // RGBA.
  const Case cases[] = {
      {"RGB, width 101", {101, 3, 2, 8, false, false, Pattern}, Pattern, opaque},
      {"RGBA", {5, 4, 6, 8, false, false, Pattern}, Pattern, alphaOf},
      {"RGBA, width 13", {13, 2, 6, 8, false, false, Pattern}, Pattern, alphaOf},
      {"RGBA 16-bit interlaced", {9, 11, 6, 16, true, false, Pattern}, Pattern, alphaOf},
      {"RGB interlaced", {13, 7, 2, 8, true, false, Pattern}, Pattern, opaque},
      {"grey", {6, 3, 0, 8, false, false, Pattern}, grey, opaque},
      {"grey 2-bit", {7, 3, 0, 2, false, false, Pattern}, grey2, opaque},
      {"grey with alpha", {4, 4, 4, 8, false, false, Pattern}, grey, alphaOf},
      {"palette", {4, 3, 3, 8, false, false, Pattern}, Pattern, opaque},
      // The alpha decision goes by colour type: a transparency chunk alone still draws opaque.
      {"palette with transparency", {4, 3, 3, 8, false, true, Pattern}, Pattern, opaque},
      {"RGB with transparency", {3, 2, 2, 8, false, true, Pattern}, Pattern, opaque},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = MakePng(c.layout);
    // Catches a failure to build the fixture before it can look like a decoder fault.
    ASSERT_FALSE(bytes.empty());
    CDIB image;
    ASSERT_EQ(Decode(image, bytes, 0), kDibOk);
    // Every PNG here reports alpha, even the opaque ones, whose map is filled with 255. A 24-bit
    // BMP without a plane instead reports none and has a map of zeros.
    EXPECT_EQ(image.hasAlpha(), 1);
    ExpectPixels(image, c.layout.width, c.layout.height, c.colour, c.alpha);
    ExpectZeroOutsidePixels(image);
  }
}

// A PNG whose header claims the given size, with a correct CRC so that libpng reads it.
std::string PngWithSize(uint32_t width, uint32_t height) {
  std::string bytes = MakePng({2, 2, 2, 8, false, false, Pattern});
  // PNG stores integers with the high byte first, so 16385 is written as 00 00 40 01.
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  // The checksum covers the chunk's type and its 13 data bytes, 17 bytes from offset 12, but not
  // the length before them. It is stored right after, at offset 29, and must be computed once both
  // sizes are in place.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
  put(29, static_cast<uint32_t>(crc));
  return bytes;
}

TEST(DibPng, RefusesBadFilesAndStaysEmpty) {
  const std::string good = MakePng({8, 8, 6, 8, false, false, Pattern});
  std::string badCrc = good;
  badCrc[good.size() / 2] ^= 0x55;
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  };
  // In the area case each side is smaller than the 16385 refused just above, so it is the product,
  // 268,435,456 pixels, that is too large. The last case has a valid header but data for only two
  // rows, so the image must still end up empty.
  const Case cases[] = {
      {"not a PNG", MakeBmp({2, 2, 24, 0, true, 0, Pattern}), kDibNotPng},
      {"only the signature", good.substr(0, 8), kDibNotPng},
      {"empty", std::string(), kDibNotPng},
      {"cut in the image data", good.substr(0, good.size() - 30), kDibNotPng},
      {"damaged image data", badCrc, kDibNotPng},
      {"side beyond the limit", PngWithSize(16385, 1), kDibNotPng},
      {"area beyond the limit (a bomb)", PngWithSize(16384, 16384), kDibNotPng},
      {"claims more rows than it holds", PngWithSize(2, 4000), kDibNotPng},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDIB image;
    EXPECT_EQ(Decode(image, c.bytes, 0), c.result);
    ExpectEmpty(image);
  }
}

TEST(Dib, DecodeIntoHeldImageIsRefusedBeforeAnyWrite) {
  CDIB image;
  ASSERT_EQ(image.CreateBlank(2, 2), 0);
  // A marker byte in the held image; with the width it shows that neither refused decode touched
  // the pixels or the size.
  image.rowAddress(0)[0] = 9;
  EXPECT_EQ(Decode(image, MakePng({64, 64, 2, 8, false, false, Pattern}), 0), kDibAlreadyHeld);
  EXPECT_EQ(Decode(image, MakeBmp({64, 64, 24, 0, true, 0, Pattern}), 1), kDibAlreadyHeld);
  EXPECT_EQ(image.width(), 2);
  EXPECT_EQ(image.rowAddress(0)[0], 9);
  // Releasing the held picture is what makes the same object ready for another decode.
  image.ReleaseDib();
  EXPECT_EQ(Decode(image, MakePng({64, 64, 2, 8, false, false, Pattern}), 0), kDibOk);
  EXPECT_EQ(image.width(), 64);
}

TEST(DibRead, ChoosesTheDecoderByExtensionAndLogsBadFormats) {
  TempDir dir;
  WriteFile(dir.path() / "pic.PNG", MakePng({3, 2, 6, 8, false, false, Pattern}));
  WriteFile(dir.path() / "pic.bmp", MakeBmp({3, 2, 24, 0, true, 0, Pattern}));
  WriteFile(dir.path() / "png_inside.bmp", MakePng({3, 2, 6, 8, false, false, Pattern}));
  WriteFile(dir.path() / "palette.bmp", MakeBmp({3, 2, 8, 0, true, 0, Pattern}));

  CDIB png;
  ASSERT_EQ(png.Read((dir.path() / "pic.PNG").string()), kDibOk);
  EXPECT_EQ(png.fileName(), "pic.PNG");
  EXPECT_EQ(png.alphaMap().row(1)[2], Pattern(2, 1) >> 24);

  CDIB bmp;
  ASSERT_EQ(bmp.Read((dir.path() / "pic.bmp").string()), kDibOk);
  EXPECT_EQ(bmp.fileName(), "pic.bmp");

  // The first file is a valid PNG under a .bmp name: the extension decides, so it is refused as a
  // bad BMP and not retried as a PNG.
  for (const char* name : {"png_inside.bmp", "palette.bmp"}) {
    SCOPED_TRACE(name);
    const std::string path = (dir.path() / name).string();
    CDIB image;
    EngineLog().Write("");
    EXPECT_EQ(image.Read(path), kDibBadBmp);
    // The message ends with the full path as passed to Read, whereas fileName holds only the last
    // part of a disk path.
    EXPECT_EQ(EngineLog().LastMessage(), SJ("CDIB::Readで無効なフォーマットのファイル ") + path);
    ExpectEmpty(image);
  }

  CDIB missing;
  EXPECT_EQ(missing.Read((dir.path() / "nothing.bmp").string()), kDibMissing);
  ExpectEmpty(missing);
}

TEST(DibWrite, WritesA24BitBottomUpBmpThatReadsBack) {
  CDIB image;
  ASSERT_EQ(image.CreateBlank(101, 3), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 101; ++x) {
      const uint32_t p = Pattern(x, y);
      image.pixelAddress(x, y)[0] = p & 0xFF;
      image.pixelAddress(x, y)[1] = p >> 8 & 0xFF;
      image.pixelAddress(x, y)[2] = p >> 16 & 0xFF;
    }
  TempDir dir;
  const std::string path = (dir.path() / "out.bmp").string();
  ASSERT_TRUE(image.WriteBmp(path));
  // Only the picture is left in the folder: the temporary file was renamed over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  std::ifstream f(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), {});
  // A row of 101 pixels takes 303 bytes, padded to 304, so the file is 54 + 912 = 966 bytes.
  ASSERT_EQ(bytes.size(), 54u + 304 * 3);
  auto u32 = [&](size_t at) { return le::Get32(bytes.data() + at); };
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(u32(2), 54u + 304 * 3);
  EXPECT_EQ(u32(6), 0u);
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 101u);
  // A positive height marks the rows as stored bottom-up.
  EXPECT_EQ(u32(22), 3u);
  // One 32-bit read covers two 16-bit fields: the plane count 1 in the low half and 24 bits per
  // pixel in the high half.
  EXPECT_EQ(u32(26), 1u | 24u << 16);
  EXPECT_EQ(u32(30), 0u);
  EXPECT_EQ(u32(34), 304u * 3);
  // The last image row comes first.
  EXPECT_EQ(uint8_t(bytes[54]), Pattern(0, 2) & 0xFF);

  CDIB back;
  ASSERT_EQ(back.Read(path), kDibOk);
  ExpectPixels(back, 101, 3, Pattern, [](int, int) { return 0; });

  CDIB empty;
  EXPECT_FALSE(empty.WriteBmp((dir.path() / "empty.bmp").string()));
  // A folder in the way of the file: the write fails and leaves the folder alone.
  std::filesystem::create_directory(dir.path() / "taken.bmp");
  EXPECT_FALSE(image.WriteBmp((dir.path() / "taken.bmp").string()));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken.bmp"));
}

}  // namespace

#include "engine/archive/arc_reader.h"
#include "engine/graphics/direct_draw_surface.h"
#include "tools/fixtures/arc_writer.h"

namespace {

TEST(DibRead, ReadsEntriesOfAnArchive) {
  TempDir dir;
  const std::string path = (dir.path() / "graphic.arc").string();
  const std::string png = MakePng({3, 2, 6, 8, false, false, Pattern});
  const std::string bmp = MakeBmp({5, 4, 24, 1, true, 0, Pattern});
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the archive is opened. The reader lives inside the loop body, so it is gone when
    // the second pass rewrites the same path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << BuildArchive(
        {{"bg\\Pic.PNG", png}, {"mask.bmp", bmp}, {"palette.bmp", MakeBmp({2, 2, 8, 0, true, 0, Pattern})}}, compressed,
        "abcd");
    CArcReader archive;
    archive.SetKey("abcd");
    ASSERT_EQ(archive.OpenFile(path), 1);

    CDIB image;
    ASSERT_EQ(image.Read("BG\\pic.png", &archive), kDibOk);  // names fold case; the kind comes from ".png"
    // For an archive entry the name is kept just as requested, folder and letter case included.
    EXPECT_EQ(image.fileName(), "BG\\pic.png");
    ExpectPixels(image, 3, 2, Pattern, [](int x, int y) { return int(Pattern(x, y) >> 24); });

    CGreyMap mask;
    ASSERT_EQ(mask.LoadFromImage("mask.bmp", &archive), 0);
    // The mask takes its value from the picture's colour, not from its alpha plane: at x = 4, y =
    // 3 blue is 61 while alpha is 146.
    EXPECT_EQ(mask.row(3)[4], Pattern(4, 3) & 0xFF);

    CDirectDrawSurface surface;
    ASSERT_EQ(surface.LoadImage("mask.bmp", kSystemMemory, kFormat565, &archive), 0);
    // The same entry loaded as a surface does carry its alpha plane, here 62 at x = 2, y = 1.
    EXPECT_EQ(surface.AlphaView().row(1)[2], Pattern(2, 1) >> 24);

    CDIB bad;
    EngineLog().Write("");
    EXPECT_EQ(bad.Read("palette.bmp", &archive), kDibBadBmp);
    EXPECT_EQ(EngineLog().LastMessage(), SJ("CDIB::Readで無効なフォーマットのファイル ") + "palette.bmp");
    ExpectEmpty(bad);

    CDIB missing;
    EXPECT_EQ(missing.Read("none.png", &archive), kDibMissing);
    ExpectEmpty(missing);
  }
}

}  // namespace
