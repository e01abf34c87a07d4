/*
 * Encodes a picture row by row into a PNG held in memory, then hands the finished bytes to
 * WriteFileAtomically, so an encoding error leaves the target file untouched. WritePngFile owns
 * the row buffers, the output string and the error text; EncodeImage only borrows them. That split
 * matters because libpng reports errors by jumping back into EncodeImage, past any destructors in
 * between.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/frame_pixels.h"

namespace {

struct PngError {
  char text[256] = {};
};

// libpng requires that an error handler does not return. The message is copied first, cut to 255
// characters if longer, and the jump lands at the setjmp in EncodeImage.
void OnPngError(png_structp png, png_const_charp message) {
  auto* err = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(err->text, sizeof err->text, "%s", message);
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

void AppendToString(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
// Passed instead of null, for which libpng would fall back to its own flush and treat the string
// as a FILE.
void NoFlush(png_structp) {}

// Only trivially destructible objects live in this frame: libpng reports errors by longjmp.
bool EncodeImage(std::string* out, const PixelView& picture, uint8_t* bgrx, uint8_t* rgb, PngError& err) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(err.text, sizeof err.text, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 on the first pass and nonzero when OnPngError jumps back, so this one branch
  // cleans up after a failure in any libpng call below.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, AppendToString, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);  // screenshots: speed matters more than size
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    ConvertRowToBgrx(picture, 0, y, picture.width, bgrx);
    for (int x = 0; x < picture.width; ++x) {
      // The converted row holds B,G,R,x and PNG wants R,G,B: pixel 1 takes its red from byte 6 and
      // stores it in byte 3.
      rgb[x * 3 + 0] = bgrx[x * 4 + 2];
      rgb[x * 3 + 1] = bgrx[x * 4 + 1];
      rgb[x * 3 + 2] = bgrx[x * 4 + 0];
    }
    png_write_row(png, rgb);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngFile(const std::string& path, const PixelView& picture, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  if (picture.empty() || !IsFrameFormat(picture.formatCode)) return fail("no picture to write");

  // A shot goes only into a folder that exists.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent path and means the current folder, so it passes.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return fail("the folder does not exist");
  std::vector<uint8_t> bgrx(static_cast<size_t>(picture.width) * 4);
  std::vector<uint8_t> rgb(static_cast<size_t>(picture.width) * 3);
  std::string png;
  PngError err;
  if (!EncodeImage(&png, picture, bgrx.data(), rgb.data(), err)) return fail(std::string("cannot encode: ") + err.text);
  std::string why;
  if (!WriteFileAtomically(path, png, &why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}
