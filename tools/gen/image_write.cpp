#include <png.h>

#include <cstring>
#include <stdexcept>

#include "platform/little_endian.h"
#include "tools/gen/image.h"

namespace gen {
namespace {

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> EncodeBmp(const CGenImage& img) {
  const size_t rowSize = (static_cast<size_t>(img.width) * 3 + 3) & ~size_t{3};
  const size_t pixelBytes = rowSize * img.height;
  const size_t alphaBytes = img.hasAlpha ? static_cast<size_t>(img.width) * img.height : 0;
  std::vector<uint8_t> b(54 + pixelBytes + alphaBytes, 0);
  b[0] = 'B', b[1] = 'M';
  le::Put32(&b[2], static_cast<uint32_t>(b.size()));
  le::Put16(&b[6], img.hasAlpha ? 1 : 0);
  le::Put32(&b[10], 54);
  le::Put32(&b[14], 40);
  le::Put32(&b[18], static_cast<uint32_t>(img.width));
  le::Put32(&b[22], static_cast<uint32_t>(img.height));
  le::Put16(&b[26], 1);
  le::Put16(&b[28], 24);
  le::Put32(&b[34], static_cast<uint32_t>(pixelBytes));
  for (int r = 0; r < img.height; ++r) {
    const int y = img.height - 1 - r;
    uint8_t* dst = &b[54 + rowSize * r];
    const uint8_t* src = &img.rgb[static_cast<size_t>(y) * img.width * 3];
    for (int x = 0; x < img.width; ++x) {
      dst[x * 3] = src[x * 3 + 2], dst[x * 3 + 1] = src[x * 3 + 1], dst[x * 3 + 2] = src[x * 3];
    }
    if (img.hasAlpha)
      std::memcpy(&b[54 + pixelBytes + static_cast<size_t>(img.width) * r],
                  &img.alpha[static_cast<size_t>(y) * img.width], img.width);
  }
  return b;
}

std::vector<uint8_t> EncodePng(const CGenImage& img) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw std::runtime_error("libpng: cannot create the writer");
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> row(static_cast<size_t>(img.width) * 4);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: writing failed");
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, img.width, img.height, 8, img.hasAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.height; ++y) {
    const uint8_t* src = &img.rgb[static_cast<size_t>(y) * img.width * 3];
    if (img.hasAlpha) {
      for (int x = 0; x < img.width; ++x) {
        std::memcpy(&row[x * 4], &src[x * 3], 3);
        row[x * 4 + 3] = img.alpha[static_cast<size_t>(y) * img.width + x];
      }
      png_write_row(png, row.data());
    } else {
      std::memcpy(row.data(), src, static_cast<size_t>(img.width) * 3);
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace gen
