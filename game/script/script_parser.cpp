/*
 * Cuts script and CSV text by byte position and keeps no cursor: the caller passes back the
 * position the last call returned, and a result equal to the text's length ends a loop.
 * NextSegment yields a text run or a command, and a command goes on to SplitCommand or
 * GetArgument, which both start reading where CommandName stops. BuildLabels scans the same text
 * for labels and fills the index that FindLabel reads. The small helpers at the top do the
 * stepping for most of these scans, and the reporter is the parser's one piece of state.
 */
#include "game/script/script_parser.h"

#include <algorithm>

#include "game/script/state/variable_table.h"
#include "platform/saturating_atoi.h"
#include "platform/sjis.h"
#include "platform/sjis_fields.h"

namespace {

// True only when the second byte is there too, so a caller may read t[i + 1] and step by 2 without
// passing the end. The test matters because "[" and "]" are also valid second bytes in Shift-JIS.
bool Lead(std::string_view t, size_t i) { return sjis::IsLeadByte(t[i]) && i + 1 < t.size(); }

// Appends bytes [from, from + n) to out unless that would pass limit; a two-byte character
// that does not fit whole is not appended. Returns false when something was left out.
bool AppendBounded(std::string& out, std::string_view t, size_t from, size_t n, size_t limit) {
  // All n bytes go in or none do. With 258 bytes held and a limit of 259, one more byte fits but a
  // two-byte character does not.
  if (out.size() + n > limit) return false;
  out.append(t.substr(from, n));
  return true;
}

// At i a comment starts: returns the position just after it ("//" stops before the line end).
size_t SkipComment(std::string_view t, size_t i) {
  // Reads t[i + 1] unchecked, so it may be called only where CommentAt is true.
  if (t[i + 1] == '/') {
    size_t j = i + 2;
    while (j < t.size() && t[j] != '\r' && t[j] != '\n' && t[j] != '\0') j += Lead(t, j) ? 2 : 1;
    return j;
  }
  size_t j = i + 2;
  while (j < t.size()) {
    if (t[j] == '*' && j + 1 < t.size() && t[j + 1] == '/') return j + 2;
    j += Lead(t, j) ? 2 : 1;
  }
  // An unclosed block comment takes the rest of the text.
  return t.size();
}

bool CommentAt(std::string_view t, size_t i) {
  return t[i] == '/' && i + 1 < t.size() && (t[i + 1] == '/' || t[i + 1] == '*');
}

// Step 1 of the segment cut (and of the label scan): the first opener outside comments, or npos.
size_t FindOpener(std::string_view t, size_t start, char opener) {
  size_t i = start;
  while (i < t.size()) {
    char c = t[i];
    // A NUL byte ends the script here even when more bytes follow.
    if (c == '\0') return std::string_view::npos;
    if (Lead(t, i)) {
      i += 2;
      continue;
    }
    if (sjis::IsLeadByte(c)) return std::string_view::npos;  // lone lead byte at the very end
    // Tested before the opener, so a "<" or "[" inside a comment starts nothing.
    if (CommentAt(t, i)) {
      i = SkipComment(t, i);
      continue;
    }
    if (c == opener) return i;
    ++i;
  }
  return std::string_view::npos;
}

// From an opener at i, the position just after its closer outside parentheses, or npos.
size_t FindCloser(std::string_view t, size_t i, char closer) {
  // A flag and not a depth: the first ")" ends the shelter however many "(" came before. In "<If
  // (a>b),x>" the ">" after a is passed over and the last one closes the command. Comments get no
  // special treatment here, so a closer inside one counts.
  bool paren = false;
  for (size_t j = i + 1; j < t.size();) {
    char c = t[j];
    if (c == '\0') return std::string_view::npos;
    if (Lead(t, j)) {
      j += 2;
      continue;
    }
    if (c == '(')
      paren = true;
    else if (c == ')')
      paren = false;
    else if (c == closer && !paren)
      return j + 1;
    ++j;
  }
  return std::string_view::npos;
}

}  // namespace

// Letter case is ignored for ASCII only. A text shorter than the prefix does not match, and an
// empty prefix matches.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // A prefix that ends inside a two-byte character of text does not match.
  if (prefix.size() < text.size() && sjis::CutLength(text, prefix.size()) != prefix.size()) return false;
  return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

int CScriptParser::NextSegment(std::string_view text, int start, std::string& out, int keepLeadingBreaks,
                               int* segmentStart) const {
  out.clear();
  if (segmentStart) *segmentStart = start;
  const int length = static_cast<int>(text.size());
  if (start < 0) start = 0;
  if (start >= length) return length;
  // Both ends of the next command are found before any text is taken. Text with no complete
  // command after it is therefore not returned: out stays empty and the result is the length.
  size_t open = FindOpener(text, static_cast<size_t>(start), '<');
  if (open == std::string_view::npos) return length;
  size_t end = FindCloser(text, open, '>');
  if (end == std::string_view::npos) return length;  // unterminated: nothing further

  // The text run before the command.
  bool runCut = false;
  for (size_t i = static_cast<size_t>(start); i < open;) {
    char c = text[i];
    if (Lead(text, i)) {
      if (!AppendBounded(out, text, i, 2, kMaxTextRun)) runCut = true;
      i += 2;
    } else if (c == '[') {
      // A "]" inside a two-byte character is not a closer: search lead-byte aware.
      size_t j = i + 1;
      while (j < open && text[j] != ']') j += Lead(text, j) ? 2 : 1;
      // Labels are left out of the text run; one with no "]" before the command swallows the run
      // up to it.
      i = j < open ? j + 1 : open;
    } else if (CommentAt(text, i)) {
      // The bound keeps i from passing open, which is where the next call has to start.
      i = std::min(SkipComment(text, i), open);
    } else if (c == '\r' || c == '\n') {
      // With keepLeadingBreaks 0, breaks before the first text are dropped but later ones stay:
      // two line feeds, "Hi" and a line feed come out as "Hi" and one line feed.
      if (!out.empty() || keepLeadingBreaks) {
        if (!AppendBounded(out, text, i, 1, kMaxTextRun)) runCut = true;
      }
      ++i;
    } else {
      if (!AppendBounded(out, text, i, 1, kMaxTextRun)) runCut = true;
      ++i;
    }
  }
  // Reported after the loop, so a long run gives one message however many bytes were left out.
  if (runCut) Report("text run", start);
  // A run is returned by itself and its command by the next call. For "Hi<KW>" from 0 the result
  // is "Hi" and 2; from 2 the run is empty, so the result is "<KW>" and 6.
  if (!out.empty()) return static_cast<int>(open);
  // No text was left before the command, but labels, comments or breaks may have been, so the
  // segment stands at open and not at start: in "[a]<KW>" it stands at 3.
  if (segmentStart) *segmentStart = static_cast<int>(open);

  std::string_view command = text.substr(open, end - open);
  if (command.size() > kMaxCommand) {
    Report("command", static_cast<int>(open));
    // At most 258 bytes are kept so that the added ">" still fits in 259. The argument scans stop
    // at that closer, and without it ArgumentCount would not count the last argument.
    out.assign(command.substr(0, sjis::CutLength(command, kMaxCommand - 1)));
    out.push_back('>');
  } else {
    out.assign(command);
  }
  // The real end, even for a command that was cut, so its dropped bytes are not read as text next
  // time.
  return static_cast<int>(end);
}

int CScriptParser::CommandName(std::string_view s, std::string& out) const {
  out.clear();
  // Index 0 is the "<". Blanks before the name are skipped and the first blank after it ends it; a
  // comma does not. "<Jump a,b>" gives "Jump" and 6, the position of a, while "<KW>" gives 4, its
  // whole length.
  size_t i = 1;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\0') return static_cast<int>(i);
    // Two-byte characters are stepped over and do not become part of the name.
    if (Lead(s, i)) {
      i += 2;
      continue;
    }
    if (c == '>') return static_cast<int>(i + 1);
    bool crlf = c == '\r' && i + 1 < s.size() && s[i + 1] == '\n';
    if (c == ' ' || c == '\t' || crlf) {
      size_t after = i + (crlf ? 2 : 1);
      if (!out.empty()) return static_cast<int>(after);
      i = after;
      continue;
    }
    if (out.size() < kMaxName) out.push_back(c);
    ++i;
  }
  return static_cast<int>(s.size());
}

// Counts the commas after the name and adds one at the closing ">": "<Rnd x,1,6>" has two commas
// and so 3 arguments. Parentheses shelter a ">" but not a comma, and commas in comments are not
// counted.
int CScriptParser::ArgumentCount(std::string_view s) const {
  std::string name;
  size_t i = static_cast<size_t>(CommandName(s, name));
  if (i >= s.size()) return 0;
  int commas = 0;
  bool paren = false;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\0') return commas;
    if (Lead(s, i)) {
      i += 2;
      continue;
    }
    if (CommentAt(s, i)) {
      i = SkipComment(s, i);
      continue;
    }
    if (c == '(')
      paren = true;
    else if (c == ')')
      paren = false;
    else if (c == ',')
      ++commas;
    else if (c == '>' && !paren)
      return commas + 1;
    ++i;
  }
  // Without a closing ">" the last argument is incomplete and is left out of the count.
  return commas;
}

// Scans the segment from the name again on each call; SplitCommand takes all the arguments in one
// pass under the same rules, so a change to one scan belongs in the other.
int CScriptParser::GetArgument(std::string_view s, int index, std::string& out, int segmentPosition) const {
  out.clear();
  if (index < 0 || index >= ArgumentCount(s)) return 0;
  std::string name;
  size_t i = static_cast<size_t>(CommandName(s, name));
  int current = 0;
  bool paren = false;
  bool cut = false;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\0') break;
    if (Lead(s, i)) {
      if (current == index && !AppendBounded(out, s, i, 2, kMaxArgument)) cut = true;
      i += 2;
      continue;
    }
    if (CommentAt(s, i)) {
      i = SkipComment(s, i);
      continue;
    }
    if (c == ',') {
      if (current == index) break;
      ++current;
      out.clear();
      ++i;
      continue;
    }
    if (c == '(')
      paren = true;
    else if (c == ')')
      paren = false;
    else if (c == '>' && !paren)
      break;
    if (current == index && !AppendBounded(out, s, i, 1, kMaxArgument)) cut = true;
    ++i;
  }
  if (current != index) {
    out.clear();
    return 0;
  }
  if (cut) Report("argument", segmentPosition);
  // Trimming comes after the bound, so leading blanks use up part of the 259 bytes.
  out = TrimSpaces(out);
  return 1;
}

int CScriptParser::SplitCommand(std::string_view s, std::string& name, std::string* args, int capacity,
                                int segmentPosition) const {
  const int count = std::min(ArgumentCount(s), capacity);
  size_t i = static_cast<size_t>(CommandName(s, name));
  int current = 0;
  bool paren = false, cut = false;
  // Just the first count slots are cleared. Later ones keep what they held, so a caller must read
  // below the returned number.
  for (int k = 0; k < count; ++k) args[k].clear();
  // The test on current guards the array: with more arguments than capacity, the comma after the
  // last slot ends the loop before args[count] is touched.
  while (i < s.size() && current < count) {
    char c = s[i];
    if (c == '\0') break;
    if (Lead(s, i)) {
      if (!AppendBounded(args[current], s, i, 2, kMaxArgument)) cut = true;
      i += 2;
      continue;
    }
    if (CommentAt(s, i)) {
      i = SkipComment(s, i);
      continue;
    }
    if (c == ',') {
      ++current;
      ++i;
      continue;
    }
    if (c == '(')
      paren = true;
    else if (c == ')')
      paren = false;
    else if (c == '>' && !paren)
      break;
    if (!AppendBounded(args[current], s, i, 1, kMaxArgument)) cut = true;
    ++i;
  }
  for (int k = 0; k < count; ++k) {
    // The string is replaced only when there is something to trim, which spares a copy for most
    // tidy arguments.
    auto [first, length] = TrimBounds(args[k]);
    if (first != 0 || length != args[k].size()) args[k] = args[k].substr(first, length);
  }
  if (cut) Report("argument", segmentPosition);
  return count;
}

// Goes forward because, seen from the end, a byte cannot be told from the second half of a
// character. A CR LF pair is blank, but a lone CR or LF is not. For " a b" and a trailing tab,
// first is 1 and lastEnd 4, so the result is {1, 3}: the inner blank stays.
std::pair<size_t, size_t> CScriptParser::TrimBounds(std::string_view t) {
  // Walk forward by characters, remembering where the first and the last non-blank stand.
  size_t first = std::string_view::npos, lastEnd = 0;
  for (size_t i = 0; i < t.size();) {
    size_t n = Lead(t, i) ? 2 : 1;
    bool blank = false;
    if (n == 2)
      blank = static_cast<unsigned char>(t[i]) == 0x81 && static_cast<unsigned char>(t[i + 1]) == 0x40;
    else if (t[i] == ' ' || t[i] == '\t')
      blank = true;
    else if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
      blank = true;
      n = 2;
    }
    if (!blank) {
      if (first == std::string_view::npos) first = i;
      lastEnd = i + n;
    }
    i += n;
  }
  // Text that is all blank gives {0, 0}, since npos as a start would make the callers' substr
  // throw.
  if (first == std::string_view::npos) return {0, 0};
  return {first, lastEnd - first};
}

std::string CScriptParser::TrimSpaces(std::string_view t) {
  auto [first, length] = TrimBounds(t);
  return std::string(t.substr(first, length));
}

int CScriptParser::NextLabel(std::string_view text, int start, std::string& out) const {
  out.clear();
  const int length = static_cast<int>(text.size());
  if (start < 0) start = 0;
  if (start >= length) return length;
  size_t open = FindOpener(text, static_cast<size_t>(start), '[');
  if (open == std::string_view::npos) return length;
  size_t end = FindCloser(text, open, ']');
  if (end == std::string_view::npos) return length;
  out.assign(text.substr(open, end - open));
  return static_cast<int>(end);
}

int CScriptParser::FindUnterminated(std::string_view t, int start) {
  size_t i = start < 0 ? 0 : static_cast<size_t>(start);
  while (i < t.size()) {
    char c = t[i];
    if (c == '\0') return -1;
    if (Lead(t, i)) {
      i += 2;
      continue;
    }
    if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      // Looked for separately because SkipComment returns the text's length both for an open
      // comment and for one that closes at the very end.
      size_t j = t.find("*/", i + 2);
      if (j == std::string_view::npos) return static_cast<int>(i);
      i = SkipComment(t, i);
      continue;
    }
    if (CommentAt(t, i)) {
      i = SkipComment(t, i);
      continue;
    }
    if (c == '<' || c == '[') {
      // Jumps past the closer, so what stands inside a command or label is not checked for openers
      // of its own.
      size_t end = FindCloser(t, i, c == '<' ? '>' : ']');
      if (end == std::string_view::npos) return static_cast<int>(i);
      i = end;
      continue;
    }
    ++i;
  }
  return -1;
}

int CScriptParser::CountLabels(std::string_view text) const {
  int count = 0;
  std::string label;
  for (int pos = NextLabel(text, 0, label); pos < static_cast<int>(text.size()); pos = NextLabel(text, pos, label))
    ++count;
  return count;
}

void CScriptParser::BuildLabels(ScriptFile& script) const {
  script.labels.clear();
  script.labelIndex.clear();
  // A first pass just to count, so that neither container has to grow while it is filled. The loop
  // below must stop on the same condition.
  const int count = CountLabels(script.text);
  script.labels.reserve(static_cast<size_t>(count));
  script.labelIndex.reserve(static_cast<size_t>(count));
  std::string label;
  const int length = script.length();
  for (int pos = NextLabel(script.text, 0, label); pos < length; pos = NextLabel(script.text, pos, label)) {
    // Takes off the brackets; a label holds at least "[]", so size() - 2 cannot wrap.
    std::string_view name = std::string_view(label).substr(1, label.size() - 2);
    if (name.size() > LabelEntry::kMaxName) {
      // pos is just after the "]", so this is the "[": a 4-byte label ending at 14 starts at 10.
      Report("label", pos - static_cast<int>(label.size()));
      name = name.substr(0, sjis::CutLength(name, LabelEntry::kMaxName));
    }
    // Stores the position after the label, so a jump lands on what follows it. Duplicates are all
    // listed here, while the index keeps the first.
    script.labels.push_back(LabelEntry{pos, std::string(name)});
    script.labelIndex.emplace(sjis::FoldCase(name), pos);  // an earlier label of the name stays
  }
}

// Looks up the folded name, so ASCII case does not matter. Returns the position just after the
// label's "]", or -1.
int CScriptParser::FindLabel(const ScriptFile& script, std::string_view name) {
  if (name.size() > 64) name = name.substr(0, 64);
  const auto it = script.labelIndex.find(sjis::FoldCase(name));
  return it == script.labelIndex.end() ? -1 : it->second;
}

int CScriptParser::ReadField(std::string_view text, int start, std::string& out, size_t outSize, char d1, char d2) {
  out.clear();
  const size_t limit = outSize > 0 ? outSize - 1 : 0;
  const size_t from = start < 0 ? 0 : static_cast<size_t>(start);
  const size_t end = std::min(sjis::FindDelimiter(text, from, d1, d2), text.size());
  for (size_t i = from; i < end;) {
    const size_t n = Lead(text, i) ? 2 : 1;
    // The result is ignored: an over-long field is cut without a report, and the returned position
    // still lies after the real delimiter.
    AppendBounded(out, text, i, n, limit);
    i += n;
  }
  return static_cast<int>(end < text.size() ? end + 1 : text.size());
}

// A blank line gives an empty out while the position still moves on, so a loop over lines has to
// test the position and not out.
int CScriptParser::ReadLine(std::string_view text, int start, std::string& out) {
  int pos = ReadField(text, start, out, kMaxField + 1, '\n', '\r');
  // ReadField stopped just after a CR or an LF: take the LF of a CR LF pair too.
  if (pos > 0 && pos < static_cast<int>(text.size()) && text[pos - 1] == '\r' && text[pos] == '\n') ++pos;
  return pos;
}

// Steps over index delimiters, then reads one field. In "a,,c" index 2 starts at byte 3 and gives
// "c" and 1; index 1 is empty and gives 0, the same as a field that is not there.
int CScriptParser::GetField(std::string_view line, int index, std::string& out, char delimiter) {
  out.clear();
  size_t i = 0;
  for (int k = 0; k < index; ++k) {
    i = sjis::FindDelimiter(line, i, delimiter);
    if (i == std::string_view::npos) return 0;
    ++i;
  }
  ReadField(line, static_cast<int>(i), out, kMaxField + 1, delimiter, 0);
  return out.empty() ? 0 : 1;
}

// A missing field, an empty one and a written 0 all give 0; a caller that must tell them apart
// needs GetField.
int CScriptParser::GetFieldInt(std::string_view line, int index, char delimiter) {
  std::string field;
  if (!GetField(line, index, field, delimiter)) return 0;
  return ParseInt(field);
}

int CScriptParser::ParseInt(std::string_view t) { return SaturatingAtoi(t); }

// The variable table is asked first, so a variable whose name looks like a number wins over the
// number. With no table, or no such variable, the text is parsed, and a name without leading
// digits becomes 0.
int CScriptParser::EvalNumber(std::string_view argument, const CVariableTable* variables) {
  if (variables) {
    if (const NumericVariable* v = variables->FindNumber(argument)) return v->value;
  }
  return ParseInt(argument);
}
