/*
 * Turns a painted picture into the bytes of a BMP or PNG file. Both encoders fill a layout with
 * the size and a pixel callback, pass it to a fixture writer and copy the string it returns into a
 * byte vector.
 */
#include <stdexcept>

#include "tools/fixtures/image_files.h"
#include "tools/gen/image.h"

namespace gen {
namespace {

// The picture's pixels as the fixture writers take them: 0xAARRGGBB, top row first.
imagefiles::PixelFn Pixels(const CGenImage& img) {
  // The lambda keeps a reference to img, so it must not outlive the picture; both encoders finish
  // with it before they return.
  return [&img](int x, int y) {
    const size_t at = static_cast<size_t>(y) * img.width + x;
    const uint8_t* p = &img.rgb[at * 3];
    const uint32_t a = img.hasAlpha ? img.alpha[at] : 0xFF;
    return a << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  };
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

std::vector<uint8_t> EncodeBmp(const CGenImage& img) {
  bmp::Layout layout;
  layout.width = img.width;
  layout.height = img.height;
  layout.reserved1 = img.hasAlpha ? 1 : 0;
  layout.pixel = Pixels(img);
  return Bytes(bmp::Encode(layout));
}

std::vector<uint8_t> EncodePng(const CGenImage& img) {
  imagefiles::PngLayout layout;
  layout.width = img.width;
  layout.height = img.height;
  layout.colourType = img.hasAlpha ? 6 : 2;  // RGBA, RGB
  layout.pixel = Pixels(img);
  const std::string png = imagefiles::MakePng(layout);
  if (png.empty()) throw std::runtime_error("libpng: writing failed");
  return Bytes(png);
}

}  // namespace gen
