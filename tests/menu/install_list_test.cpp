/*
 * Checks how the text of an install list is parsed into its fields, how paths are turned into
 * relative UTF-8 ones or refused, and how amounts of disk space are worded. The parser tests alter
 * a ListDraft, then hand its Text() to ParseInstallList. The path and space tests pass literals
 * straight to their functions, so they do not depend on the parser.
 */
#include "menu/install_list.h"

#include <gtest/gtest.h>

#include "menu/install_entry_path.h"
#include "menu_fixture.h"

namespace {

using menutest::ListDraft;

TEST(InstallList, ReadsEverySectionOfTheDiscForm) {
  ListDraft draft;
  // Becomes the eighth entry: it counts in files but is left out of FilesToCopy, hence 8 against
  // 7.
  draft.files.push_back("CDCHANGE2");
  InstallList list;
  std::string error;
  ASSERT_TRUE(ParseInstallList(draft.Text(), list, error)) << error;
  EXPECT_EQ(list.caption, SJ("見本譚 ～遠景の頁～　体験版"));
  EXPECT_EQ(list.program, "game.sh");
  EXPECT_EQ(list.requiredMb, 1);
  EXPECT_EQ(list.folders, (std::vector<std::string>{"save", "sys", "movie"}));
  ASSERT_EQ(list.files.size(), 8u);
  EXPECT_EQ(list.files[6], "movie\\op.mpg");
  EXPECT_EQ(list.FilesToCopy().size(), 7u);  // the disc change copies nothing
  EXPECT_EQ(list.archives[2], "snd.arc");
  EXPECT_EQ(list.mediaType, "DVD-ROM");
  EXPECT_EQ(list.saveData, "save\\*.sav");
  EXPECT_EQ(list.readRecord, "sys\\kidoku.dat");
  EXPECT_EQ(list.systemData1, "sys\\option.dat");
  EXPECT_EQ(list.systemData2, "sys\\kidoku.dat");
}

TEST(InstallList, LongLinesAreCutAtACharacterAndOverlongSectionsRefused) {
  ListDraft draft;
  draft.files[0] = std::string(258, 'a') + "表";  // the cut would split the two-byte character
  InstallList list;
  std::string error;
  ASSERT_TRUE(ParseInstallList(draft.Text(), list, error));
  EXPECT_EQ(list.files[0], std::string(258, 'a'));

  ListDraft folders;
  // Too many entries fail the whole parse instead of being dropped, and the error names the
  // section.
  folders.folders.assign(17, "f");
  EXPECT_FALSE(ParseInstallList(folders.Text(), list, error));
  EXPECT_NE(error.find("folder"), std::string::npos);
  ListDraft files;
  files.files.assign(257, "x");
  EXPECT_FALSE(ParseInstallList(files.Text(), list, error));

  // A short file leaves the rest empty rather than reading past it.
  ASSERT_TRUE(ParseInstallList(SJ("【a】\r\ncaption\r\n"), list, error));
  // The same list held a program and files after the first parse, so the empty fields also show
  // that nothing old survives.
  EXPECT_EQ(list.caption, "caption");
  EXPECT_TRUE(list.program.empty());
  EXPECT_TRUE(list.files.empty());
}

// Paths from a list are outside input: each of these would leave the install folder, name
// something the menu cannot keep, or is not a path at all.
TEST(InstallEntryPath, HostilePathsAreRefused) {
  // The embedded NUL needs the explicit length, or the string would end at "a". "\x81" is a lead
  // byte with no second byte, and the last entry is refused for its name, not its form.
  const std::vector<std::string> hostile = {
      "",
      "/etc/passwd",
      "\\etc\\passwd",
      "C:\\Windows\\x",
      "c:x",
      "..",
      "..\\x",
      "a\\..\\..\\x",
      "a/../x",
      "./x",
      "a\\.\\b",
      "a\\\\b",
      "a//b",
      "a\nb",
      std::string("a\0b", 3),
      "\x81",
      "kagero_ex.manifest",
  };
  for (const std::string& entry : hostile) {
    std::string why;
    EXPECT_FALSE(InstallRelativePath(entry, &why)) << "[" << entry << "]";
    EXPECT_FALSE(why.empty()) << "[" << entry << "]";
  }
  EXPECT_FALSE(SplitSaveData("..\\*.sav"));
  EXPECT_FALSE(SplitSaveData("save\\"));
  EXPECT_FALSE(SplitSaveData("save\\.."));
}

TEST(InstallEntryPath, PlainPathsBecomeUtf8UnderTheFolder) {
  EXPECT_EQ(InstallRelativePath("movie\\op.mpg"), "movie/op.mpg");
  // One trailing separator is dropped, whereas an empty part in the middle, as in "a\\b", is
  // refused.
  EXPECT_EQ(InstallRelativePath("save\\"), "save");
  // The second byte of "表" is 0x5C and no separator.
  EXPECT_EQ(InstallRelativePath(SJ("表\\画像.bmp")), "表/画像.bmp");
  auto save = SplitSaveData("save\\*.*");
  ASSERT_TRUE(save);
  EXPECT_EQ(save->folder, "save");
  EXPECT_EQ(save->pattern, "*");
  save = SplitSaveData("*.sav");
  ASSERT_TRUE(save);
  EXPECT_EQ(save->folder, "");
}

}  // namespace

#include "menu/space_texts.h"

namespace {

TEST(SpaceTexts, GigabytesAndMegabytesAsTheSettingsPageShowsThem) {
  // The digits after the point are the megabytes left over, not a decimal fraction: 1228 = 1 *
  // 1024 + 204. They are padded to three places, so 1024 gives 000.
  EXPECT_EQ(SpaceText(1228, 800), SJ("1．204 / 0．800 GB"));
  EXPECT_EQ(RequiredText(1228), SJ("1．204 ＧＢの空き容量が必要です。"));
  EXPECT_EQ(RequiredText(500), SJ("500 ＭＢの空き容量が必要です。"));
  EXPECT_EQ(RequiredText(40), SJ("040 ＭＢの空き容量が必要です。"));
  EXPECT_EQ(GigabyteText(1024), SJ("1．000"));
}

}  // namespace
