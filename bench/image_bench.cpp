// Decoding an 800 × 600 picture: our BMP reader against a plain memcpy of the same bytes, and
// our PNG reader (libpng row by row into the 24-bit image and alpha map) against libpng's own
// simplified reader (png_image_finish_read to BGRA). Compare the times of each pair.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/dib.h"
#include "tools/fixtures/image_files.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// Smooth gradients with a little texture, like a background picture.
uint32_t Scene(int x, int y) {
  const uint32_t n = static_cast<uint32_t>(x * 2654435761u ^ y * 40503u) >> 28;
  return 0xFF000000u | ((x / 4 + n) & 0xFF) << 16 | ((y / 3 + n) & 0xFF) << 8 | (((x + y) / 6) & 0xFF);
}

const std::string& Bmp() {
  static const std::string bytes = imagefiles::MakeBmp({kWidth, kHeight, 24, 0, true, 0, Scene});
  return bytes;
}
const std::string& Png() {
  static const std::string bytes = imagefiles::MakePng({kWidth, kHeight, 2, 8, false, false, Scene});
  return bytes;
}

void BM_BmpDecode(benchmark::State& state) {
  const std::string& bytes = Bmp();
  for (auto _ : state) {
    CDIB image;
    int r = image.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(image.pixelData());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BmpDecode);

void BM_BmpAnchorMemcpy(benchmark::State& state) {
  const std::string& bytes = Bmp();
  std::vector<uint8_t> out(bytes.size());
  for (auto _ : state) {
    std::memcpy(out.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BmpAnchorMemcpy);

void BM_PngDecode(benchmark::State& state) {
  const std::string& bytes = Png();
  for (auto _ : state) {
    CDIB image;
    int r = image.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(image.pixelData());
  }
  state.counters["px/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight,
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PngDecode);

void BM_PngAnchorLibpngSimplified(benchmark::State& state) {
  const std::string& bytes = Png();
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["px/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight,
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PngAnchorLibpngSimplified);

}  // namespace

BENCHMARK_MAIN();
