/*
 * Runs the script linter on small scripts held in memory, passed as a map from file name to text
 * along with the text of the variable table. The first two tests flatten each message to
 * "file:line: text" and look for whole strings, so a change of wording or of line counting breaks
 * them. The last test looks at the syntax flag and not at the wording.
 */
#include "game/script/script_lint.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptLint, ReportsAuthorsMistakesWithFileAndLine) {
  std::map<std::string, std::string> files = {
      {"main.txt",
       "[start]\r\n<Jump nowhere>\r\n<JumpR sub.txt,go>\r\n<JumpR gone.txt,x>\r\n<Mvo a,1>\r\n<Mov a>\r\n"
       "<Inc nobody>\r\n<If sub.txt,missing,a=1>\r\n<" +
           std::string(300, 'x') + ">\r\n<KW>\r\n<Add a,1\r\n"},
      {"sub.txt", "[go]<Mov a,1><Return>/* open"},
      {"clean.txt", "[l]<Mov a,b><Jump l>\r\n"},
      {"tail.txt", "[t]\r\nEnd<KW>\r\n<TitleReturn>"},
  };
  auto got = LintScripts(files, "h\r\nINT,a,0,0,9\r\nINT,b,0,0,9\r\n");
  std::vector<std::string> lines;
  for (auto& m : got) lines.push_back(m.file + ":" + std::to_string(m.line) + ": " + m.text);
  std::vector<std::string> want = {
      "main.txt:2: jump to a label that does not exist: main.txt:nowhere",
      "main.txt:4: jump to a file that does not exist: gone.txt",
      "main.txt:5: unknown command: Mvo",
      "main.txt:6: Mov: 1 arguments, expected 2",
      "main.txt:7: not a variable of variable.csv: nobody",
      "main.txt:8: jump to a label that does not exist: sub.txt:missing",
      "main.txt:9: command over its limit",
      "main.txt:11: unterminated command, label or comment",
      "sub.txt:1: unterminated command, label or comment",
      "tail.txt:3: the file ends right after this, and the game never runs a file's last segment (end it with a line "
      "break)",
  };
  for (const std::string& w : want) EXPECT_NE(std::find(lines.begin(), lines.end(), w), lines.end()) << w;
  // Searching backwards from index 0 can match only at the front, so this asks that no message
  // belongs to clean.txt.
  for (const std::string& l : lines) EXPECT_EQ(l.rfind("clean.txt", 0), std::string::npos) << l;
  for (const std::string& l : lines) EXPECT_EQ(l.find("sub.txt,go"), std::string::npos) << l;
}

}  // namespace

namespace {

// The choice and effect families give the argument counts of their commands.
TEST(ScriptLint, ChecksTheArgumentCountsTheFamiliesGive) {
  std::map<std::string, std::string> files = {
      {"main.txt",
       "[l]\r\n<SltAdd 0>\r\n<Update>\r\n<ZoomDst 0,1,2>\r\n<EasyLeafSet 0,a.bmp>\r\n"
       "<SltAdd 0,l,text><SltAdd 1,main.txt,l,text><Update Cross,500><ZoomMove 0,10,DstPos,1,2,ON,+,->\r\n"},
  };
  std::vector<std::string> lines;
  for (auto& m : LintScripts(files, "")) lines.push_back(m.file + ":" + std::to_string(m.line) + ": " + m.text);
  const std::vector<std::string> want = {
      "main.txt:2: SltAdd: 1 arguments, expected 3 to 4",
      "main.txt:3: Update: 0 arguments, expected 2 to 6",
      "main.txt:4: ZoomDst: 3 arguments, expected 5",
      "main.txt:5: EasyLeafSet: 2 arguments, expected 6",
  };
  for (const std::string& w : want) EXPECT_NE(std::find(lines.begin(), lines.end(), w), lines.end()) << w;
  for (const std::string& l : lines) EXPECT_EQ(l.rfind("main.txt:6:", 0), std::string::npos) << l;
}

}  // namespace

// What the interpreter cannot take as meant is marked syntax (a live reload refuses such a
// script); what the script refers to is not.
TEST(ScriptLint, SyntaxMessagesAreMarked) {
  // The closing line break of each text keeps the message about a last segment that never runs out
  // of the results.
  const struct {
    const char* text;
    bool syntax;
  } rows[] = {
      {"<Frobnicate 1>\n", true},       // unknown command
      {"<Mov a>\n", true},              // argument count
      {"[open\n", true},                // a label left open
      {"<Jump nowhere>\n", false},      // a label that does not exist
      {"<Jump other.txt,x>\n", false},  // a file that does not exist
  };
  for (const auto& row : rows) {
    const std::vector<CLintMessage> messages = LintScripts({{"main.txt", row.text}}, "");
    // Ends the test on an empty result, because the next line reads messages[0].
    ASSERT_FALSE(messages.empty()) << row.text;
    EXPECT_EQ(messages[0].syntax, row.syntax) << row.text << messages[0].text;
  }
}
