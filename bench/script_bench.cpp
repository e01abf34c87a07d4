// Tokenizing and running scripts. BM_Run runs a realistic script: pages of text with a speaker,
// variables, labels, loops of Inc / If / Jump to labels that exist, as a scene's script does,
// and reports the commands run per second. The text goes into the game's message windows
// (CWindowCommands over CMessageWindows: each page cleared, laid out into cells, the speaker's
// name plate rendered); BM_RunStandIn runs the same script against the interpreter's stand-in
// window, so the difference is the message layout's share. BM_Tokenize splits the same script
// into segments and commands.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "game/script/message/message_text.h"
#include "game/script/message/message_windows.h"
#include "game/script/message/window_commands.h"
#include "game/script/script_interpreter.h"
#include "game/script/script_parser.h"
#include "game/script/script_state.h"
#include "game/script/state/variable_table.h"
#include "game/text/text_renderer.h"

namespace {

constexpr int kBlocks = 500;  // about 60 KB, a long scene file; also 16 and 160 times as long (10 MB)
// Each block: a page (WinClear, a speaker's line, text), Mov, a loop that runs Inc / If / Jump
// until a >= 3 (three times round), then Add; every label exists and is unique.
constexpr int kCommandsPerBlock = 1 + 1 + 3 * 2 + 2 + 1;  // WinClear, Mov, 2 x (Inc If Jump), Inc If, Add

const std::string& Script(int blocks = kBlocks) {
  static std::map<int, std::string> texts;
  std::string& text = texts[blocks];
  if (text.empty()) {
    std::string& t = text;
    for (int i = 0; i < blocks; ++i) {
      const std::string n = std::to_string(i);
      t +=
          "<WinClear>\r\n\x81\x79\x96\xbc\x81\x7a\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x42\r\n";  // 【名】こんにちは。
      t += "\x8c\xa9\x96\x7b\x82\xcc\x95\xb6\x8e\x9a\x82\xc5\x82\xb7\x81\x42 // a note\r\n";
      t += "<Mov a,0>\r\n[again" + n + "]\r\n<Inc a>\r\n<If next" + n + ",(a>=3)>\r\n<Jump again" + n + ">\r\n";
      t += "[next" + n + "]\r\n<Add b,1>\r\n";
    }
  }
  return text;
}

// Counts the commands of the script once.
int64_t Commands(int blocks = kBlocks) {
  CScriptParser p;
  std::string seg;
  int64_t n = 0;
  const std::string& t = Script(blocks);
  for (int pos = 0; pos < static_cast<int>(t.size());) {
    pos = p.NextSegment(t, pos, seg, 1);
    if (!seg.empty() && seg[0] == '<') ++n;
  }
  return n;
}

void BM_Tokenize(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  CScriptParser p;
  const std::string& t = Script(blocks);
  std::string seg, name;
  std::array<std::string, CScriptParser::kMaxArguments> args;
  for (auto _ : state) {
    for (int pos = 0; pos < static_cast<int>(t.size());) {
      pos = p.NextSegment(t, pos, seg, 1);
      if (!seg.empty() && seg[0] == '<') benchmark::DoNotOptimize(p.SplitCommand(seg, name, args));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
  state.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(Commands(blocks) * state.iterations()), benchmark::Counter::kIsRate);
}

// The game's message windows without pictures on disk (no frame, plate or icon files: the
// windows lay the text out all the same).
struct NoPictures : IMessagePictures {
  PictureView Picture(std::string_view) override { return {}; }
};

struct MessageWindows {
  CTextRenderer renderer;
  NoPictures pictures;
  std::unique_ptr<CMessageText> text;
  std::unique_ptr<CMessageWindows> windows;
  std::unique_ptr<CWindowCommands> commands;
  MessageWindows() {
    renderer.Init();
    text = std::make_unique<CMessageText>(renderer, &pictures);
    windows = std::make_unique<CMessageWindows>(*text, pictures);
    windows->StartGame(kFormat8888, "", "");
    commands = std::make_unique<CWindowCommands>(*windows);
  }
};

void RunScript(benchmark::State& state, bool realWindows) {
  const int blocks = static_cast<int>(state.range(0));
  CScriptState script;
  script.variables.LoadFromText("h\r\nINT,a,0,0,100\r\nINT,b,0,0,100000\r\n");
  CVirtualClock clock;
  CScriptServices s = ScriptServices(script, clock);
  s.record = nullptr;  // the interpreter alone is measured, with no read-text bookkeeping
  s.readScript = [blocks](std::string_view, std::string& out) {
    out = Script(blocks);
    return true;
  };
  MessageWindows windows;
  CCommandFamilies families;
  if (realWindows) {
    families.window = windows.commands.get();
    families.message = windows.commands.get();
  }
  CScriptInterpreter interp(s, families);
  interp.maxSegmentsPerFrame = 1 << 30;
  for (auto _ : state) {
    script.variables.LoadFromText("h\r\nINT,a,0,0,100\r\nINT,b,0,0,100000\r\n");
    interp.Start("main.txt");
    interp.RunScript();
  }
  // Every block ran its loop and its Add: the script went where it should.
  if (script.variables.NumberValue("b") != blocks) state.SkipWithError("the script did not run every block");
  // The last page reached the window: its speaker and its two lines.
  if (realWindows && !windows.windows->HasCharacters()) state.SkipWithError("no text reached the message window");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Script(blocks).size()));
  state.counters["commands/s"] = benchmark::Counter(
      static_cast<double>(int64_t{kCommandsPerBlock} * blocks * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Run(benchmark::State& state) { RunScript(state, true); }
void BM_RunStandIn(benchmark::State& state) { RunScript(state, false); }

BENCHMARK(BM_Tokenize)->Arg(kBlocks)->Arg(16 * kBlocks)->Arg(160 * kBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Run)->Arg(kBlocks)->Arg(16 * kBlocks)->Arg(160 * kBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunStandIn)->Arg(kBlocks)->Arg(16 * kBlocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
