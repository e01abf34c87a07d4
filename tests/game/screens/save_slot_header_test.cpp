#include "game/screens/save_slot_header.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/atomic_file.h"
#include "platform/little_endian.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace {

using namespace save_data;

// The save/load screen's view of a slot: empty, broken (with the reason) or its head fields.
TEST(SaveSlotHeader, SlotHeadersTellEmptyBrokenAndSoundSlots) {
  TempDir dir;
  EXPECT_FALSE(ReadSlotHeader(dir.path() / "save1.sav").exists);
  SaveData d;
  d.scriptFile = "main.txt";
  d.text = "hello";
  d.date[5] = 126;
  ASSERT_TRUE(WriteFileAtomically(dir.path() / "save2.sav", Encode(d)));
  const SlotHeader good = ReadSlotHeader(dir.path() / "save2.sav");
  EXPECT_TRUE(good.exists && !good.broken);
  EXPECT_EQ(good.text, "hello");
  EXPECT_EQ(good.date[5], 126);
  EXPECT_EQ(good.thumbnail.size(), kThumbnailBytes);
  ASSERT_TRUE(WriteFileAtomically(dir.path() / "save3.sav", Encode(d).substr(0, 30000)));
  const SlotHeader bad = ReadSlotHeader(dir.path() / "save3.sav");
  EXPECT_TRUE(bad.exists && bad.broken);
  EXPECT_FALSE(bad.error.empty());
  // A folder of a slot's name is no save.
  std::filesystem::create_directory(dir.path() / "save4.sav");
  EXPECT_FALSE(ReadSlotHeader(dir.path() / "save4.sav").exists);
}

// A slot file shorter than its head, or a text field without a zero, is read only as far as it
// goes: the thumbnail black past the file's end, the date only when all of it is there, the text
// bounded to 399 bytes and never ending in half a character. Every such file is broken (shown,
// never loaded); a whole save is not.
TEST(SaveSlotHeader, ShortAndUnterminatedHeadsAreReadAsFarAsTheyGo) {
  SaveData d;
  d.scriptFile = "main.txt";
  d.thumbnail.assign(kThumbnailBytes, '\x7F');
  d.date = {5, 7, 13, 31, 11, 126, 4, 364, 0};
  d.text = "abc";
  const std::string whole = Encode(d);
  auto withText = [&](std::string field) {  // the 400 bytes of the text field replaced
    std::string b = whole;
    field.resize(kTextBytes, '\0');
    b.replace(kTextOffset, kTextBytes, field);
    return b;
  };
  const std::string kanji = SJ("頁");  // two bytes, the first a lead byte
  const struct {
    const char* what;
    std::string bytes;
    size_t thumbnailBytes;  // how much of the thumbnail is the file's (the rest black)
    bool dateKnown;
    std::string text;
    bool broken;
  } table[] = {
      {"empty file", "", 0, false, "", true},
      {"half the thumbnail", whole.substr(0, 1000), 1000, false, "", true},
      {"the thumbnail and part of the date", whole.substr(0, kDateOffset + 20), kThumbnailBytes, false, "", true},
      {"up to the end of the date", whole.substr(0, kTextOffset), kThumbnailBytes, true, "", true},
      {"two bytes of text", whole.substr(0, kTextOffset + 2), kThumbnailBytes, true, "ab", true},
      {"the head only", whole.substr(0, kScriptNameOffset), kThumbnailBytes, true, "abc", true},
      {"text without a zero", withText(std::string(kTextBytes, 'x')), kThumbnailBytes, true, std::string(399, 'x'),
       true},
      {"a character across the 399th byte", withText(std::string(398, 'x') + kanji), kThumbnailBytes, true,
       std::string(398, 'x'), true},
      {"a lead byte before the zero", withText("ab" + kanji.substr(0, 1)), kThumbnailBytes, true, "ab", false},
      {"a file cut inside a character", whole.substr(0, kTextOffset + 1) + kanji.substr(0, 1), kThumbnailBytes, true,
       "a", true},
      {"a whole save", whole, kThumbnailBytes, true, "abc", false},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    const SlotHeader h = ParseSlotHeader(row.bytes);
    EXPECT_TRUE(h.exists);
    EXPECT_EQ(h.broken, row.broken) << h.error;
    ASSERT_EQ(h.thumbnail.size(), kThumbnailBytes);
    EXPECT_EQ(h.thumbnail.find_first_not_of('\x7F'),
              row.thumbnailBytes == kThumbnailBytes ? std::string::npos : row.thumbnailBytes);
    EXPECT_EQ(h.thumbnail.find_first_not_of('\0', row.thumbnailBytes), std::string::npos);
    EXPECT_EQ(h.dateKnown, row.dateKnown);
    if (row.dateKnown) {
      EXPECT_EQ(SlotDate(h.date), "2026/12/31 13:07");
    }
    EXPECT_EQ(h.text, row.text);
  }
}

// The choice flag of a slot shows "選択肢"; a damaged save keeps its date.
TEST(SaveSlotHeader, AChoiceOnScreenAndADamagedSavesDate) {
  SaveData d;
  d.scriptFile = "main.txt";
  d.date = {0, 5, 9, 2, 0, 127, 0, 1, 0};
  le::Put32(d.choiceState.data() + kChoiceActiveOffset, 1);
  std::string bytes = Encode(d);
  EXPECT_TRUE(ParseSlotHeader(bytes).atChoice);
  bytes.pop_back();  // one byte short: damaged
  const SlotHeader h = ParseSlotHeader(bytes);
  EXPECT_TRUE(h.broken && h.atChoice && h.dateKnown);
  EXPECT_EQ(SlotDate(h.date), "2027/01/02 09:05");
}

TEST(SaveSlotHeader, TheTextIsCutIntoLinesOf51Bytes) {
  const std::string kanji = SJ("頁");
  const struct {
    std::string text, lines;
  } table[] = {
      {std::string(51, 'a'), std::string(51, 'a')},
      {std::string(52, 'a'), std::string(52, 'a') + "\r\n"},
      {std::string(60, 'a'), std::string(52, 'a') + "\r\n" + std::string(8, 'a')},
      // A two-byte character counts 2: the one that brings the line to 52 ends it.
      {std::string(50, 'a') + kanji + "b", std::string(50, 'a') + kanji + "\r\nb"},
      // A break of the text starts the count again.
      {std::string(30, 'a') + "\r\n" + std::string(40, 'b'), std::string(30, 'a') + "\r\n" + std::string(40, 'b')},
      {"a\rb", "a\rb"},
  };
  for (const auto& row : table) EXPECT_EQ(SlotLines(row.text), row.lines) << row.text;
}

}  // namespace
