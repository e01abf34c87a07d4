#include "engine/archive/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/archive/arc_reader.h"
#include "engine/archive/archive_keys.h"
#include "engine/archive/definition_file.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"

namespace fs = std::filesystem;

namespace {

std::string Entry(const CArcReader& reader, std::string_view name) {
  uint32_t size = 0;
  if (!reader.GetSize(name, size)) return "<absent>";
  if (!reader.CanRead(name)) return "<unreadable>";
  std::string data(size, '\0');
  if (!reader.Read(name, data.data(), data.size())) return "<failed>";
  return data;
}

std::string Entry(const CDataFolder& folder, std::string_view name) {
  const arc::CArcEntry* e = folder.Find(name);
  if (!e) return "<absent>";
  std::string data(e->unpacked, '\0');
  if (!folder.Read(name, data.data(), data.size())) return "<failed>";
  return data;
}

// A file's new contents with a new modification time, whatever the file system's resolution.
void Rewrite(const fs::path& path, const std::string& bytes) {
  const auto before = fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type{};
  WriteFile(path, bytes);
  fs::last_write_time(path, before + std::chrono::seconds(1));
}

class DataFolderTest : public ::testing::Test {
 protected:
  TempDir dir;
  CArchiveKeySettings keys;
};

// The same sources read from the folder and from the archive the archive tool packs of them
// give the same bytes: text converted to Shift-JIS with CR LF, ".lib" files scrambled (the
// definition-file read unscrambles both alike), pictures untouched, names of sub-folders and
// Japanese names alike.
TEST_F(DataFolderTest, ReadsWhatTheArchiveToolPacksOfTheSameSources) {
  const fs::path src = dir.path() / "system";
  const std::string utf8Script = "[開始]\n【ひより】「おはよう」<KW>\n\n末尾";
  WriteFile(src / "main.txt", utf8Script);
  WriteFile(src / "表.csv", "名前,値\r\n一,1\n");  // CR LF already there stays one CR LF
  WriteFile(src / "system4.lib", "ヘッダ\nボタン,1,2\n");
  WriteFile(src / "UPPER.LIB", "大文字\n");
  WriteFile(src / "sub" / "絵.png", std::string("\x89PNG\r\n\x1a\n\0\n", 11));
  ASSERT_EQ(RunShell(std::string(KAGERO_BIN_DIR) + "/kagero_arc create " + ShellQuote((dir.path() / "s.arc").string()) +
                     " --system --text-crlf " + ShellQuote(src.string() + "/") + " 2>&1")
                .status,
            0);
  CArcReader archive;
  archive.SetKey(keys.systemKey);
  ASSERT_TRUE(archive.OpenFile((dir.path() / "s.arc").string()));
  CDataFolder folder(src, keys.libKeyText);
  ASSERT_TRUE(folder.Rescan());
  CArcReader overlay;
  overlay.SetFolder(&folder);

  const char* names[] = {"main.txt", "表.csv", "system4.lib", "upper.lib", "sub\\絵.png", "SUB\\絵.PNG"};
  for (const char* utf8 : names) {
    const std::string name = SJ(utf8);
    SCOPED_TRACE(utf8);
    ASSERT_NE(Entry(archive, name), "<absent>");
    EXPECT_EQ(Entry(folder, name), Entry(archive, name));
    EXPECT_EQ(Entry(overlay, name), Entry(archive, name));
  }
  EXPECT_EQ(Entry(folder, "main.txt"), SJ("[開始]\r\n【ひより】「おはよう」<KW>\r\n\r\n末尾"));
  std::string lib = Entry(folder, "system4.lib");
  deffile::Unscramble(reinterpret_cast<uint8_t*>(lib.data()), lib.size(), keys.libKeyText);
  EXPECT_EQ(lib, SJ("ヘッダ\r\nボタン,1,2\r\n"));
  // The folder lists its files in name order (letter case not counted), with the archive's names.
  std::vector<std::string> listed;
  for (const arc::CArcRecord* r : overlay.Entries()) listed.push_back(r->entry.name);
  EXPECT_EQ(listed,
            (std::vector<std::string>{"main.txt", SJ("sub\\絵.png"), "system4.lib", "UPPER.LIB", SJ("表.csv")}));
}

// What the archive would not hold is not there either, and each says why; hidden files (editor
// back-ups) are no entries.
TEST_F(DataFolderTest, EmptyUnconvertibleAndHiddenFilesAreAbsent) {
  WriteFile(dir.path() / "empty.txt", "");
  WriteFile(dir.path() / "latin1.txt", "caf\xe9\n");
  WriteFile(dir.path() / "emoji.txt", "\xf0\x9f\x98\x80\n");  // UTF-8 with no Shift-JIS form
  WriteFile(dir.path() / ".main.txt.swp", "x");
  WriteFile(dir.path() / ".git" / "config", "x");
  CDataFolder folder(dir.path(), keys.libKeyText);
  ASSERT_TRUE(folder.Rescan());
  EXPECT_EQ(folder.Find("empty.txt"), nullptr);
  EXPECT_NE(folder.lastError().find("empty"), std::string::npos);
  for (const char* name : {"latin1.txt", "emoji.txt"}) {
    EXPECT_EQ(folder.Find(name), nullptr) << name;
    EXPECT_NE(folder.lastError().find("not UTF-8 that converts to Shift-JIS"), std::string::npos) << name;
  }
  EXPECT_EQ(folder.Find(".main.txt.swp"), nullptr);
  EXPECT_EQ(folder.Find(".git\\config"), nullptr);
  EXPECT_TRUE(folder.Entries().empty());
}

// An edited file is read as it is now (its size too); a new one after a rescan; a removed one
// is absent at once.
TEST_F(DataFolderTest, EditsAreSeenAtTheNextRead) {
  Rewrite(dir.path() / "main.txt", "一\n");
  CDataFolder folder(dir.path(), keys.libKeyText);
  ASSERT_TRUE(folder.Rescan());
  EXPECT_EQ(Entry(folder, "main.txt"), SJ("一\r\n"));
  Rewrite(dir.path() / "main.txt", "一\n二\n");
  EXPECT_EQ(Entry(folder, "main.txt"), SJ("一\r\n二\r\n"));
  Rewrite(dir.path() / "new.txt", "新\n");
  EXPECT_EQ(Entry(folder, "new.txt"), "<absent>");
  ASSERT_TRUE(folder.Rescan());
  EXPECT_EQ(Entry(folder, "new.txt"), SJ("新\r\n"));
  fs::remove(dir.path() / "main.txt");
  EXPECT_EQ(Entry(folder, "main.txt"), "<absent>");
  EXPECT_EQ(folder.EntryNameOf(dir.path() / "sub" / "絵.png"), SJ("sub\\絵.png"));
  EXPECT_EQ(folder.EntryNameOf(dir.path() / ".." / "x.txt"), "");
}

// The folder stands in front of the archive: its files win, the archive gives the rest, and a
// listing holds each name once.
TEST_F(DataFolderTest, TheArchiveGivesWhatTheFolderLacks) {
  const std::string path = (dir.path() / "m.arc").string();
  WriteFile(path, BuildArchive({{"main.txt", "archive main"}, {"other.txt", "archive other"}}, false, keys.dataKey));
  WriteFile(dir.path() / "msg" / "main.txt", "folder main");
  CDataFolder folder(dir.path() / "msg", keys.libKeyText);
  ASSERT_TRUE(folder.Rescan());
  CArcReader reader;
  reader.SetKey(keys.dataKey);
  ASSERT_TRUE(reader.OpenFile(path));
  reader.SetFolder(&folder);
  EXPECT_EQ(Entry(reader, "MAIN.TXT"), "folder main");
  EXPECT_EQ(Entry(reader, "other.txt"), "archive other");
  EXPECT_TRUE(reader.Exists("main.txt"));
  EXPECT_FALSE(reader.Exists("none.txt"));
  std::vector<std::string> listed;
  for (const arc::CArcRecord* r : reader.Entries()) listed.push_back(r->entry.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"main.txt", "other.txt"}));
  // Without the archive the folder alone answers.
  CArcReader alone;
  alone.SetFolder(&folder);
  EXPECT_EQ(Entry(alone, "main.txt"), "folder main");
  EXPECT_EQ(Entry(alone, "other.txt"), "<absent>");
}

}  // namespace
