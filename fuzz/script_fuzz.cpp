// The script tokenizer, the numbers, the CSV helpers, the state files' readers and a bounded
// headless run of the interpreter, on arbitrary bytes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/script/script_interpreter.h"
#include "game/script/script_parser.h"
#include "game/script/script_state.h"
#include "game/script/state/option_file.h"
#include "game/script/state/read_text_record.h"
#include "game/script/state/variable_table.h"

// One CScriptState serves all stages in turn, so the interpreter is handed variables, flags and
// records that the raw readers have already worked on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CScriptState state;
  CScriptParser& parser = state.parser;
  int reports = 0;
  parser.SetReporter([&](std::string_view, int) { ++reports; });

  std::string seg, arg, name;
  // The step's low bit alternates NextSegment's last argument, so both settings are tried within
  // one input.
  for (int pos = 0, steps = 0; pos < static_cast<int>(text.size()) && steps < 100000; ++steps) {
    int next = parser.NextSegment(text, pos, seg, steps & 1);
    // Standing still matters only before the end: at position 5 of 20, a result of 5 traps, while
    // 20 simply ends the loop.
    if (next <= pos && next < static_cast<int>(text.size())) __builtin_trap();  // no progress: a hang
    if (seg.size() > CScriptParser::kMaxTextRun) __builtin_trap();
    pos = next;
    if (!CScriptParser::IsTextSegment(seg)) {
      if (seg.size() > CScriptParser::kMaxCommand) __builtin_trap();
      parser.CommandName(seg, name);
      int n = parser.ArgumentCount(seg);
      std::array<std::string, CScriptParser::kMaxArguments> all;
      std::string name2;
      const int split = parser.SplitCommand(seg, name2, all);
      // ArgumentCount may exceed what the array holds, so SplitCommand is expected to stop at
      // kMaxArguments.
      if (name2 != name || split != std::min(n, CScriptParser::kMaxArguments)) __builtin_trap();
      for (int i = 0; i < split; ++i) {
        parser.GetArgument(seg, i, arg);
        if (arg != all[static_cast<size_t>(i)]) __builtin_trap();  // the two forms must agree
      }
    }
  }
  ScriptFile file;
  file.text = text;
  parser.BuildLabels(file);
  CScriptParser::FindLabel(file, text.substr(0, 70));
  CScriptParser::TrimSpaces(text);

  CVariableTable& vars = state.variables;
  vars.LoadFromText(text);
  // Evaluated after LoadFromText, so the expression can meet variables defined by the same bytes.
  CScriptParser::EvalNumber(text.substr(0, 40), &vars);
  std::string line;
  for (int pos = 0; pos < static_cast<int>(text.size());) {
    int next = CScriptParser::ReadLine(text, pos, line);
    // Stricter than the segment check: the loop is entered only with bytes left, so even the last
    // line must move pos on.
    if (next <= pos) __builtin_trap();
    pos = next;
    CScriptParser::GetFieldInt(line, 2);
  }

  COptionBlock& options = state.options;
  CPictureSeenFlags& seen = state.seen;
  option_file::Decode(text, vars, options, seen);
  CReadTextRecord& record = state.record;
  // Build lays the record out from two scripts before Decode applies arbitrary bytes to it.
  record.Build(parser, {{"main.txt", text}, {"b.txt", "<KW>x<SltAdd a>y"}});
  record.Decode(text);

  // The interpreter on the bytes as main.txt, for a bounded number of frames.
  CVirtualClock clock;
  CScriptServices s = ScriptServices(state, clock);
  // Either spelling returns the input, so a script can jump to itself; any other file name fails
  // to load.
  s.readScript = [&](std::string_view n, std::string& out) {
    if (n == "main.txt" || n == "MAIN.TXT") {
      out = text;
      return true;
    }
    return false;
  };
  CScriptInterpreter interp(s, {});
  // With at most 50 frames, this holds a script that loops on itself to 50 * 2000 = 100000
  // segments.
  interp.maxSegmentsPerFrame = 2000;
  interp.Start("main.txt");
  for (int frame = 0; frame < 50 && !interp.ended(); ++frame) {
    // Input is given again before every Update, and the clock moves 1000 a frame, so neither click
    // waits nor timed waits use up the whole run.
    interp.SetInput(CScriptInterpreter::kInputAdvance);
    interp.Update();
    clock.Advance(1000);
  }
  return 0;
}
