// Loading a scene's pictures end to end from the sample game's picture archive: for a
// background and three characters, the archive read, the LZSS decode and the picture decode
// (CDIB::Read through the archive, as the game loads them). Anchor: reading the same stored
// bytes from the archive file. Needs `make sample` (KAGERO_SAMPLE_GRA names another archive).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive/arc_reader.h"
#include "engine/archive/archive_keys.h"
#include "engine/graphics/dib.h"

namespace {

std::string g_archive;
const char* const kPictures[] = {"bg_eki.bmp", "ch_hiyori_ura.bmp", "ch_sen.bmp", "ch_hiyori.png"};

bool Open(CArcReader& reader) {
  reader.SetKey(CArchiveKeySettings{}.dataKey);
  return reader.OpenFile(g_archive) != 0;
}

void BM_LoadScenePictures(benchmark::State& state) {
  CArcReader reader;
  if (!Open(reader)) {
    state.SkipWithError("no sample archive (make sample, or KAGERO_SAMPLE_GRA)");
    return;
  }
  int64_t bytes = 0;
  for (const char* name : kPictures) bytes += reader.Find(name) ? reader.Find(name)->unpacked : 0;
  for (auto _ : state) {
    for (const char* name : kPictures) {
      CDIB image;
      if (image.Read(name, &reader) != 0) state.SkipWithError(name);
      benchmark::DoNotOptimize(image.pixelData());
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_LoadScenePictures)->Unit(benchmark::kMillisecond);

void BM_AnchorReadStoredBytes(benchmark::State& state) {
  CArcReader reader;
  if (!Open(reader)) {
    state.SkipWithError("no sample archive (make sample, or KAGERO_SAMPLE_GRA)");
    return;
  }
  int64_t bytes = 0;
  for (const char* name : kPictures) bytes += reader.Find(name) ? reader.Find(name)->unpacked : 0;
  for (auto _ : state) {
    for (const char* name : kPictures) {
      const arc::CArcEntry* e = reader.Find(name);
      std::FILE* f = std::fopen(g_archive.c_str(), "rb");
      std::unique_ptr<uint8_t[]> buffer(new uint8_t[e->stored]);
      std::fseek(f, static_cast<long>(e->offset), SEEK_SET);
      benchmark::DoNotOptimize(std::fread(buffer.get(), 1, e->stored, f));
      std::fclose(f);
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);  // the unpacked bytes, for the same rate basis
}
BENCHMARK(BM_AnchorReadStoredBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* gra = std::getenv("KAGERO_SAMPLE_GRA");
  const std::string self = argv[0], dir = self.substr(0, self.find_last_of('/') + 1);
  g_archive = gra ? gra : dir + "../sample-game/gra.arc";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
