// LZSS decoding (every picture and sound passes through it) against zlib's inflate on the same
// data, and the archive tool's encoder against deflate level 6 (gzip -6). Ends with the ratios.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/archive/arc_reader.h"
#include "engine/archive/archive_keys.h"
#include "engine/archive/lzss.h"

namespace {

// An 800x600 24-bit picture: gradients, flat panels, a noisy patch, thin lines.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> img(800 * 600 * 3);
  // The fixed seed gives the same picture on each run, so rates and ratios from different runs can
  // be compared.
  std::mt19937 rng(1);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // Rows are packed without padding, three bytes a pixel: x = 2, y = 1 starts at byte (800 +
      // 2) * 3 = 2406.
      uint8_t* p = &img[(y * 800 + x) * 3];
      if (x > 500 && y > 350) {
        p[0] = p[1] = p[2] = 200;
      } else if (x < 120 && y < 120) {
        p[0] = rng(), p[1] = rng(), p[2] = rng();
      } else {
        // The random 0 to 2 roughens the gradient so that neighbouring pixels don't simply repeat:
        // x = 40 gives 10, 11 or 12. None of the three channels wraps, as their largest values are
        // 201, 199 and 233.
        p[0] = static_cast<uint8_t>(x / 4 + (rng() % 3));
        p[1] = static_cast<uint8_t>(y / 3);
        p[2] = static_cast<uint8_t>((x + y) / 6);
      }
      // Done after the branches, so the black lines also cut through the panel and the noisy
      // patch: rows 0, 50, 100 and so on to 550.
      if (y % 50 == 0) p[0] = p[1] = p[2] = 0;
    }
  return img;
}

// Script-like Shift-JIS text: a vocabulary of phrases and commands, CR LF lines.
std::vector<uint8_t> Script() {
  const char* words[] = {"\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD",
                         "<KW>",
                         "<BG bg01.bmp>",
                         "\x8C\xA9\x96\x7B\xE6\x9D",
                         "\x81\x41",
                         "\x81\x42\r\n",
                         "<SE se_door.ogg 1>",
                         "\x89\x93\x8C\x69\x82\xCC\x95\xC5",
                         "name",
                         "\x81\x75",
                         "\x81\x76"};
  std::mt19937 rng(2);
  // Whole words are appended until the size reaches 1,000,000, so the text can end a few bytes
  // past that (at most 17, the longest word having 18) but never in the middle of a word.
  std::string s;
  while (s.size() < 1'000'000) s += words[rng() % (sizeof words / sizeof *words)];
  return std::vector<uint8_t>(s.begin(), s.end());
}

// The sample game's pictures (every entry of its gra.arc, one after another), when the sample
// has been built (`make sample`; KAGERO_SAMPLE_GRA names another archive). Each entry is packed
// on its own, as the archive holds it; the decode benchmarks decode them one by one.
std::string g_samplePath;

// The two lists run in parallel: packed[i] is the encoded form of plain[i]. RunSample relies on
// this for the output size and for the final comparison.
struct Entries {
  std::vector<std::vector<uint8_t>> plain, packed;
};

// Built once, on the first call, and kept for the whole process. g_samplePath must therefore be
// set before any benchmark runs; a failed open is remembered too, as an empty list.
const Entries& SamplePictures() {
  static const Entries e = [] {
    Entries out;
    CArcReader reader;
    reader.SetKey(CArchiveKeySettings{}.dataKey);  // the key the game opens its picture archive with
    if (g_samplePath.empty() || reader.OpenFile(g_samplePath) == 0) return out;
    for (const CArcReader::Record* r : reader.Entries()) {
      std::vector<uint8_t> bytes(r->entry.unpacked);
      // An entry that is empty or can't be read is skipped before either list grows, which keeps
      // their indexes in step.
      if (bytes.empty() || reader.Read(r->entry.name, bytes.data(), bytes.size()) == 0) continue;
      // Encoded afresh with this program's encoder, so the ratio measures that encoder and not the
      // bytes stored in the archive. This must come before the next line, which moves the bytes
      // away.
      out.packed.push_back(lzss::Encode(bytes.data(), bytes.size()));
      out.plain.push_back(std::move(bytes));
    }
    return out;
  }();
  return e;
}

// Any value but 0 gives the script, 2 included, so the decode benchmarks have to branch off to
// RunSample before they call this.
const std::vector<uint8_t>& Data(int which) {
  static const std::vector<uint8_t> picture = Picture(), script = Script();
  return which == 0 ? picture : script;
}
const char* DataName(int which) { return which == 0 ? "picture" : which == 1 ? "script" : "sample pictures"; }

size_t Total(const std::vector<std::vector<uint8_t>>& v) {
  size_t n = 0;
  for (const auto& x : v) n += x.size();
  return n;
}

// Arg 2: the sample's pictures, entry by entry, through decode(packed, plain size, out).
template <typename Decode>
bool RunSample(benchmark::State& state, const std::vector<std::vector<uint8_t>>& packed, Decode decode) {
  // The lists in `packed` must have been made from these same entries in the same order, whichever
  // codec packed them.
  const Entries& e = SamplePictures();
  if (e.plain.empty()) {
    state.SkipWithError("no sample archive (make sample, or KAGERO_SAMPLE_GRA)");
    return false;
  }
  // One buffer of the largest entry's size serves all entries, so no allocation falls inside the
  // timed loop.
  size_t biggest = 0;
  for (const auto& p : e.plain) biggest = std::max(biggest, p.size());
  std::vector<uint8_t> out(biggest);
  bool same = true;
  for (auto _ : state) {
    for (size_t i = 0; i < packed.size(); ++i) {
      benchmark::DoNotOptimize(decode(packed[i], e.plain[i].size(), out.data()));
      benchmark::ClobberMemory();
    }
  }
  // Each entry overwrites the shared buffer, so the timed loop leaves nothing to check but the
  // last one. A second, untimed pass decodes each entry again and compares it at once.
  for (size_t i = 0; i < packed.size(); ++i) {
    decode(packed[i], e.plain[i].size(), out.data());
    same = same && std::equal(e.plain[i].begin(), e.plain[i].end(), out.begin());
  }
  if (!same) state.SkipWithError("decode mismatch");
  // The rate counts plain bytes, not packed ones, so codecs that pack the same data to different
  // sizes can still be compared.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Total(e.plain)));
  state.counters["ratio"] = double(Total(packed)) / double(Total(e.plain));
  state.SetLabel(DataName(2));
  return true;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in, int level) {
  // `size` goes in as the buffer's capacity, zlib's worst case for this input, and comes back as
  // the length written, to which the buffer is then cut.
  uLongf size = compressBound(in.size());
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, in.data(), in.size(), level);
  out.resize(size);
  return out;
}

// "ratio" is packed over plain, so smaller is better: 250 bytes from 1000 give 0.25.
void SetCommon(benchmark::State& state, size_t outBytes, size_t packed, size_t plain) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(outBytes));
  state.counters["ratio"] = double(packed) / double(plain);
  state.SetLabel(DataName(int(state.range(0))));
}

void BM_LzssDecode(benchmark::State& state) {
  if (state.range(0) == 2) {
    RunSample(state, SamplePictures().packed, [](const std::vector<uint8_t>& in, size_t size, uint8_t* out) {
      return lzss::Decode(in.data(), in.size(), out, size);
    });
    return;
  }
  const auto& plain = Data(int(state.range(0)));
  // Packed before the loop, so only decoding is timed.
  auto packed = lzss::Encode(plain.data(), plain.size());
  std::vector<uint8_t> out(plain.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(lzss::Decode(packed.data(), packed.size(), out.data(), out.size()));
    // Makes the compiler treat the decoded bytes as used, so it can't drop the writes to `out`.
    benchmark::ClobberMemory();
  }
  // Every iteration writes the same buffer from the same input, so checking it once after the loop
  // leaves the timing alone.
  if (out != plain) state.SkipWithError("decode mismatch");
  SetCommon(state, plain.size(), packed.size(), plain.size());
}

void BM_LzssDecodeByteRing(benchmark::State& state) {
  if (state.range(0) == 2) {
    RunSample(state, SamplePictures().packed, [](const std::vector<uint8_t>& in, size_t size, uint8_t* out) {
      return lzss::DecodeReference(in.data(), in.size(), out, size);
    });
    return;
  }
  const auto& plain = Data(int(state.range(0)));
  auto packed = lzss::Encode(plain.data(), plain.size());
  std::vector<uint8_t> out(plain.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(lzss::DecodeReference(packed.data(), packed.size(), out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  SetCommon(state, plain.size(), packed.size(), plain.size());
}

void BM_ZlibInflate(benchmark::State& state) {
  if (state.range(0) == 2) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the pictures are then deflated only once.
    static const std::vector<std::vector<uint8_t>> deflated = [] {
      std::vector<std::vector<uint8_t>> v;
      for (const auto& p : SamplePictures().plain) v.push_back(Deflate(p, 6));
      return v;
    }();
    RunSample(state, deflated, [](const std::vector<uint8_t>& in, size_t size, uint8_t* out) {
      uLongf n = size;
      return uncompress(out, &n, in.data(), in.size());
    });
    return;
  }
  const auto& plain = Data(int(state.range(0)));
  auto packed = Deflate(plain, 6);
  std::vector<uint8_t> out(plain.size());
  for (auto _ : state) {
    // uncompress takes the capacity in `size` and overwrites it with the length produced, so it is
    // set again for each call.
    uLongf size = out.size();
    benchmark::DoNotOptimize(uncompress(out.data(), &size, packed.data(), packed.size()));
    benchmark::ClobberMemory();
  }
  if (out != plain) state.SkipWithError("inflate mismatch");
  SetCommon(state, plain.size(), packed.size(), plain.size());
}

void BM_LzssEncode(benchmark::State& state) {
  const auto& plain = Data(int(state.range(0)));
  // Lives outside the loop because the encoded buffer dies with each iteration, while its size is
  // needed for the ratio.
  size_t packed = 0;
  for (auto _ : state) {
    auto out = lzss::Encode(plain.data(), plain.size());
    packed = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  SetCommon(state, plain.size(), packed, plain.size());
}

void BM_ZlibDeflate6(benchmark::State& state) {
  const auto& plain = Data(int(state.range(0)));
  size_t packed = 0;
  for (auto _ : state) {
    auto out = Deflate(plain, 6);
    packed = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  SetCommon(state, plain.size(), packed, plain.size());
}

BENCHMARK(BM_LzssDecode)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_LzssDecodeByteRing)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Arg(2);
// The encoders have no argument 2: Data(2) would hand them the script under the label of the
// sample pictures.
BENCHMARK(BM_LzssEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate6)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Keeps each run's rate and ratio so the summary can set ours against the anchors.
class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  // Records the figures by run name, such as "BM_LzssDecode/0", then passes the runs on for the
  // usual console table. A later run of the same name replaces the earlier one, and a missing
  // counter is stored as 0.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // With repetitions the median stands for the name (it comes after the single runs).
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      auto it = r.counters.find("bytes_per_second");
      double rate = it != r.counters.end() ? double(it->second) : 0;
      auto ratio = r.counters.find("ratio");
      m_rate[r.run_name.str()] = rate;
      m_ratio[r.run_name.str()] = ratio != r.counters.end() ? double(ratio->second) : 0;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Call after the benchmarks have run, as it reads only what ReportRuns has stored.
  void Summary() const {
    for (int d = 0; d < 3; ++d) {
      std::string arg = "/" + std::to_string(d);
      // A benchmark that was filtered out has no entry and reads as 0, where at() alone would
      // throw.
      auto rate = [&](const char* n) { return m_rate.count(n + arg) ? m_rate.at(n + arg) : 0.0; };
      auto ratio = [&](const char* n) { return m_ratio.count(n + arg) ? m_ratio.at(n + arg) : 0.0; };
      // This guards the divisions below and drops the line when inflate didn't run for this data.
      if (rate("BM_ZlibInflate") > 0)
        std::printf("%s: LZSS decode %.0f MB/s, inflate %.0f MB/s, ratio %.2fx (byte-ring decoder %.2fx)\n",
                    DataName(d), rate("BM_LzssDecode") / 1e6, rate("BM_ZlibInflate") / 1e6,
                    rate("BM_LzssDecode") / rate("BM_ZlibInflate"),
                    rate("BM_LzssDecodeByteRing") / rate("BM_ZlibInflate"));
      // For argument 2 this is never true, since no encoder is registered for it.
      if (rate("BM_ZlibDeflate6") > 0)
        std::printf("%s: LZSS encode %.1f MB/s, deflate-6 %.1f MB/s, speed ratio %.2fx; size %.3f vs %.3f of input\n",
                    DataName(d), rate("BM_LzssEncode") / 1e6, rate("BM_ZlibDeflate6") / 1e6,
                    rate("BM_LzssEncode") / rate("BM_ZlibDeflate6"), ratio("BM_LzssEncode"), ratio("BM_ZlibDeflate6"));
    }
  }

 private:
  std::map<std::string, double> m_rate, m_ratio;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* gra = std::getenv("KAGERO_SAMPLE_GRA");
  // Without a slash in argv[0], find_last_of gives npos, npos + 1 wraps to 0 and `dir` is empty,
  // so the default path starts from the current folder. With "build/bench/x" it becomes
  // "build/bench/../sample-game/gra.arc".
  const std::string self = argv[0], dir = self.substr(0, self.find_last_of('/') + 1);
  g_samplePath = gra ? gra : dir + "../sample-game/gra.arc";
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  return 0;
}
