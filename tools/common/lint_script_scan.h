#pragma once
// The linter's view of a script file: its commands (name and trimmed arguments) and its labels,
// each with the line it stands on. Texts stay Shift-JIS.
#include <string>
#include <string_view>
#include <vector>

struct LintCommand {
  int line = 0;
  size_t bytes = 0;  // the whole segment, "<" and ">" included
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
  // Commands or labels left open at the end of the text (no closing ">" or "]").
  std::vector<int> unterminatedLines;
};

// Cuts the script the way the interpreter does: comments removed, "[...]" outside commands are
// labels, "<...>" (a ">" inside parentheses does not end it) are commands.
LintScript ScanScript(std::string_view text);
