/*
 * Cuts a Shift-JIS script into commands and labels in one forward pass. ScanScript finds each
 * bracketed segment and keeps the line count, SplitCommand divides a command's inside into name
 * and arguments, and Trim cleans each argument. All three step over a two-byte character as a
 * unit, because its second byte can equal an ASCII sign: "ー" is 81 5B, and 5B alone is "[".
 */
#include "tools/common/lint_script_scan.h"

#include "platform/sjis.h"

namespace {

// Arg returns a reference, so the empty fallback has to outlive the call.
const std::string kEmpty;

// width is set only when the answer is true; callers step on by it.
bool IsBlank(std::string_view s, size_t i, size_t& width) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
    width = 1;
    return true;
  }
  if (c == 0x81 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x40) {  // "　"
    width = 2;
    return true;
  }
  return false;
}

// Blanks, full-width spaces and line ends off both ends, never splitting a two-byte character.
std::string Trim(std::string_view s) {
  size_t start = 0, w = 0;
  while (start < s.size() && IsBlank(s, start, w)) start += w;
  // Walks forward and remembers the end of the last non-blank, since going backwards could not
  // tell a second byte from a character of its own. " ab c " gives start 1 and lastKept 5, so "ab
  // c"; blanks alone give an empty string.
  size_t end = start, lastKept = start;
  while (end < s.size()) {
    if (IsBlank(s, end, w)) {
      end += w;
      continue;
    }
    end += sjis::IsLeadByte(s[end]) && end + 1 < s.size() ? 2 : 1;
    lastKept = end;
  }
  return std::string(s.substr(start, lastKept - start));
}

// Name and arguments of one command segment, "<" and ">" removed.
void SplitCommand(std::string_view body, LintCommand& cmd) {
  size_t i = 0;
  while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\r' || body[i] == '\n')) ++i;
  size_t nameStart = i;
  // Only single-byte blanks end the name; a full-width space becomes part of it.
  while (i < body.size() && body[i] != ' ' && body[i] != '\t' && body[i] != '\r' && body[i] != '\n')
    i += sjis::IsLeadByte(body[i]) && i + 1 < body.size() ? 2 : 1;
  cmd.name = std::string(body.substr(nameStart, i - nameStart));
  // "<wait>" has no arguments, whereas "<wait >" has one empty argument, because the last one is
  // pushed even when empty. "<move 1, 2,>" gives "1", "2" and "".
  if (i >= body.size()) return;
  ++i;  // the blank after the name
  std::string arg;
  while (i < body.size()) {
    if (body.compare(i, 2, "//") == 0) {
      size_t eol = body.find_first_of("\r\n", i);
      i = eol == std::string_view::npos ? body.size() : eol;
      continue;
    }
    if (body.compare(i, 2, "/*") == 0) {
      size_t close = body.find("*/", i + 2);
      i = close == std::string_view::npos ? body.size() : close + 2;
      continue;
    }
    if (sjis::IsLeadByte(body[i]) && i + 1 < body.size()) {
      arg.append(body.substr(i, 2));
      i += 2;
      continue;
    }
    if (body[i] == ',') {
      cmd.args.push_back(Trim(arg));
      arg.clear();
    } else {
      arg += body[i];
    }
    ++i;
  }
  cmd.args.push_back(Trim(arg));
}

}  // namespace

const std::string& LintCommand::Arg(size_t i) const { return i < args.size() ? args[i] : kEmpty; }

LintScript ScanScript(std::string_view text) {
  LintScript out;
  // Scanning stops at a zero byte, as the interpreter's does.
  size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  int line = 1;
  size_t i = 0;
  // Segments and block comments are jumped over whole, so their line ends are counted here; the
  // main loop counts only those it steps over itself.
  auto countLines = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k)
      if (text[k] == '\n') ++line;
  };
  while (i < text.size()) {
    char c = text[i];
    if (sjis::IsLeadByte(c) && i + 1 < text.size()) {
      i += 2;
      continue;
    }
    if (text.compare(i, 2, "//") == 0) {
      size_t eol = text.find_first_of("\r\n", i);
      // Stops on the line end, not after it, so that the main loop still counts it.
      i = eol == std::string_view::npos ? text.size() : eol;
      continue;
    }
    if (text.compare(i, 2, "/*") == 0) {
      size_t close = text.find("*/", i + 2);
      size_t end = close == std::string_view::npos ? text.size() : close + 2;
      countLines(i, end);
      i = end;
      continue;
    }
    if (c == '<' || c == '[') {
      const char closer = c == '<' ? '>' : ']';
      // A flag, not a depth: "<if (a > b) x>" runs to its last ">", but the first ")" ends the
      // protection however many "(" came before.
      bool inParens = false;
      size_t k = i + 1;
      while (k < text.size()) {
        if (sjis::IsLeadByte(text[k]) && k + 1 < text.size()) {
          k += 2;
          continue;
        }
        if (text[k] == '(') inParens = true;
        else if (text[k] == ')') inParens = false;
        else if (text[k] == closer && !inParens) break;
        ++k;
      }
      if (k >= text.size()) {
        // line still belongs to the opening bracket here. The search has used up the rest of the
        // text, so scanning ends.
        out.unterminatedLines.push_back(line);
        break;
      }
      std::string_view body = text.substr(i + 1, k - i - 1);
      if (c == '<') {
        LintCommand cmd;
        cmd.line = line;
        // "<wait 5>" has i = 0 and k = 7, giving 8 bytes.
        cmd.bytes = k - i + 1;
        SplitCommand(body, cmd);
        out.commands.push_back(std::move(cmd));
      } else if (k + 1 < text.size()) {  // a label whose "]" ends the file is never entered
        out.labels.push_back({line, std::string(body)});
      }
      // Comes after the command or label is stored, so one spread over several lines carries the
      // line of its opening bracket.
      countLines(i, k + 1);
      i = k + 1;
      continue;
    }
    if (c == '\n') ++line;
    ++i;
  }
  return out;
}
