#pragma once
// Where a script goes on after an author changed it: not at a byte position, which an edit
// moves, but counted from the nearest label before it — the same label, the same number of
// click waits after it.
#include <string>
#include <string_view>

#include "game/script/script_file.h"
#include "game/script/script_parser.h"

struct ResumePoint {
  std::string label;  // empty: the file's start, no label standing before the place
  int waits = 0;      // click waits from the label to the place
};

// The place position stands at in file: the last label at or before it and the click waits
// that end between that label and position.
ResumePoint ResumePointOf(const ScriptFile& file, int position, const CScriptParser& parser);

struct ResumePosition {
  int position = 0;
  bool found = false;  // false: the label or the page is gone, and position is the label's (or 0)
};
// Where the point stands in file: just after its waits-th click wait after the label (the label
// itself for 0). When the label has fewer waits before the next label, the page no longer
// exists and the result is the label; when the label is gone, the file's start.
ResumePosition FindResumePosition(const ScriptFile& file, const ResumePoint& point, const CScriptParser& parser);

// Whether a command of that name (without regard to case) stands between from and to.
bool HasCommandBetween(const ScriptFile& file, int from, int to, std::string_view name, const CScriptParser& parser);
