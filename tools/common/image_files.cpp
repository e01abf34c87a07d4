/*
 * Builds BMP and PNG files in memory and hands them back as strings. Pixels come from the layout's
 * function, and an unset function counts as 0 everywhere. The BMP route sizes one zero-filled
 * buffer and writes each field and sample at its computed offset. The PNG route first turns the
 * pixels into rows and, for colour type 3, a palette, and only then lets libpng encode them. The
 * rows, palette and output live in one job object that outlasts the libpng call, because libpng
 * leaves by a long jump when it fails.
 */
#include "tools/common/image_files.h"

#include <png.h>

#include <csetjmp>
#include <map>
#include <vector>

namespace imagefiles {
namespace {

// Low byte first, bits above the 16th dropped. The buffer must already reach past at + 1, since
// nothing here grows it.
void Put16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace

std::string MakeBmp(const BmpLayout& layout) {
  const int w = layout.width, h = layout.height < 0 ? -layout.height : layout.height;
  const bool topDown = layout.height < 0;
  // Each row is padded to a multiple of four bytes: 3 pixels at 24 bits are 9 bytes and take 12, 2
  // pixels are 6 and take 8.
  const size_t rowSize = (static_cast<size_t>(w) * layout.bits / 8 + 3) & ~size_t{3};
  const size_t palette = layout.bits == 8 ? 1024 : 0;
  // 54 is the 14-byte file header plus the 40-byte info header; the palette, if there is one, sits
  // between them and the rows.
  const size_t offset = 54 + palette;
  // This decides only whether the bytes are appended. reserved1 goes into the header either way,
  // so writeAlphaPlane = false gives a file with the field set and no plane behind it.
  const bool alphaPlane = layout.bits == 24 && layout.reserved1 != 0 && layout.writeAlphaPlane;
  std::string out(offset + rowSize * h + (alphaPlane ? static_cast<size_t>(w) * h : 0), '\0');
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  Put16(out, 6, layout.reserved1);
  Put32(out, 10, static_cast<uint32_t>(offset));
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<uint32_t>(w));
  // A negative height is stored as two's complement, -2 as FE FF FF FF; the sign tells a reader
  // that the top row comes first.
  Put32(out, 22, static_cast<uint32_t>(layout.height));
  Put16(out, 26, 1);
  Put16(out, 28, static_cast<uint32_t>(layout.bits));
  Put32(out, 30, layout.compression);
  Put32(out, 34, static_cast<uint32_t>(rowSize * h));
  if (layout.bits == 8) {
    Put32(out, 46, 256);
    // A grey ramp: entry 128 is 0x808080. The pixel's low byte can therefore serve directly as its
    // index.
    for (int i = 0; i < 256; ++i) Put32(out, 54 + 4 * i, static_cast<uint32_t>(i * 0x010101));
  }
  for (int y = 0; y < h; ++y) {
    // Bottom-up with three rows, y = 0 lands in file row 2. The alpha plane follows the same
    // order, but its rows are w bytes each, without padding.
    const int fileRow = topDown ? y : h - 1 - y;
    char* row = &out[offset + rowSize * fileRow];
    char* alpha = alphaPlane ? &out[offset + rowSize * h + static_cast<size_t>(w) * fileRow] : nullptr;
    for (int x = 0; x < w; ++x) {
      const uint32_t p = layout.pixel ? layout.pixel(x, y) : 0;
      if (layout.bits == 8) {
        row[x] = static_cast<char>(p);
      } else {
        const int bpp = layout.bits / 8;
        // Low byte first turns 0xAARRGGBB into blue, green, red and, at 32 bits, alpha.
        for (int c = 0; c < bpp; ++c) row[bpp * x + c] = static_cast<char>(p >> (8 * c));
      }
      if (alpha) alpha[x] = static_cast<char>(p >> 24);
    }
  }
  return out;
}

namespace {

void WriteToString(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
// libpng puts its own stdio flush in place of a null pointer, so an empty function is passed.
void NoFlush(png_structp) {}

// Owned by MakePng rather than RunWrite, so no destructor is skipped when libpng jumps. table
// points into rows, which must not be resized once it is filled.
struct PngWrite {
  std::string out;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_bytep> table;
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;
};

bool RunWrite(png_structp png, png_infop info, const PngLayout& layout, PngWrite* job) {
  // A libpng error after this point returns here with a non-zero value. It has to stand before the
  // calls that can fail.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &job->out, WriteToString, NoFlush);
  png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colourType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, job->palette.data(), static_cast<int>(job->palette.size()));
    if (layout.transparency)
      png_set_tRNS(png, info, job->paletteAlpha.data(), static_cast<int>(job->paletteAlpha.size()), nullptr);
  } else if (layout.transparency) {
    const uint32_t p = layout.pixel ? layout.pixel(0, 0) : 0;
    png_color_16 colour{};
    // The transparent grey needs the same shift as the samples in MakePng, or it would match no
    // pixel: at depth 4, 0xAB becomes 0xA in both.
    const int shift = layout.bitDepth < 8 ? 8 - layout.bitDepth : 0;
    colour.gray = static_cast<png_uint_16>((p & 0xFF) >> shift);
    colour.red = static_cast<png_uint_16>(p >> 16 & 0xFF);
    colour.green = static_cast<png_uint_16>(p >> 8 & 0xFF);
    colour.blue = static_cast<png_uint_16>(p & 0xFF);
    if (layout.bitDepth == 16) {
      colour.gray *= 257;
      colour.red *= 257;
      colour.green *= 257;
      colour.blue *= 257;
    }
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_write_info(png, info);
  // The rows hold one sample per byte below depth 8; libpng packs them, for example eight 1-bit
  // samples into a byte.
  if (layout.bitDepth < 8) png_set_packing(png);
  if (layout.bitDepth == 16) png_set_swap(png);  // our rows hold little-endian 16-bit samples
  // Runs all the Adam7 passes itself when interlaced, which is why the whole picture must be in
  // the table beforehand.
  png_write_image(png, job->table.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::string MakePng(const PngLayout& layout) {
  PngWrite job;
  const int channels = layout.colourType == 0 || layout.colourType == 3 ? 1 : layout.colourType == 4 ? 2 : layout.colourType == 2 ? 3 : 4;
  const int sampleBytes = layout.bitDepth == 16 ? 2 : 1;
  std::map<uint32_t, int> paletteIndex;
  job.rows.resize(layout.height);
  for (int y = 0; y < layout.height; ++y) {
    auto& row = job.rows[y];
    row.resize(static_cast<size_t>(layout.width) * channels * sampleBytes);
    for (int x = 0; x < layout.width; ++x) {
      const uint32_t p = layout.pixel ? layout.pixel(x, y) : 0;
      const uint8_t a = p >> 24, r = p >> 16, g = p >> 8, b = p;
      uint8_t samples[4];
      int n = 0;
      switch (layout.colourType) {
        case 0: samples[n++] = layout.bitDepth < 8 ? static_cast<uint8_t>(b >> (8 - layout.bitDepth)) : b; break;
        case 4: samples[n++] = b; samples[n++] = a; break;
        case 2: samples[n++] = r; samples[n++] = g; samples[n++] = b; break;
        case 6: samples[n++] = r; samples[n++] = g; samples[n++] = b; samples[n++] = a; break;
        case 3: {
          // The index offered is the palette size before the push, so new colours get 0, 1, 2 and
          // so on, and repeats find their old index. The key includes alpha: one colour with two
          // alphas takes two entries.
          auto [it, fresh] = paletteIndex.emplace(p, static_cast<int>(job.palette.size()));
          if (fresh) {
            job.palette.push_back(png_color{r, g, b});
            job.paletteAlpha.push_back(a);
          }
          samples[n++] = static_cast<uint8_t>(it->second);
          break;
        }
      }
      for (int c = 0; c < n; ++c) {
        uint8_t* at = &row[(static_cast<size_t>(x) * channels + c) * sampleBytes];
        at[0] = samples[c];
        if (sampleBytes == 2) at[1] = samples[c];  // v × 257, little-endian
      }
    }
    job.table.push_back(row.data());
  }
  // Checked after the loop, when the number of colours is known. An index past 255 has wrapped in
  // its byte by then, so the picture is given up here.
  if (layout.colourType == 3 && (job.palette.empty() || job.palette.size() > 256)) return {};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  bool ok = info && RunWrite(png, info, layout, &job);
  png_destroy_write_struct(&png, &info);
  // After a failure job.out may hold the start of a file, so it is dropped.
  return ok ? job.out : std::string();
}

}  // namespace imagefiles
