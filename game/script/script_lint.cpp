/*
 * Checks a set of scripts against one another and returns what it finds as messages with a file
 * and a line. LintScripts first parses the files into a map, then walks each one segment by
 * segment. Each command is looked up in the interpreter's table, its argument count is held
 * against FindRange, and the jump targets and variable names among its arguments are looked up in
 * the parsed files and the variable table. Both passes append to one list, so over-long labels
 * come first and the other messages follow file by file.
 */
#include "game/script/script_lint.h"

#include <algorithm>

#include "game/script/choices/choice_commands.h"
#include "game/script/effects/effect_commands.h"
#include "game/script/script_interpreter.h"
#include "game/script/script_parser.h"
#include "game/script/state/variable_table.h"
#include "platform/sjis_fold.h"

namespace {

// Both ends are inclusive: Image with {4, 5} accepts 4 or 5 arguments, and equal ends mean one
// exact count.
struct ArgRange {
  const char* name;
  int min, max;
};
// Argument counts of the commands whose forms are fixed; the others are not checked.
// clang-format off
const ArgRange kRanges[] = {
    {"Jump", 1, 2},         {"JumpR", 1, 2},          {"Return", 0, 0},         {"JumpClear", 0, 0},
    {"If", 2, 50},          {"Mov", 2, 2},            {"Add", 2, 2},            {"Sub", 2, 2},
    {"Mul", 2, 2},          {"Div", 2, 2},            {"Mod", 2, 2},            {"Inc", 1, 1},
    {"Dec", 1, 1},          {"Rnd", 3, 3},            {"SceneSet", 1, 1},       {"TitleReturn", 0, 0},
    {"SystemIcon", 1, 1},   {"SaveRun", 0, 0},        {"KW", 0, 0},             {"TW", 1, 1},
    {"ImageCreate", 1, 1},  {"BgInit", 0, 0},         {"ChrInit", 0, 0},        {"Image", 4, 5},
    {"ImageLoad", 4, 5},    {"ImageLoadInit", 4, 5},  {"ImagePos", 3, 4},       {"ImageVisible", 2, 2},
    {"SoundLoad", 2, 2},    {"SoundPlay", 2, 4},      {"SoundInit", 1, 1},      {"SoundRun", 2, 4},
    {"SoundLoop", 2, 2},    {"SoundDir", 2, 2},       {"SoundMute", 2, 2},      {"SoundVolume", 2, 3},
    {"SoundLoopPos", 2, 2}, {"SoundFade", 3, 3},      {"WinPos", 2, 2},         {"WinMsgHome", 2, 2},
    {"WinCurrent", 1, 1},   {"ImageMovieLoad", 1, 3}, {"ImageMovieStop", 0, 0}, {"ImageMoviePause", 1, 1},
};
// clang-format on

// The fixed counts of the commands above and those the choice and effect families give.
const ArgRange* FindRange(std::string_view name) {
  // Built on the first call and left unchanged after it, so the pointers handed out stay valid.
  // The kRanges entries stand first and win if a family gives the same name again.
  static const std::vector<ArgRange> all = [] {
    std::vector<ArgRange> v(std::begin(kRanges), std::end(kRanges));
    for (const auto& c : CChoiceCommands::kArgumentCounts) v.push_back({c.name, c.min, c.max});
    for (const auto& c : CEffectCommands::kArgumentCounts) v.push_back({c.name, c.min, c.max});
    return v;
  }();
  // The comparison is exact in case, so the caller has to pass the command table's own spelling.
  for (const ArgRange& r : all)
    if (name == r.name) return &r;
  return nullptr;
}

// Accepts an optional sign and then one digit; what follows is not looked at. "-5" and "12abc"
// count as numbers, "-" and "" do not. The cast matters because isdigit is undefined for negative
// char values, which Shift-JIS bytes can be.
bool IsNumberText(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
}

int LineOf(const std::string& text, int pos) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::min<size_t>(pos, text.size()), '\n'));
}

}  // namespace

std::vector<CLintMessage> LintScripts(const std::map<std::string, std::string>& files, const std::string& variableCsv) {
  std::vector<CLintMessage> out;
  CScriptParser parser;
  CVariableTable vars;
  const bool checkVars = !variableCsv.empty();
  if (checkVars) vars.LoadFromText(variableCsv);
  std::map<std::string, ScriptFile> parsed;  // key: the folded name
  auto lower = [](std::string_view s) { return sjis::FoldCase(s); };
  // All files are parsed before the first jump is checked, because a jump may name a file that
  // comes later in the map.
  for (const auto& entry : files) {
    const std::string& name = entry.first;
    const std::string& text = entry.second;
    ScriptFile f;
    f.fileName = name;
    f.text = text;
    // The lambda holds references to this iteration's name and text, so the reporter must be
    // replaced before the parser works on another file.
    parser.SetReporter([&out, &name, &text](std::string_view what, int pos) {
      out.push_back({name, LineOf(text, pos), std::string(what) + " over its limit"});
    });
    parser.BuildLabels(f);
    parsed[lower(name)] = std::move(f);
  }
  for (const auto& entry : files) {
    const std::string& name = entry.first;
    const std::string& text = entry.second;
    const ScriptFile& self = parsed[lower(name)];
    auto report = [&](int pos, std::string msg, bool syntax = false) {
      out.push_back({name, LineOf(text, pos), std::move(msg), syntax});
    };
    parser.SetReporter([&](std::string_view what, int pos) { report(pos, std::string(what) + " over its limit"); });
    // FindUnterminated gives the first open item, so a file gets at most one message of this kind.
    if (int u = CScriptParser::FindUnterminated(text, 0); u >= 0)
      report(u, "unterminated command, label or comment", true);
    // An empty file name means the script being checked. File names are folded on both sides, so
    // letter case does not matter.
    auto checkTarget = [&](int pos, const std::string& file, const std::string& label) {
      const ScriptFile* target = &self;
      if (!file.empty()) {
        auto it = parsed.find(lower(file));
        if (it == parsed.end()) {
          report(pos, "jump to a file that does not exist: " + file);
          return;
        }
        target = &it->second;
      }
      if (CScriptParser::FindLabel(*target, label) < 0)
        report(pos, "jump to a label that does not exist: " + (file.empty() ? name : file) + ":" + label);
    };
    // For operands that may be a literal or a variable: numbers and empty arguments pass without a
    // lookup.
    auto checkVar = [&](int pos, const std::string& v) {
      if (checkVars && !v.empty() && !IsNumberText(v) && !vars.FindNumber(v) && !vars.FindString(v))
        report(pos, "not a variable of variable.csv: " + v);
    };
    std::string seg, cmdName;
    std::array<std::string, CScriptParser::kMaxArguments> args;
    // Each turn moves pos forward: a text run ends at the next "<", which lies after its start,
    // and a command ends past its ">". Messages use at, where the segment stands, because pos has
    // already moved beyond it.
    for (int pos = 0, at = 0; pos < static_cast<int>(text.size());) {
      pos = parser.NextSegment(text, pos, seg, 1, &at);
      // The interpreter stops when a segment reaches the end of the file, before running it.
      if (pos >= static_cast<int>(text.size()) && seg.find_first_not_of(" \t\r\n") != std::string::npos)
        report(
            at,
            "the file ends right after this, and the game never runs a file's last segment (end it with a line break)");
      if (seg.empty() || CScriptParser::IsTextSegment(seg)) continue;
      const int n = parser.SplitCommand(seg, cmdName, args, at);
      const int id = CScriptInterpreter::FindCommand(cmdName);
      if (id < 0) {
        report(at, "unknown command: " + cmdName, true);
        continue;
      }
      // Taken from the table so that the exact comparisons below, and the one in FindRange, do not
      // depend on how the script spelt the name.
      const std::string canonical = CScriptInterpreter::CommandTable()[static_cast<size_t>(id)].name;
      if (const ArgRange* r = FindRange(canonical); r && (n < r->min || n > r->max)) {
        report(at,
               canonical + ": " + std::to_string(n) + " arguments, expected " + std::to_string(r->min) +
                   (r->max != r->min ? " to " + std::to_string(r->max) : std::string()),
               true);
      }
      if (canonical == "Jump" || canonical == "JumpR") {
        // Given two arguments, the first is the file and the second the label; with one, or with
        // an empty second, the first is a label of this file.
        if (n >= 2 && !args[1].empty())
          checkTarget(at, args[0], args[1]);
        else if (n >= 1)
          checkTarget(at, "", args[0]);
      } else if (canonical == "If" && n >= 1) {
        // A first argument ending in .txt is a file name and the label follows it; otherwise it is
        // the label itself. The length is tested first because size() - 4 would wrap around on a
        // shorter string and make substr throw.
        const bool withFile =
            args[0].size() >= 4 && EqualsNoCase(std::string_view(args[0]).substr(args[0].size() - 4), ".txt");
        checkTarget(at, withFile ? args[0] : "", withFile ? args[1] : args[0]);
      } else if (canonical == "Mov" || canonical == "Add" || canonical == "Sub" || canonical == "Mul" ||
                 canonical == "Div" || canonical == "Mod" || canonical == "Inc" || canonical == "Dec" ||
                 canonical == "Rnd") {
        // The first operand is the destination and must be a variable, so a literal number is
        // reported here although checkVar would let it pass.
        if (n >= 1 && checkVars && !vars.FindNumber(args[0]) && !vars.FindString(args[0]))
          report(at, "not a variable of variable.csv: " + args[0]);
        if (canonical != "Mov" && canonical != "Add" && n >= 2) checkVar(at, args[1]);
      }
    }
  }
  return out;
}
