// PNG decoding through libpng from a memory buffer. libpng reports errors by longjmp, so the
// function that calls setjmp keeps every resource in a plain struct that outlives it and
// holds no object with a destructor; the caller frees what is left after an error.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/dib.h"
#include "engine/graphics/image_limits.h"
#include "engine/graphics/pixel_format.h"
#include "engine/log/engine_log.h"

namespace {

struct PngJob {
  const uint8_t* data;
  size_t size;
  size_t position;
  uint8_t* buffer;      // decoded rows (one row, or the whole image when interlaced)
  png_bytep* rowTable;  // interlaced images only
  char message[160];    // libpng's error text
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (count > job->size - job->position) png_error(png, "read past the end of the data");
  std::memcpy(out, job->data + job->position, count);
  job->position += count;
}

void OnError(png_structp png, png_const_charp text) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", text ? text : "");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Blue, green, red to the image; the fourth byte to the alpha map, or 255 for colour types
// without an alpha channel (a palette with transparency still draws opaque).
void StoreRow(const uint8_t* src, uint8_t* pixels, uint8_t* alpha, int width, bool alphaChannel) {
  SplitBgraRow(src, pixels, alphaChannel ? alpha : nullptr, width);
  if (!alphaChannel) std::memset(alpha, 255, width);
}

}  // namespace

// Returns a result code; after a longjmp the job's buffers are freed by the caller.
static int DecodePngRows(png_structp png, png_infop info, PngJob* job, CDIB* image) {
  if (setjmp(png_jmpbuf(png))) return kDibNotPng;
  png_set_read_fn(png, job, ReadFromMemory);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  if (!ImageSizeAcceptable(width, height)) {
    std::snprintf(job->message, sizeof job->message, "image of %ux%u is too large", width, height);
    return kDibNotPng;
  }
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Rows come out as B, G, R (decoded straight into the image) or, with an alpha channel or
  // a transparency chunk, as B, G, R, A through a buffer.
  const bool alphaChannel = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
  const int channels = alphaChannel || transparency ? 4 : 3;
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  if (png_get_rowbytes(png, info) != rowBytes) {
    std::snprintf(job->message, sizeof job->message, "unexpected row size");
    return kDibNotPng;
  }
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  // Every row and every alpha byte is written below (a failed decode drops the image).
  if (image->CreateForDecode(w, h, true) != 0) return kDibMissing;
  CGreyMap& alpha = image->alphaMap();

  if (channels == 3) {
    if (passes == 1) {
      for (int y = 0; y < h; ++y) png_read_row(png, image->rowAddress(y), nullptr);
    } else {
      job->rowTable = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
      if (!job->rowTable) return kDibMissing;
      for (int y = 0; y < h; ++y) job->rowTable[y] = image->rowAddress(y);
      png_read_image(png, job->rowTable);
    }
    alpha.Fill(255);
  } else if (passes == 1) {
    job->buffer = static_cast<uint8_t*>(std::malloc(rowBytes));
    if (!job->buffer) return kDibMissing;
    for (int y = 0; y < h; ++y) {
      png_read_row(png, job->buffer, nullptr);
      StoreRow(job->buffer, image->rowAddress(y), alpha.row(y), w, alphaChannel);
    }
  } else {
    // Interlaced: every pass revisits the rows, so the whole image is decoded first.
    job->buffer = static_cast<uint8_t*>(std::malloc(rowBytes * h));
    job->rowTable = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!job->buffer || !job->rowTable) return kDibMissing;
    for (int y = 0; y < h; ++y) job->rowTable[y] = job->buffer + rowBytes * y;
    png_read_image(png, job->rowTable);
    for (int y = 0; y < h; ++y) StoreRow(job->rowTable[y], image->rowAddress(y), alpha.row(y), w, alphaChannel);
  }
  image->SetHasAlpha(1);
  return kDibOk;
}

int CDIB::DecodePng(const uint8_t* bytes, size_t size) {
  if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return kDibNotPng;
  PngJob job{bytes, size, 0, nullptr, nullptr, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning);
  if (!png) return kDibPngReadStruct;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return kDibPngInfoStruct;
  }
  int r = DecodePngRows(png, info, &job, this);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(job.buffer);
  std::free(job.rowTable);
  if (r != kDibOk && job.message[0]) EngineLog().Printf("CDIB::Decode PNG %s: %s", fileName().c_str(), job.message);
  return r;
}
