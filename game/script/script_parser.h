#pragma once
// The script tokenizer: cuts segments (text runs and commands) out of Shift-JIS script text,
// splits commands into name and arguments, builds label tables, evaluates numeric arguments,
// and reads the fields of the game's CSV tables. The second byte of a two-byte character is
// never taken for a delimiter; every length and position is in bytes.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "game/script/script_file.h"
#include "platform/sjis_fold.h"

class CVariableTable;

class CScriptParser {
 public:
  static constexpr size_t kMaxCommand = 259;  // "<" to ">" inclusive
  static constexpr size_t kMaxTextRun = 1022;
  static constexpr size_t kMaxName = 259;
  static constexpr size_t kMaxArgument = 259;
  static constexpr int kMaxArguments = 50;
  static constexpr size_t kMaxField = 1023;  // a CSV line or field

  // Told once per over-long item ("command", "text run", "argument", "label") with the byte
  // position where it starts; the item is cut at a character boundary and scanning goes on
  // to its real end.
  using Reporter = std::function<void(std::string_view what, int position)>;
  void SetReporter(Reporter reporter) { m_reporter = std::move(reporter); }

  // The position at which the next call must start; out is the segment (empty when the text
  // is exhausted, then the result is not below length).
  // segmentStart (when given) receives where the segment stands: the run's start or the "<".
  int NextSegment(std::string_view text, int start, std::string& out, int keepLeadingBreaks,
                  int* segmentStart = nullptr) const;
  static int IsTextSegment(std::string_view segment) { return segment.empty() || segment[0] != '<'; }

  // The position just after the name; equal to the segment's length when no arguments follow.
  int CommandName(std::string_view segment, std::string& out) const;
  int ArgumentCount(std::string_view segment) const;
  // 1 and the trimmed argument, or 0 (out empty) when index is not below ArgumentCount.
  int GetArgument(std::string_view segment, int index, std::string& out, int segmentPosition = -1) const;
  // All arguments in one pass (at most kMaxArguments, each trimmed and bounded as GetArgument
  // gives them); the name goes to name. Returns the number of arguments taken.
  template <size_t N>
  int SplitCommand(std::string_view segment, std::string& name, std::array<std::string, N>& args,
                   int segmentPosition = -1) const {
    return SplitCommand(segment, name, args.data(), static_cast<int>(N), segmentPosition);
  }
  int SplitCommand(std::string_view segment, std::string& name, std::string* args, int capacity,
                   int segmentPosition) const;
  static std::string TrimSpaces(std::string_view text);
  // Start and length of text without its leading and trailing blanks.
  static std::pair<size_t, size_t> TrimBounds(std::string_view text);

  // Where an unterminated command, label or block comment starts at or after start, or -1.
  static int FindUnterminated(std::string_view text, int start);

  int CountLabels(std::string_view text) const;
  // Just after the label's "]", with the label and its brackets in out; a result not below
  // the length means there is none.
  int NextLabel(std::string_view text, int start, std::string& out) const;
  // Fills script.labels from script.text.
  void BuildLabels(ScriptFile& script) const;
  static int FindLabel(const ScriptFile& script, std::string_view name);

  // CSV helpers. ReadField stops at delimiter1 or delimiter2 (0: not tested) or the end and
  // returns the position after the stopping character; out holds at most outSize - 1 bytes.
  static int ReadField(std::string_view text, int start, std::string& out, size_t outSize, char delimiter1,
                       char delimiter2);
  // One line up to CR LF, CR or LF; returns the position after the real terminator (never
  // past the length).
  static int ReadLine(std::string_view text, int start, std::string& out);
  // Field index of line (fields not trimmed); 1 if it is not empty.
  static int GetField(std::string_view line, int index, std::string& out, char delimiter = ',');
  static int GetFieldInt(std::string_view line, int index, char delimiter = ',');

  // Value of a numeric argument: a numeric variable's value, else the number read as atoi
  // reads it (saturated to 32 bits).
  static int EvalNumber(std::string_view argument, const CVariableTable* variables);
  static int ParseInt(std::string_view text);

 private:
  void Report(std::string_view what, int position) const {
    if (m_reporter) m_reporter(what, position);
  }
  Reporter m_reporter;
};

// ASCII case-insensitive comparisons of Shift-JIS text (second bytes compare exactly too,
// since only ASCII letters are folded): the platform's one fold.
using sjis::EqualsNoCase;
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
