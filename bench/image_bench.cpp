// Decoding an 800 × 600 picture: our BMP reader (24-bit, 24-bit with the alpha plane, 32-bit)
// against a plain memcpy of the same bytes, and our PNG reader (RGB and RGBA, libpng row by row
// into the 24-bit image and alpha map) against libpng's own simplified reader
// (png_image_finish_read to BGRA). Compare the times of each pair (same argument).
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

// Arg 0: 24-bit; 1: 24-bit with the alpha plane; 2: 32-bit (alpha in the fourth bytes).
const std::string& Bmp(int kind) {
  static const std::string bytes[3] = {imagefiles::MakeBmp({kWidth, kHeight, 24, 0, true, 0, Scene}),
                                       imagefiles::MakeBmp({kWidth, kHeight, 24, 1, true, 0, Scene}),
                                       imagefiles::MakeBmp({kWidth, kHeight, 32, 0, true, 0, Scene})};
  return bytes[kind];
}
const char* BmpName(int kind) { return kind == 0 ? "24-bit" : kind == 1 ? "24-bit+alpha plane" : "32-bit"; }

// Arg 0: RGB, 8-bit; 1: RGBA, 8-bit (how characters ship).
const std::string& Png(int kind) {
  static const std::string bytes[2] = {imagefiles::MakePng({kWidth, kHeight, 2, 8, false, false, Scene}),
                                       imagefiles::MakePng({kWidth, kHeight, 6, 8, false, false, Scene})};
  return bytes[kind];
}

void BM_BmpDecode(benchmark::State& state) {
  const std::string& bytes = Bmp(int(state.range(0)));
  for (auto _ : state) {
    CDIB image;
    int r = image.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(image.pixelData());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.SetLabel(BmpName(int(state.range(0))));
}
BENCHMARK(BM_BmpDecode)->DenseRange(0, 2);

void BM_BmpAnchorMemcpy(benchmark::State& state) {
  const std::string& bytes = Bmp(int(state.range(0)));
  std::vector<uint8_t> out(bytes.size());
  for (auto _ : state) {
    std::memcpy(out.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.SetLabel(BmpName(int(state.range(0))));
}
BENCHMARK(BM_BmpAnchorMemcpy)->DenseRange(0, 2);

void BM_PngDecode(benchmark::State& state) {
  const std::string& bytes = Png(int(state.range(0)));
  for (auto _ : state) {
    CDIB image;
    int r = image.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(image.pixelData());
  }
  state.counters["px/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PngDecode)->Arg(0)->Arg(1);

void BM_PngAnchorLibpngSimplified(benchmark::State& state) {
  const std::string& bytes = Png(int(state.range(0)));
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["px/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PngAnchorLibpngSimplified)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
