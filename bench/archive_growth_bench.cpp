// How the cost of an archive grows with its entries: opening an archive of 1000, 10000 and
// 100000 entries (reading and indexing its directory), and looking up 1000 of its names. The
// directory is read once (linear); a lookup should grow as log n. Anchor: a std::map of the same
// names, the ordered lookup a log n promise is measured against.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/archive/arc_reader.h"
#include "engine/archive/archive_keys.h"
#include "tools/fixtures/arc_writer.h"

namespace {

constexpr int kLookups = 1000;

std::string Name(int i) { return "e" + std::to_string(i * 7919 % 1000003) + ".bmp"; }

// The archive of n one-byte entries, written once to a temporary file.
const std::string& Archive(int n) {
  static std::map<int, std::string> paths;
  std::string& path = paths[n];
  if (path.empty()) {
    std::vector<CArcWriteEntry> entries;
    for (int i = 0; i < n; ++i) entries.push_back({Name(i), "x"});
    const std::string bytes = BuildArchive(entries, false, CArchiveKeySettings{}.dataKey);
    path = "/tmp/kagero-growth-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".arc";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  return path;
}

void BM_ArchiveOpen(benchmark::State& state) {
  const std::string& path = Archive(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CArcReader reader;
    reader.SetKey(CArchiveKeySettings{}.dataKey);
    if (!reader.OpenFile(path)) state.SkipWithError("cannot open the archive");
    benchmark::DoNotOptimize(reader.count());
  }
}
BENCHMARK(BM_ArchiveOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ArchiveLookup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CArcReader reader;
  reader.SetKey(CArchiveKeySettings{}.dataKey);
  if (!reader.OpenFile(Archive(n))) {
    state.SkipWithError("cannot open the archive");
    return;
  }
  std::vector<std::string> names;
  for (int i = 0; i < kLookups; ++i) names.push_back(Name(i * (n / kLookups)));
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(reader.Find(name));
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_ArchiveLookup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_AnchorMapLookup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::map<std::string, int> map;
  for (int i = 0; i < n; ++i) map.emplace(Name(i), i);
  std::vector<std::string> names;
  for (int i = 0; i < kLookups; ++i) names.push_back(Name(i * (n / kLookups)));
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(map.find(name));
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_AnchorMapLookup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int n : {1000, 10000, 100000}) std::remove(Archive(n).c_str());
  return 0;
}
