#pragma once
// The script linter's checks: what an author should hear about before a player meets it. Uses
// the engine's own tokenizer and command table.
#include <map>
#include <string>
#include <vector>

struct CLintMessage {
  std::string file;
  int line = 0;
  std::string text;
  // The interpreter could not take the script as it is meant: a command, label or comment left
  // open, a command it does not know, a command with a wrong number of arguments. (Other messages
  // name what the script refers to: labels, files, variables, limits.)
  bool syntax = false;
};

// files: script name -> Shift-JIS text; variableCsv: the table's text (empty: no variable checks).
std::vector<CLintMessage> LintScripts(const std::map<std::string, std::string>& files, const std::string& variableCsv);
