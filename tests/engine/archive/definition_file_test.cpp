/*
 * Pins down how definition files are decoded: which key byte scrambles them, how that scrambling
 * wraps, and how the decoded text is split into rows and fields. The tests share no state and work
 * on literal bytes, so each expected value can be checked by hand. Shift-JIS text is included on
 * purpose, because a character's second byte can look like ASCII punctuation.
 */
#include "engine/archive/definition_file.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/archive/archive_keys.h"
#include "platform/sjis.h"

namespace {

// LibKeyByte takes only the first of the six key bytes. Archive numbers 0 and 3 share a key, and 4
// switches to another.
TEST(DefinitionFile, KeyIsTheFirstByteOfTheKeyText) {
  CArchiveKeySettings keys;
  EXPECT_EQ(keys.libKeyText, "\x89\x93\x8C\x69\x95\xC5");  // "遠景頁"
  EXPECT_EQ(keys.LibKeyByte(), 0x89);
  EXPECT_EQ(keys.KeyForArchive(0), "Mhon");
  EXPECT_EQ(keys.KeyForArchive(3), "Mhon");
  EXPECT_EQ(keys.KeyForArchive(4), "enkei");
}

TEST(DefinitionFile, UnscrambleSubtractsModulo256AndUndoesScramble) {
  uint8_t bytes[] = {0x00, 0x88, 0x89, 0xFF};
  // The second key byte must have no effect: 0x88 - 0x89 gives 0xFF with the first byte alone.
  deffile::Unscramble(bytes, sizeof bytes, "\x89\x01");
  EXPECT_EQ(bytes[0], 0x77);  // 0x00 - 0x89 wraps
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2], 0x00);
  EXPECT_EQ(bytes[3], 0x76);
  deffile::Scramble(bytes, sizeof bytes, "\x89");
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[3], 0xFF);
}

TEST(DefinitionFile, ExtensionTestIgnoresCase) {
  EXPECT_TRUE(deffile::HasExtension("system1.lib", "lib"));
  EXPECT_TRUE(deffile::HasExtension("SYSTEM1.LIB", "lib"));
  EXPECT_TRUE(deffile::HasExtension("a.b.Lib", "lib"));
  EXPECT_FALSE(deffile::HasExtension("system1.lib.csv", "lib"));
  // A name without a dot has no extension, even when it equals the one asked for.
  EXPECT_FALSE(deffile::HasExtension("lib", "lib"));
  EXPECT_FALSE(deffile::HasExtension("a.libx", "lib"));
}

// Parsing stops at the first character that is no digit, and values out of range clamp instead of
// wrapping.
TEST(DefinitionFile, FieldIntReadsLikeAtoiAndSaturates) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"", 0},
               {"abc", 0},
               {"12", 12},
               {"  -7", -7},
               {"+3x", 3},
               {"2147483647", INT_MAX},
               {"2147483648", INT_MAX},
               {"99999999999999999999", INT_MAX},
               {"-2147483648", INT_MIN},
               {"-99999999999999999999", INT_MIN},
               {"1 2", 1}};
  for (const auto& c : cases) EXPECT_EQ(deffile::FieldInt(c.text), c.value) << c.text;
}

TEST(DefinitionFile, TableSkipsHeaderLinesAndStopsAtMaxRowsOrEnd) {
  // "表" is 0x95 0x5C: its second byte is not a delimiter, and commas never hide in a character.
  const std::string text = "header\r\n" + SJ("表示,10,") + "\r\nb,-2\nc,3\r\n";
  deffile::CTable all(text, 1, 100);
  ASSERT_EQ(all.rows(), 3u);
  EXPECT_EQ(all.Field(0, 0), SJ("表示"));
  EXPECT_EQ(all.FieldInt(0, 1), 10);
  EXPECT_EQ(all.Field(0, 2), "");
  EXPECT_EQ(all.Field(0, 9), "");  // beyond the row
  EXPECT_EQ(all.FieldInt(1, 1), -2);
  EXPECT_EQ(all.Field(2, 0), "c");
  // The row limit counts data rows after the skipped header, so 2 of the 3 remain.
  EXPECT_EQ(deffile::CTable(text, 1, 2).rows(), 2u);
  EXPECT_EQ(deffile::CTable(text, 5, 10).rows(), 0u);
  EXPECT_EQ(deffile::CTable("", 0, 10).rows(), 0u);
}

TEST(DefinitionFile, TableSplitsFieldsAsTheScriptTableHelpersDo) {
  // A comma right after a lead byte is that character's second byte, as GetField takes it.
  const std::string text = "a\x81,b,c\r\n" + SJ("表") + ",\\\r\n";
  deffile::CTable table(text, 0, 10);
  ASSERT_EQ(table.rows(), 2u);
  ASSERT_EQ(table.Row(0).size(), 2u);
  EXPECT_EQ(table.Field(0, 0), "a\x81,b");
  EXPECT_EQ(table.Field(0, 1), "c");
  EXPECT_EQ(table.Field(1, 0), SJ("表"));
  EXPECT_EQ(table.Field(1, 1), "\\");
}

}  // namespace
