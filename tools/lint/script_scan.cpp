/*
 * Turns the text of a script into commands and labels that know their lines. ScanScript indexes
 * the line breaks first, lets CScriptParser collect the labels, then walks the segments and keeps
 * those that are not plain text. The parser works in byte positions, which CLineIndex turns into
 * lines.
 */
#include "tools/lint/script_scan.h"

#include <algorithm>
#include <array>

#include "game/script/script_file.h"
#include "game/script/script_parser.h"

namespace {

// Arg returns a reference, so the empty result needs an object that outlives the call.
const std::string kEmpty;

// Line numbers of byte positions, for positions asked in any order.
class CLineIndex {
 public:
  explicit CLineIndex(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') m_breaks.push_back(static_cast<int>(i));
  }
  int LineOf(int position) const {
    return 1 + static_cast<int>(std::lower_bound(m_breaks.begin(), m_breaks.end(), position) - m_breaks.begin());
  }

 private:
  std::vector<int> m_breaks;
};

}  // namespace

const std::string& LintCommand::Arg(size_t i) const { return i < args.size() ? args[i] : kEmpty; }

LintScript ScanScript(std::string_view text) {
  LintScript out;
  const CLineIndex lines(text);
  CScriptParser parser;  // no reporter: the script checks report over-long items

  ScriptFile file;
  file.text = std::string(text);
  parser.BuildLabels(file);
  for (const LabelEntry& l : file.labels) out.labels.push_back({lines.LineOf(l.position - 1), l.name});

  std::string segment, name;
  std::array<std::string, CScriptParser::kMaxArguments> args;
  for (int pos = 0, at = 0; pos < static_cast<int>(text.size());) {
    pos = parser.NextSegment(text, pos, segment, 1, &at);
    if (segment.empty() || CScriptParser::IsTextSegment(segment)) continue;
    const int n = parser.SplitCommand(segment, name, args, at);
    LintCommand cmd;
    cmd.line = lines.LineOf(at);
    cmd.name = name;
    cmd.args.assign(args.begin(), args.begin() + std::max(0, n));
    out.commands.push_back(std::move(cmd));
  }
  if (int u = CScriptParser::FindUnterminated(text, 0); u >= 0) out.unterminatedLines.push_back(lines.LineOf(u));
  return out;
}
