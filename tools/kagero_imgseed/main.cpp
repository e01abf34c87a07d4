// kagero_imgseed KIND OUT_DIR: writes a handful of tiny BMP (KIND bmp) or PNG (KIND png)
// pictures covering the forms the engine reads, as seeds for the decoders' fuzz targets.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/fixtures/image_files.h"

namespace {

// Packs four 8-bit values into one pixel, each following its own gradient. (1, 2) gives 0x36,
// 0x1E, 0x64 and 0x3C, so 0x361E643C. x * 30 is not masked and fits its byte only up to x = 8, the
// last column of the widest picture here; a wider one would spill into the top byte.
uint32_t Pattern(int x, int y) {
  return static_cast<uint32_t>((x * 40 + y * 7) & 0xFF) << 24 | static_cast<uint32_t>(x * 30) << 16 |
         static_cast<uint32_t>(y * 50 & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) * 20 & 0xFF);
}

// Empty bytes count as a failure and create no file. The folder must already exist, since opening
// a stream does not create it.
bool Save(const std::string& dir, const std::string& name, const std::string& bytes) {
  if (bytes.empty()) return false;
  std::ofstream f(dir + "/" + name, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kagero_imgseed bmp|png OUT_DIR\n");
    return 2;
  }
  const std::string kind = argv[1], dir = argv[2];
  // Each Save runs even after an earlier one failed, and one failure keeps ok false to the end.
  bool ok = true;
  if (kind == "bmp") {
    using imagefiles::BmpLayout;
    using imagefiles::MakeBmp;
    // Five 24-bit pixels take 15 bytes, so each row needs a padding byte to reach the multiple of
    // four that BMP demands.
    ok &= Save(dir, "rgb24.bmp", MakeBmp(BmpLayout{5, 3, 24, 0, true, 0, Pattern}));
    // A negative height in a BMP means the rows are stored from the top down.
    ok &= Save(dir, "topdown24.bmp", MakeBmp(BmpLayout{3, -4, 24, 0, true, 0, Pattern}));
    ok &= Save(dir, "alphaplane.bmp", MakeBmp(BmpLayout{6, 2, 24, 1, true, 0, Pattern}));
    ok &= Save(dir, "argb32.bmp", MakeBmp(BmpLayout{4, 4, 32, 0, true, 0, Pattern}));
    ok &= Save(dir, "palette8.bmp", MakeBmp(BmpLayout{4, 2, 8, 0, true, 0, Pattern}));
  } else if (kind == "png") {
    using imagefiles::PngLayout;
    ok &= Save(dir, "rgb.png", MakePng(PngLayout{5, 3, 2, 8, false, false, Pattern}));
    ok &= Save(dir, "rgba.png", MakePng(PngLayout{4, 4, 6, 8, false, false, Pattern}));
    // At 9 by 9 none of the seven interlace passes is empty.
    ok &= Save(dir, "rgba16_interlaced.png", MakePng(PngLayout{9, 9, 6, 16, true, false, Pattern}));
    // Seven 2-bit pixels fill 14 bits, so the last byte of each row is only partly used.
    ok &= Save(dir, "grey2.png", MakePng(PngLayout{7, 3, 0, 2, false, false, Pattern}));
    ok &= Save(dir, "greyalpha.png", MakePng(PngLayout{3, 3, 4, 8, false, false, Pattern}));
    ok &= Save(dir, "palette_trns.png", MakePng(PngLayout{4, 2, 3, 8, false, true, Pattern}));
    ok &= Save(dir, "rgb_trns.png", MakePng(PngLayout{3, 2, 2, 8, false, true, Pattern}));
  } else {
    std::fprintf(stderr, "kagero_imgseed: unknown kind %s\n", kind.c_str());
    return 2;
  }
  if (!ok) std::fprintf(stderr, "kagero_imgseed: could not write every seed into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
