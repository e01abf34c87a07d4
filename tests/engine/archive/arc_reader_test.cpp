#include "engine/archive/arc_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/archive/arc_format.h"
#include "platform/little_endian.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "tools/fixtures/arc_writer.h"

namespace {

struct RawEntry {
  std::string name;  // up to 32 bytes; 32 bytes means no NUL
  uint32_t unpacked, stored, offset;
};

// An archive laid out by hand, for damage the writer never produces.
std::string RawArchive(uint32_t count, uint32_t compressed, const std::vector<RawEntry>& entries, std::string_view key,
                       const std::string& tail) {
  std::string out(8 + entries.size() * 44, '\0');
  auto* b = reinterpret_cast<unsigned char*>(out.data());
  le::Put32(b, count);
  le::Put32(b + 4, compressed);
  for (size_t i = 0; i < entries.size(); ++i) {
    unsigned char* e = b + 8 + i * 44;
    std::copy(entries[i].name.begin(), entries[i].name.end(), e);
    le::Put32(e + 32, entries[i].unpacked);
    le::Put32(e + 36, entries[i].stored);
    le::Put32(e + 40, entries[i].offset);
  }
  arc::Scramble(b + 8, entries.size() * 44, key);
  return out + tail;
}

class ArcReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { box.SetEcho(false); }
  std::string Write(const std::string& bytes, const std::string& name = "a.arc") {
    std::string path = (dir.path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string ReadAll(std::string_view name) {
    uint32_t size = 0;
    if (!reader.GetSize(name, size)) return "<absent>";
    std::string data(size, '\0');
    if (!reader.Read(name, data.data(), data.size())) return "<failed>";
    return data;
  }
  TempDir dir;
  CHeadlessMessageBox box;
  CArcReader reader{&box};
};

TEST_F(ArcReaderTest, ReadsWhatTheWriterStoredWithAndWithoutCompression) {
  std::string big;
  for (int i = 0; i < 3000; ++i) big += "line " + std::to_string(i % 97) + "\r\n";
  const std::string sjisName = SJ("背景\\空.bmp");
  std::vector<CArcWriteEntry> entries = {{"a.txt", "alpha"}, {sjisName, big}, {"z.csv", std::string(1, '\0')}};
  for (bool compressed : {false, true}) {
    for (std::string key : {"", "Mhon", "abcdef"}) {
      reader.SetKey(key);
      ASSERT_EQ(reader.OpenFile(Write(BuildArchive(entries, compressed, key))), 1);
      EXPECT_EQ(reader.count(), 3u);
      EXPECT_EQ(reader.compressed(), compressed ? 1u : 0u);
      EXPECT_EQ(ReadAll("a.txt"), "alpha");
      EXPECT_EQ(ReadAll(sjisName), big);
      EXPECT_EQ(ReadAll("z.csv"), std::string(1, '\0'));
      EXPECT_EQ(ReadAll("missing.txt"), "<absent>");
      EXPECT_EQ(reader.Exists("A.TXT"), 1);
      EXPECT_EQ(reader.Exists("b.txt"), 0);
    }
  }
  EXPECT_TRUE(box.shown().empty());
}

TEST_F(ArcReaderTest, KeyWrapsAcrossEntryBoundaries) {
  // A 6-byte key over 44-byte entries: scrambling with the stream walk must be undone the same way.
  const std::string key = "qwerty";
  std::vector<CArcWriteEntry> entries = {{"first.txt", "1"}, {"second.txt", "22"}, {"third.txt", "333"}};
  std::string bytes = BuildArchive(entries, false, key);
  // The second entry's name starts at directory byte 44, key position 44 % 6 = 2.
  EXPECT_EQ(static_cast<unsigned char>(bytes[8 + 44]), static_cast<unsigned char>('s' - 'e'));
  reader.SetKey(key);
  ASSERT_EQ(reader.OpenFile(Write(bytes)), 1);
  EXPECT_EQ(ReadAll("third.txt"), "333");
  // With the wrong key the names do not match.
  reader.SetKey("Mhon");
  ASSERT_EQ(reader.OpenFile(Write(bytes)), 1);
  EXPECT_EQ(ReadAll("third.txt"), "<absent>");
}

TEST_F(ArcReaderTest, CaseFoldingLeavesShiftJisSecondBytesAlone) {
  // "ア" is 0x83 0x41: its second byte is an ASCII "A" that must not be lowered.
  const std::string katakanaA = SJ("ア");
  ASSERT_EQ(katakanaA, "\x83\x41");
  std::vector<CArcWriteEntry> entries = {{"BG01.BMP", "upper"}, {katakanaA + ".txt", "kana"}};
  ASSERT_EQ(reader.OpenFile(Write(BuildArchive(entries, false, ""))), 1);
  EXPECT_EQ(ReadAll("bg01.bmp"), "upper");
  EXPECT_EQ(ReadAll("Bg01.Bmp"), "upper");
  EXPECT_EQ(ReadAll(katakanaA + ".TXT"), "kana");
  EXPECT_EQ(ReadAll("\x83\x61.txt"), "<absent>");  // a different character
}

TEST_F(ArcReaderTest, LaterDuplicateWinsAndEmptyEntryIsAbsent) {
  std::vector<CArcWriteEntry> entries = {{"dup.txt", "old"}, {"DUP.TXT", "new"}, {"empty.txt", ""}};
  reader.SetKey("Mhon");
  ASSERT_EQ(reader.OpenFile(Write(BuildArchive(entries, true, "Mhon"))), 1);
  EXPECT_EQ(ReadAll("dup.txt"), "new");
  EXPECT_EQ(ReadAll("empty.txt"), "<absent>");
  EXPECT_EQ(reader.Exists("empty.txt"), 0);
}

TEST_F(ArcReaderTest, MissingFileShowsTheMessageAtOpenAndAtRead) {
  const std::string missing = (dir.path() / "none.arc").string();
  EXPECT_EQ(reader.OpenFile(missing), 0);
  ASSERT_EQ(box.shown().size(), 1u);
  EXPECT_EQ(box.shown()[0].caption, "Error");
  EXPECT_EQ(box.shown()[0].text, missing +
                                     "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x93\x96\x82\xBD\x82\xE8"
                                     "\x82\xDC\x82\xB9\x82\xF1\n");
  EXPECT_EQ(box.shown()[0].flags, unsigned(MB_OK));

  // The file goes away after opening: the read shows the message and fails.
  std::string path = Write(BuildArchive({{"a.txt", "x"}}, false, ""));
  ASSERT_EQ(reader.OpenFile(path), 1);
  std::filesystem::remove(path);
  box.Clear();
  char c;
  EXPECT_EQ(reader.Read("a.txt", &c, 1), 0);
  EXPECT_EQ(reader.Exists("a.txt"), 0);
  ASSERT_EQ(box.shown().size(), 1u);
  EXPECT_EQ(box.shown()[0].text, path + SJ("ファイルが見当たりません") + "\n");
}

TEST_F(ArcReaderTest, DamagedArchivesAreRefusedWithoutReadingPastTheFile) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string name31(31, 'n');
  std::vector<Case> cases = {
      {"shorter than the header", std::string("\x01\x00\x00", 3)},
      {"directory past the end", RawArchive(2, 0, {{"a", 1, 1, 96}}, "", "x")},
      {"huge count", RawArchive(0xFFFFFFFF, 0, {}, "", std::string(100, '\0'))},
      {"count times 44 wraps in 32 bits", RawArchive(0x5D1745D2, 0, {}, "", std::string(100, '\0'))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reader.OpenFile(Write(c.bytes)), 0) << c.what;
    EXPECT_EQ(reader.opened(), 0) << c.what;
    EXPECT_FALSE(reader.lastError().empty()) << c.what;
  }
  EXPECT_TRUE(box.shown().empty());
}

TEST_F(ArcReaderTest, DamagedEntriesFailTheirReadOnly) {
  const std::string good = "good";
  // Entries: a sound one, one whose data runs past the end, one with a 32-byte name (no NUL),
  // one whose offset is far beyond the file, one whose offset + stored wraps in 32 bits.
  const uint32_t dataAt = 8 + 5 * 44;
  std::string bytes = RawArchive(5, 0,
                                 {{"good.txt", 4, 4, dataAt},
                                  {"long.txt", 100, 100, dataAt},
                                  {std::string(32, 'x'), 4, 4, dataAt},
                                  {"far.txt", 4, 4, 0xFFFFFF00},
                                  {"wrap.txt", 4, 0x200, 0xFFFFFF00}},
                                 "Mhon", good);
  reader.SetKey("Mhon");
  ASSERT_EQ(reader.OpenFile(Write(bytes)), 1);
  EXPECT_EQ(ReadAll("good.txt"), good);
  EXPECT_EQ(ReadAll("long.txt"), "<failed>");
  EXPECT_EQ(ReadAll("far.txt"), "<failed>");
  EXPECT_EQ(ReadAll("wrap.txt"), "<failed>");
  EXPECT_EQ(ReadAll(std::string(31, 'x')), "<absent>");  // the unterminated name is left out
  EXPECT_EQ(reader.Entries().size(), 4u);
  EXPECT_EQ(reader.unterminated(), 1u);  // and counted, for the tools' key check
}

TEST_F(ArcReaderTest, UncompressedEntryWithDifferingSizesIsRefused) {
  const uint32_t dataAt = 8 + 2 * 44;
  // stored 8 > unpacked 2: reading would write 8 bytes into a 2-byte buffer.
  std::string bytes = RawArchive(2, 0, {{"over.txt", 2, 8, dataAt}, {"under.txt", 8, 2, dataAt}}, "", "12345678");
  ASSERT_EQ(reader.OpenFile(Write(bytes)), 1);
  EXPECT_EQ(ReadAll("over.txt"), "<failed>");
  EXPECT_EQ(ReadAll("under.txt"), "<failed>");
  // A buffer smaller than the unpacked size is refused too.
  char small[1];
  EXPECT_EQ(reader.Read("under.txt", small, sizeof small), 0);
}

TEST_F(ArcReaderTest, CompressedEntryEndingEarlyFailsTheRead) {
  const uint32_t dataAt = 8 + 44;
  // Two literals where ten bytes are promised.
  std::string bytes = RawArchive(1, 1, {{"cut.bmp", 10, 3, dataAt}}, "",
                                 std::string("\x03"
                                             "ab",
                                             3));
  ASSERT_EQ(reader.OpenFile(Write(bytes)), 1);
  EXPECT_EQ(ReadAll("cut.bmp"), "<failed>");
}

TEST_F(ArcReaderTest, CanReadRefusesSizesTheDataCannotGive) {
  // Nine times the stored size is the most a stream can unpack to (a reference gives at most
  // 18 bytes for 2); the check runs before the caller allocates the unpacked size.
  const uint32_t dataAt = 8 + 4 * 44;
  const std::string packed("\x00\x00\xFF", 3);  // one reference of 18 bytes
  std::string bytes = RawArchive(4, 1,
                                 {{"ok.bmp", 18, 3, dataAt},
                                  {"most.bmp", 27, 3, dataAt},
                                  {"huge.bmp", 0xFFFFFFF0u, 3, dataAt},
                                  {"past.bmp", 18, 300, dataAt}},
                                 "", packed);
  ASSERT_EQ(reader.OpenFile(Write(bytes)), 1);
  EXPECT_EQ(reader.CanRead("ok.bmp"), 1);
  EXPECT_EQ(ReadAll("ok.bmp"), std::string(18, '\0'));
  EXPECT_EQ(reader.CanRead("most.bmp"), 1);
  EXPECT_EQ(reader.CanRead("huge.bmp"), 0);
  EXPECT_NE(reader.lastError().find("more than the stored data"), std::string::npos) << reader.lastError();
  EXPECT_EQ(reader.CanRead("past.bmp"), 0);
  EXPECT_EQ(reader.CanRead("none.bmp"), 0);
}

TEST_F(ArcReaderTest, ReopeningReplacesTheDirectory) {
  ASSERT_EQ(reader.OpenFile(Write(BuildArchive({{"one.txt", "1"}}, false, ""), "1.arc")), 1);
  ASSERT_EQ(reader.OpenFile(Write(BuildArchive({{"two.txt", "2"}}, false, ""), "2.arc")), 1);
  EXPECT_EQ(ReadAll("one.txt"), "<absent>");
  EXPECT_EQ(ReadAll("two.txt"), "2");
}

}  // namespace
