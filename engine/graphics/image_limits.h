#pragma once
// The largest picture the engine accepts from a file. Every header size is outside input:
// a side above kMaxImageSide or an area above kMaxImagePixels is refused before any
// allocation, so a hostile header cannot ask for gigabytes.
#include <cstddef>
#include <cstdint>

constexpr int kMaxImageSide = 16384;
// A picture file larger than this is not read at all (a 32-Mpixel BMP with alpha is ~140 MB).
constexpr size_t kMaxImageFileBytes = size_t{256} << 20;
constexpr int64_t kMaxImagePixels = int64_t{1} << 25;  // 32 Mpixels, e.g. 8192 × 4096

constexpr bool ImageSizeAcceptable(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}
