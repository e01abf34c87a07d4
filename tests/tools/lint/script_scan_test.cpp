// The linter's script scanner cuts commands and labels as the interpreter does, with their lines.
#include "tools/lint/script_scan.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace {

TEST(LintScriptScan, CommandsLabelsAndLines) {
  // CR LF line ends, comments of both kinds, a ">" in parentheses, blanks around the name and
  // the arguments, and "ー" (second byte "[") in text and in a label.
  const std::string text =
      SJ("// 説明 <ImageLoad 0,no.bmp,0,0>\r\n"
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

TEST(LintScriptScan, OpenItemsAndTheEndOfTheText) {
  // The line of a command, label or comment left open.
  EXPECT_EQ(ScanScript("<KW>\r\n\r\n<Mov a,1").unterminatedLines, std::vector<int>{3});
  EXPECT_EQ(ScanScript("<KW>\r\n/* open").unterminatedLines, std::vector<int>{2});
  // A lead byte at the very end, and a zero byte, end the scan without reading past the text.
  EXPECT_TRUE(ScanScript("\x82").commands.empty());
  EXPECT_EQ(ScanScript(std::string("<KW>\0<KW>", 9)).commands.size(), 1u);
  // "<KW >" has one empty argument, as the interpreter sees it.
  EXPECT_EQ(ScanScript("<KW >").commands.at(0).args, std::vector<std::string>{""});
}

}  // namespace
