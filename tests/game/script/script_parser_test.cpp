#include "game/script/script_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/script/state/variable_table.h"
#include "platform/sjis.h"

namespace {

// Every segment of a text, cut with the window empty (0) or holding text (1).
std::vector<std::string> Segments(const CScriptParser& p, std::string_view text, int keep = 0) {
  std::vector<std::string> out;
  std::string seg;
  for (int pos = 0; pos < static_cast<int>(text.size());) {
    pos = p.NextSegment(text, pos, seg, keep);
    if (pos >= static_cast<int>(text.size())) break;
    out.push_back(seg);
  }
  return out;
}

// Two-byte characters whose second byte is a delimiter of the tokenizer.
const std::string kSecondLess = "\x81\x3c";   // not valid CP932 second byte but lead-aware scanning must keep it
const std::string kSo = "\x83\x5c";           // "ソ": second byte "\"
const std::string kSecondOpen = "\x81\x5b";   // "ー": second byte "["
const std::string kSecondClose = "\x81\x5d";  // second byte "]"
const std::string kSecondGreater = "\x81\x3e";
const std::string kSecondComma = "\x81\x2c";

TEST(ScriptParser, CutsSegments) {
  CScriptParser p;
  struct Case {
    std::string text;
    int keep;
    std::vector<std::string> segments;
  } cases[] = {
      // A command whose ">" is the file's last byte is not returned.
      {"[start]\r\n<BgInit>\r\n<ImageLoad 0,bg.png,0,0>\r\nHello<KW>",
       0,
       {"<BgInit>", "<ImageLoad 0,bg.png,0,0>", "Hello"}},
      // Leading line ends dropped when the window is empty, kept when it holds text.
      {"<KW>\r\n<KW>x", 0, {"<KW>", "<KW>"}},
      {"<KW>\r\n<KW>x", 1, {"<KW>", "\r\n", "<KW>"}},
      // A bracketed word inside text is removed; a line comment leaves its line end.
      {"ab[lbl]cd<KW>x", 0, {"abcd", "<KW>"}},
      {"text // note\r\n<KW>x", 0, {"text \r\n", "<KW>"}},
      {"a/* <Jump x> */b<KW>x", 0, {"ab", "<KW>"}},
      // Parenthesised ">" does not end a command.
      {"<If lbl,(a>3)>x", 0, {"<If lbl,(a>3)>"}},
      // Text after the last command is never shown; an unterminated command yields nothing.
      {"<KW>tail", 0, {"<KW>"}},
      {"abc<KW", 0, {}},
      // Spaces and tabs are text.
      {"  \t<KW>x", 0, {"  \t", "<KW>"}},
      // Second bytes equal to delimiters are never taken for them.
      {"a" + kSecondLess + "b<KW>x", 0, {"a" + kSecondLess + "b", "<KW>"}},
      {kSecondOpen + "z" + kSecondClose + "<KW>x", 0, {kSecondOpen + "z" + kSecondClose, "<KW>"}},
      {"<WinRubi " + kSo + "," + kSecondGreater + kSecondComma + ">x",
       0,
       {"<WinRubi " + kSo + "," + kSecondGreater + kSecondComma + ">"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Segments(p, c.text, c.keep), c.segments) << c.text;
}

TEST(ScriptParser, CommandNameAndArguments) {
  CScriptParser p;
  struct Case {
    std::string segment;
    std::string name;
    std::vector<std::string> args;
  } cases[] = {
      {"<KW>", "KW", {}},
      {"< KW >", "KW", {""}},
      {"<KW >", "KW", {""}},
      {"<ImageLoad 0, bg.png ,0,0>", "ImageLoad", {"0", "bg.png", "0", "0"}},
      {"<If lbl,(a>3),|,b=1>", "If", {"lbl", "(a>3)", "|", "b=1"}},
      {"<Mov a, /* note */ 5>", "Mov", {"a", "5"}},
      {"<SceneSet \x81\x40" + kSo + "\x81\x40>", "SceneSet", {kSo}},
      {"<WinRubi " + kSecondComma + "," + kSecondGreater + ">", "WinRubi", {kSecondComma, kSecondGreater}},
  };
  for (const Case& c : cases) {
    std::string name;
    p.CommandName(c.segment, name);
    EXPECT_EQ(name, c.name) << c.segment;
    ASSERT_EQ(p.ArgumentCount(c.segment), static_cast<int>(c.args.size())) << c.segment;
    std::string arg;
    for (size_t i = 0; i < c.args.size(); ++i) {
      EXPECT_EQ(p.GetArgument(c.segment, static_cast<int>(i), arg), 1);
      EXPECT_EQ(arg, c.args[i]) << c.segment << " #" << i;
    }
    EXPECT_EQ(p.GetArgument(c.segment, static_cast<int>(c.args.size()), arg), 0);
    // The one-pass split gives the same name and arguments.
    std::array<std::string, CScriptParser::kMaxArguments> all;
    std::string name2;
    ASSERT_EQ(p.SplitCommand(c.segment, name2, all), static_cast<int>(c.args.size()));
    EXPECT_EQ(name2, c.name);
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(all[i], c.args[i]) << c.segment;
    EXPECT_EQ(arg, "");
  }
}

TEST(ScriptParser, TrimSpacesIsLeadByteAware) {
  EXPECT_EQ(CScriptParser::TrimSpaces(" \t\x81\x40x\r\n"), "x");
  // 0x81 0x40 is a full-width space only as a whole character: here 0x40 is the second byte of "\x83\x40".
  EXPECT_EQ(CScriptParser::TrimSpaces("\x83\x40 "), "\x83\x40");
  EXPECT_EQ(CScriptParser::TrimSpaces(" \x81\x40 "), "");
}

TEST(ScriptParser, LimitsCutAtCharacterBoundariesAndAreReported) {
  CScriptParser p;
  std::vector<std::string> reports;
  p.SetReporter(
      [&](std::string_view what, int pos) { reports.push_back(std::string(what) + "@" + std::to_string(pos)); });
  // A text run of 1023 bytes: "a" then 511 two-byte characters; the cut may not split one.
  std::string run = "a";
  for (int i = 0; i < 511; ++i) run += "\x82\xa0";
  std::string text = run + "<KW>x";
  std::string seg;
  int pos = p.NextSegment(text, 0, seg, 0);
  EXPECT_EQ(pos, static_cast<int>(run.size()));  // scanning went on to the real end
  EXPECT_EQ(seg.size(), 1021u);
  EXPECT_EQ(sjis::CutLength(seg, seg.size()), seg.size());
  EXPECT_EQ(reports, std::vector<std::string>{"text run@0"});

  // An over-long command keeps its name and still ends with ">".
  reports.clear();
  std::string cmd = "<Mov a," + std::string(300, '1') + ">";
  p.NextSegment(cmd + "x", 0, seg, 0);
  EXPECT_EQ(seg.size(), CScriptParser::kMaxCommand);
  EXPECT_EQ(seg.back(), '>');
  std::string name;
  p.CommandName(seg, name);
  EXPECT_EQ(name, "Mov");
  EXPECT_EQ(reports, std::vector<std::string>{"command@0"});

  // Label names are cut to 63 bytes.
  reports.clear();
  ScriptFile f;
  f.text = "[" + std::string(62, 'L') + "\x82\xa0]x[ok]y";
  p.BuildLabels(f);
  ASSERT_EQ(f.labelCount(), 2);
  EXPECT_EQ(f.labels[0].name, std::string(62, 'L'));
  EXPECT_EQ(reports.size(), 1u);
}

TEST(ScriptParser, LabelTable) {
  CScriptParser p;
  ScriptFile f;
  f.text = "// [not]\r\n[Start]\r\nabc[dup]x[DUP]y/*[c]*/[(a]b)]z[last]";
  p.BuildLabels(f);
  ASSERT_EQ(f.labelCount(), 4);  // "[last]" ends the file: not entered
  EXPECT_EQ(f.labels[0].name, "Start");
  EXPECT_EQ(CScriptParser::FindLabel(f, "start"), 17);
  EXPECT_EQ(CScriptParser::FindLabel(f, "dup"), f.labels[1].position);  // the first of two wins
  EXPECT_EQ(f.labels[3].name, "(a]b)");
  EXPECT_EQ(CScriptParser::FindLabel(f, "last"), -1);
  EXPECT_EQ(p.CountLabels(f.text), 4);
}

// The label lookup is hashed: it must answer as a walk of the table in order would (first
// match wins, ASCII folded outside two-byte characters, the name cut to 64 bytes).
TEST(ScriptParser, LabelLookupAnswersAsTheTableWalk) {
  CScriptParser p;
  const std::string longName = std::string(62, 'L') + "\x82\xa0";  // cut to 62 bytes at the character
  const std::vector<std::string> names = {"Start", "start", "\x83\x41", "\x83\x61", "a\x83\x41", "A\x83\x61",
                                          "dup",   "DUP",   "Dup",      "x",        longName,    std::string(63, 'M')};
  ScriptFile f;
  for (const std::string& n : names) f.text += "[" + n + "]t";
  p.BuildLabels(f);
  ASSERT_EQ(f.labelCount(), static_cast<int>(names.size()));
  auto walk = [&](std::string_view q) {
    if (q.size() > 64) q = q.substr(0, 64);
    for (const LabelEntry& e : f.labels)
      if (sjis::EqualsNoCase(e.name, q)) return e.position;
    return -1;
  };
  std::vector<std::string> queries = names;
  for (const char* q :
       {"START", "\x83\x41", "\x83\x61", "A\x83\x41", "a\x83\x61", "dUp", "X", "", "none", "\x83", "\x41"})
    queries.emplace_back(q);
  queries.push_back(std::string(62, 'l'));
  queries.push_back(std::string(63, 'm'));
  queries.push_back(std::string(64, 'm'));
  queries.push_back(std::string(63, 'm') + "extra");
  for (const std::string& q : queries) EXPECT_EQ(CScriptParser::FindLabel(f, q), walk(q)) << q;
  EXPECT_EQ(CScriptParser::FindLabel(f, "\x83\x61"), f.labels[3].position);  // "ヂ" is not "ア"
  EXPECT_EQ(CScriptParser::FindLabel(f, "DUP"), f.labels[6].position);
  f.Clear();
  EXPECT_EQ(CScriptParser::FindLabel(f, "start"), -1);
}

TEST(ScriptParser, ReadLineStopsAfterTheRealTerminator) {
  std::string line;
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a,b\r\nc\r\n", {"a,b", "c"}},
      {"a\nb\nc", {"a", "b", "c"}},
      {"a\rb", {"a", "b"}},
      {"x" + kSo + "\n" + kSecondOpen + "y", {"x" + kSo, kSecondOpen + "y"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (int pos = 0; pos < static_cast<int>(c.text.size());) {
      int next = CScriptParser::ReadLine(c.text, pos, line);
      ASSERT_GT(next, pos);
      ASSERT_LE(next, static_cast<int>(c.text.size()));
      got.push_back(line);
      pos = next;
    }
    EXPECT_EQ(got, c.lines);
  }
}

TEST(ScriptParser, Fields) {
  std::string f;
  EXPECT_EQ(CScriptParser::GetField("STR, name ,,x", 1, f), 1);
  EXPECT_EQ(f, " name ");
  EXPECT_EQ(CScriptParser::GetField("STR,name,,x", 2, f), 0);
  EXPECT_EQ(CScriptParser::GetField("a,b", 5, f), 0);
  EXPECT_EQ(CScriptParser::GetField(kSecondComma + ",z", 1, f), 1);
  EXPECT_EQ(f, "z");
  EXPECT_EQ(CScriptParser::GetFieldInt("a, -12x,3", 1), -12);
  EXPECT_EQ(CScriptParser::GetFieldInt("a,,3", 1), 0);
  // A field longer than the helpers' buffer is cut to 1023 bytes.
  EXPECT_EQ(CScriptParser::GetField(std::string(2000, 'q'), 0, f), 1);
  EXPECT_EQ(f.size(), 1023u);
}

TEST(ScriptParser, EvalNumber) {
  CVariableTable vars;
  vars.LoadFromText("type,name,value,min,max\r\nINT,score,42,0,100\r\nSTR,who,x,,\r\n");
  struct Case {
    const char* arg;
    int value;
  } cases[] = {
      {"12abc", 12},
      {"  -7", -7},
      {"+3", 3},
      {"abc", 0},
      {"", 0},
      {"score", 42},
      {"SCORE", 42},
      {"who", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CScriptParser::EvalNumber(c.arg, &vars), c.value) << c.arg;
}

TEST(ScriptParser, CaseFoldingLeavesSecondBytesAlone) {
  // "\x83\x41" and "\x83\x61" are different characters even though 0x41/0x61 are "A"/"a".
  EXPECT_FALSE(EqualsNoCase("\x83\x41", "\x83\x61"));
  EXPECT_TRUE(EqualsNoCase("sltAdd", "SLTADD"));
  EXPECT_FALSE(StartsWithNoCase("\x83\x41", "\x83"));
}

}  // namespace
