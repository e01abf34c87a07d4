/*
 * Turns a byte position into a label plus a count of click waits, and finds that place again in a
 * text that may have changed. Both directions count with the same segment walk, so a number taken
 * in one text can be looked up in another. A separate scan tells whether a named command lies in a
 * stretch of the file.
 */
#include "game/script/script_resume.h"

#include <algorithm>
#include <climits>

#include "game/script/state/read_text_record.h"
#include "platform/sjis_fold.h"

namespace {

// The click waits that end after from and at or before until, and the end of the waits-th one.
struct WaitWalk {
  int count = 0;
  int end = -1;  // where the wanted wait ends, -1 when it was not reached
};
// Stops at a segment that ends past until, or when the parser makes no progress, which would
// otherwise loop for ever.
WaitWalk WalkWaits(const ScriptFile& file, int from, int until, int wanted, const CScriptParser& parser) {
  WaitWalk walk;
  std::string segment;
  for (int pos = from; pos < file.length();) {
    const int next = parser.NextSegment(file.text, pos, segment, 1);
    if (next <= pos || next > until) break;
    pos = next;
    if (!CScriptParser::IsTextSegment(segment) && CReadTextRecord::IsWaitSegment(segment)) {
      ++walk.count;
      if (walk.count == wanted) {
        walk.end = pos;
        break;
      }
    }
  }
  return walk;
}

// The first label standing after position, or the file's length.
int NextLabelAfter(const ScriptFile& file, int position) {
  int next = file.length();
  for (const LabelEntry& l : file.labels)
    if (l.position > position && l.position < next) next = l.position;
  return next;
}

}  // namespace

ResumePoint ResumePointOf(const ScriptFile& file, int position, const CScriptParser& parser) {
  ResumePoint point;
  int from = 0;
  for (const LabelEntry& l : file.labels) {
    // Labels need not be sorted: with labels at 300 and 100 and position 350, the one at 300
    // stays. At equal positions the later entry wins.
    if (l.position <= position && l.position >= from) {
      from = l.position;
      point.label = l.name;
    }
  }
  point.waits = WalkWaits(file, from, position, INT_MAX, parser).count;
  return point;
}

ResumePosition FindResumePosition(const ScriptFile& file, const ResumePoint& point, const CScriptParser& parser) {
  ResumePosition at;
  int from = 0;
  if (!point.label.empty()) {
    from = CScriptParser::FindLabel(file, point.label);
    if (from < 0) return at;
  }
  at.position = from;
  if (point.waits == 0) {
    at.found = true;
    return at;
  }
  // The next label bounds the search: asked for wait 3 where only 2 precede it, the walk gives -1
  // and the label's position stays, with found false.
  const WaitWalk walk = WalkWaits(file, from, NextLabelAfter(file, from), point.waits, parser);
  if (walk.end >= 0) at = {walk.end, true};
  return at;
}

bool HasCommandBetween(const ScriptFile& file, int from, int to, std::string_view name, const CScriptParser& parser) {
  std::string segment, command;
  for (int pos = from; pos < std::min(to, file.length());) {
    const int next = parser.NextSegment(file.text, pos, segment, 1);
    if (next <= pos || next > to) break;
    pos = next;
    if (CScriptParser::IsTextSegment(segment)) continue;
    parser.CommandName(segment, command);
    if (sjis::EqualsNoCase(command, name)) return true;
  }
  return false;
}
