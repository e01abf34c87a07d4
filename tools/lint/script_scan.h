#pragma once
// The linter's view of a script file: its commands (name and trimmed arguments) and its labels,
// each with the line it stands on. Texts stay Shift-JIS.
#include <string>
#include <string_view>
#include <vector>

struct LintCommand {
  int line = 0;
  std::string name;
  std::vector<std::string> args;
  // The argument, or empty when the command has fewer (as the interpreter sees it).
  const std::string& Arg(size_t i) const;
};

struct LintLabel {
  int line = 0;
  std::string name;
};

struct LintScript {
  std::vector<LintCommand> commands;
  std::vector<LintLabel> labels;
  // Where a command, label or block comment is left open (no closing ">", "]" or "*/").
  std::vector<int> unterminatedLines;
};

// Cuts the script with the interpreter's own tokenizer (CScriptParser): its commands as the
// interpreter would execute them and its label table.
LintScript ScanScript(std::string_view text);
