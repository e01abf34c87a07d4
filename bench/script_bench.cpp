// Tokenizing and running a 1 MB script of text runs and commands, beside the anchor: a plain
// memchr scan of the same text for "<". Report the ratio of the two times.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "game/script/script_interpreter.h"
#include "game/script/script_parser.h"
#include "game/script/script_state.h"
#include "game/script/state/variable_table.h"

namespace {

const std::string& Script() {
  static const std::string text = [] {
    std::string t;
    int i = 0;
    while (t.size() < (1u << 20)) {
      t += "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd text of a line // note\r\n";
      t += "<Mov a," + std::to_string(i % 50) + ">\r\n<Add a,b>\r\n<ImageLoad 0,bg" + std::to_string(i) + ".png,0,0>\r\n";
      t += "<If skip" + std::to_string(i % 7) + ",(a>3),|,b=1>\r\n";
      ++i;
    }
    return t;
  }();
  return text;
}

// Counts the commands of the script once.
int64_t Commands() {
  CScriptParser p;
  std::string seg;
  int64_t n = 0;
  const std::string& t = Script();
  for (int pos = 0; pos < static_cast<int>(t.size());) {
    pos = p.NextSegment(t, pos, seg, 1);
    if (!seg.empty() && seg[0] == '<') ++n;
  }
  return n;
}

void BM_MemchrScan(benchmark::State& state) {
  const std::string& t = Script();
  for (auto _ : state) {
    size_t count = 0;
    const char* p = t.data();
    const char* end = p + t.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)))) != nullptr) {
      ++count;
      ++p;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

void BM_Tokenize(benchmark::State& state) {
  CScriptParser p;
  const std::string& t = Script();
  std::string seg, name;
  std::array<std::string, CScriptParser::kMaxArguments> args;
  for (auto _ : state) {
    for (int pos = 0; pos < static_cast<int>(t.size());) {
      pos = p.NextSegment(t, pos, seg, 1);
      if (!seg.empty() && seg[0] == '<') benchmark::DoNotOptimize(p.SplitCommand(seg, name, args));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
  state.counters["commands/s"] = benchmark::Counter(static_cast<double>(Commands() * state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_Run(benchmark::State& state) {
  CScriptState script;
  script.variables.LoadFromText("h\r\nINT,a,0,0,100\r\nINT,b,0,0,100\r\n");
  CVirtualClock clock;
  CScriptServices s = ScriptServices(script, clock);
  s.record = nullptr;  // the interpreter alone is measured, with no read-text bookkeeping
  s.readScript = [](std::string_view, std::string& out) { out = Script(); return true; };
  CScriptInterpreter interp(s, {});
  interp.maxSegmentsPerFrame = 1 << 30;
  for (auto _ : state) {
    interp.Start("main.txt");
    interp.RunScript();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Script().size()));
  state.counters["commands/s"] = benchmark::Counter(static_cast<double>(Commands() * state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MemchrScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Run)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
