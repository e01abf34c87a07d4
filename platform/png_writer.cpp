#include "platform/png_writer.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/frame_pixels.h"

namespace {

struct PngError {
  char text[256] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* err = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(err->text, sizeof err->text, "%s", message);
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// Only trivially destructible objects live in this frame: libpng reports errors by longjmp.
bool WriteImage(FILE* file, const PixelView& picture, uint8_t* bgrx, uint8_t* rgb, PngError& err) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(err.text, sizeof err.text, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);  // screenshots: speed matters more than size
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    ConvertRowToBgrx(picture, 0, y, picture.width, bgrx);
    for (int x = 0; x < picture.width; ++x) {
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

  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return fail(std::strerror(errno));
  fchmod(fd, 0644);  // mkstemp makes the file private; a screenshot is an ordinary file
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    const int e = errno;
    close(fd);
    unlink(temp.c_str());
    return fail(std::strerror(e));
  }
  std::vector<uint8_t> bgrx(static_cast<size_t>(picture.width) * 4);
  std::vector<uint8_t> rgb(static_cast<size_t>(picture.width) * 3);
  PngError err;
  bool ok = WriteImage(file, picture, bgrx.data(), rgb.data(), err);
  std::string why = ok ? "" : std::string("cannot encode: ") + err.text;
  if (ok && (std::fflush(file) != 0 || fsync(fileno(file)) != 0)) ok = false, why = std::strerror(errno);
  if (std::fclose(file) != 0 && ok) ok = false, why = std::strerror(errno);
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false, why = std::strerror(errno);
  if (!ok) {
    unlink(temp.c_str());
    return fail(why);
  }
  return true;
}
