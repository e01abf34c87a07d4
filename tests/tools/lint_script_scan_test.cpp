// The linter's script scanner cuts commands and labels as the interpreter does, with their lines.
#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "tools/common/lint_script_scan.h"

namespace {

TEST(LintScriptScan, CommandsLabelsAndLines) {
  // CR LF line ends, comments of both kinds, a ">" in parentheses, blanks around the name and
  // the arguments, and "ー" (second byte "[") in text and in a label.
  const std::string text = SJ(
      "// 説明 <ImageLoad 0,no.bmp,0,0>\r\n"
      "[開始ー]\r\n"
      "ーー文<KW>\r\n"
      "/* <Jump x>\r\n [y] */< ImageLoad  0 , 絵.bmp ,左, /* 注 */ - >\r\n"
      "<If 開始ー,(a>=2),|,(b=1)>\r\n");
  LintScript s = ScanScript(text);
  ASSERT_EQ(s.labels.size(), 1u);
  EXPECT_EQ(s.labels[0].name, SJ("開始ー"));
  EXPECT_EQ(s.labels[0].line, 2);
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[0].name, "KW");
  EXPECT_TRUE(s.commands[0].args.empty());
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[1].name, "ImageLoad");
  EXPECT_EQ(s.commands[1].line, 5);
  EXPECT_EQ(s.commands[1].args, (std::vector<std::string>{"0", SJ("絵.bmp"), SJ("左"), "-"}));
  EXPECT_EQ(s.commands[2].args, (std::vector<std::string>{SJ("開始ー"), "(a>=2)", "|", "(b=1)"}));
  EXPECT_EQ(s.commands[2].line, 6);
  EXPECT_TRUE(s.unterminatedLines.empty());
}

TEST(LintScriptScan, EdgesOfTheText) {
  struct Case {
    std::string text;
    size_t commands, labels, unterminated;
  } cases[] = {
      {"<KW >", 1, 0, 0},                  // one empty argument, see below
      {"[end]", 0, 0, 0},                  // a label whose "]" ends the file is never entered
      {"<KW", 0, 0, 1},                    // not closed
      {"[open\r\n<KW>", 0, 0, 1},          // a label runs to the next "]"
      {"/* never closed <KW>", 0, 0, 0},   // a block comment runs to the end
      {std::string("<KW>\0<KW>", 9), 1, 0, 0},  // scanning stops at a zero byte
      {"\x82", 0, 0, 0},                   // a lead byte at the very end
      {"<Mov a,\x82>", 0, 0, 1},           // the lead byte takes the ">" as its second byte
  };
  for (const Case& c : cases) {
    LintScript s = ScanScript(c.text);
    EXPECT_EQ(s.commands.size(), c.commands) << c.text;
    EXPECT_EQ(s.labels.size(), c.labels) << c.text;
    EXPECT_EQ(s.unterminatedLines.size(), c.unterminated) << c.text;
  }
  EXPECT_EQ(ScanScript("<KW >").commands[0].args, std::vector<std::string>{""});
}

}  // namespace
