/*
 * Checks how the game finds its install folder and reads its data by name from five archives, one
 * for each kind of data, or from a data folder placed in front of them. Each test writes small
 * archives into a temporary folder, gets the paths from that folder or from a registry, opens the
 * archives and then reads entries, pictures or definition files. The paths must be known before
 * OpenArchives is called, since that call uses them. Failures are checked in two places, the error
 * log file and the recorded message boxes, because the game reports some in one and some in both.
 */
#include "engine/resource/resource_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/archive/definition_file.h"
#include "engine/graphics/dib.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/grey_map.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/install_registry.h"
#include "engine/resource/registry_install_source.h"
#include "platform/little_endian.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"
#include "tools/fixtures/image_files.h"

namespace fs = std::filesystem;

namespace {

// An install registry held in two maps. A test breaks one value at a time by editing the maps, or
// makes the whole key vanish through `m_exists`.
class CFakeRegistry : public IInstallRegistry {
 public:
  bool KeyExists(const std::string& key) override { return key == m_key && m_exists; }
  std::optional<std::string> GetString(const std::string& key, const std::string& name) override {
    // The count is checked first because operator[] would add an empty value under a missing name,
    // and the next lookup would then find it.
    if (!KeyExists(key) || !strings.count(name)) return std::nullopt;
    return strings[name];
  }
  std::optional<uint32_t> GetDword(const std::string& key, const std::string& name) override {
    if (!KeyExists(key) || !dwords.count(name)) return std::nullopt;
    return dwords[name];
  }
  std::map<std::string, std::string> strings;
  std::map<std::string, uint32_t> dwords;
  bool m_exists = true;
  // The key the install menu writes, in Shift-JIS bytes.
  std::string m_key =
      "Software\\\x83\x63\x83\x4C\x83\x4E\x83\x54\\\x8C\xA9\x96\x7B\xE6\x9D \x81\x60\x89\x93\x8C\x69"
      "\x82\xCC\x95\xC5\x81\x60\x81\x40\x91\xCC\x8C\xB1\x94\xC5";
};

std::tm FixedTime() {
  // Gives the stamp "2026/01/02 03:04" that LogLine expects; month 0 is January.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  return t;
}

class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.SetEcho(false);
    log.SetTimeSource(FixedTime);
    log.SetMessageBox(&box);
    // The log is started quiet, so the boxes that the tests count come from the resource code and
    // the archive reader, not from the log itself.
    log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
  }
  // Five archives in the install folder, made with the game's keys.
  void MakeGame(bool compressed = true) {
    CArchiveKeySettings keys;
    std::string lib = SJ("ヘッダ\r\nボタン,1,2\r\n");
    std::string scrambled = lib;
    // The text is scrambled in place before it is packed, so a definition file is protected once
    // by itself and again by its archive. "plain.csv" goes in as clear text to show that the file
    // name decides whether it gets unscrambled.
    deffile::Scramble(reinterpret_cast<uint8_t*>(scrambled.data()), scrambled.size(), keys.libKeyText);
    WriteFile(dir.path() / "msg.arc", BuildArchive({{"start.txt", SJ("こんにちは")}}, compressed, keys.dataKey));
    WriteFile(dir.path() / "gra.arc",
              BuildArchive({{"bg\\sky.bmp", std::string(5000, 'B')}}, compressed, keys.dataKey));
    WriteFile(dir.path() / "snd.arc", BuildArchive({{"se.ogg", "OggS"}}, compressed, keys.dataKey));
    WriteFile(dir.path() / "dat.arc", BuildArchive({{SJ("省略.csv"), "a,b\r\n"}}, compressed, keys.dataKey));
    // The system archive has its own key, while the other four share the data key.
    WriteFile(dir.path() / "system.arc",
              BuildArchive({{"system1.lib", scrambled}, {"SYSTEM3-1.LIB", scrambled}, {"plain.csv", lib}}, compressed,
                           keys.systemKey));
    // Keeps the clear text that every definition file must read back as.
    libText = lib;
  }
  std::string Log() { return ReadAll(dir.path() / "GameErrorLog.txt"); }
  std::string LogLine(const std::string& utf8Message, const std::string& detail) {
    // The message is converted to Shift-JIS but the detail is used as it stands, so a caller with
    // a Japanese file name must convert it first.
    return "2026/01/02 03:04 : " + SJ(utf8Message) + " [" + detail + "]\n";
  }

  TempDir dir;
  CHeadlessMessageBox box;
  CGameErrorLog log;
  // Declared after the log and the box because it is built with their addresses; members are built
  // in declaration order and destroyed in reverse.
  CResourceManager res{&log, &box};
  std::string libText;
};

TEST_F(ResourceManagerTest, ReadsEveryArchiveByteExactWithTwoZeroBytesAfter) {
  MakeGame();
  ASSERT_EQ(res.ReadInstallInfoFromFolder(dir.str()), 1);
  // The folder is kept with a trailing "/", so file names can simply be appended to it.
  EXPECT_EQ(res.installFolder(), dir.str() + "/");
  EXPECT_EQ(res.archivePath(4), dir.str() + "/system.arc");
  EXPECT_EQ(res.OpenArchives(), 1);
  EXPECT_EQ(Log(), "");

  struct Want {
    const char* name;
    int index;
    std::string data;
  } wants[] = {{"START.TXT", 0, SJ("こんにちは")},
               {"BG\\Sky.bmp", 1, std::string(5000, 'B')},
               {"se.ogg", 2, "OggS"},
               {nullptr, 3, "a,b\r\n"}};
  wants[3].name = nullptr;
  const std::string csv = SJ("省略.csv");
  for (const auto& w : wants) {
    // A null name stands for the Japanese file name, which has to be converted to Shift-JIS at run
    // time and so lives in a std::string.
    std::string name = w.name ? w.name : csv;
    CResourceBuffer buf;
    // Starts at a wrong value so that the check proves the read stored the size.
    uint32_t size = 99;
    ASSERT_EQ(res.ReadResource(name, w.index, buf, size), 1) << name;
    EXPECT_EQ(size, w.data.size());
    EXPECT_EQ(buf.text(), w.data);
    // The two zero bytes lie past `size` and aren't counted in it. They let the data be read as a
    // terminated string, even one of two-byte characters.
    EXPECT_EQ(buf.data()[size], 0);
    EXPECT_EQ(buf.data()[size + 1], 0);
    EXPECT_EQ(res.ResourceSize(name, w.index), w.data.size());
    EXPECT_EQ(res.ResourceExists(name, w.index), 1);
  }
  EXPECT_EQ(res.ResourceExists("se.ogg", 1), 0);  // each kind in its own archive
}

TEST_F(ResourceManagerTest, MissingEntryLogsTheSizeLineAndLeavesTheBufferEmpty) {
  MakeGame();
  res.ReadInstallInfoFromFolder(dir.str());
  res.OpenArchives();
  CResourceBuffer buf;
  // The buffer holds something beforehand, so finding it empty proves that the failed read cleared
  // it. The size, in contrast, keeps its old value.
  buf.Allocate(10);
  uint32_t size = 1234;
  EXPECT_EQ(res.ReadResource("nothing.bmp", 1, buf, size), 0);
  EXPECT_TRUE(buf.empty());
  EXPECT_EQ(size, 1234u);
  // An index past the five archives is handled like a missing entry and gives the same log line.
  EXPECT_EQ(res.ReadResource("x", 7, buf, size), 0);  // no such archive
  EXPECT_EQ(Log(), LogLine("[×]ファイルのサイズが取得できませんでした", "nothing.bmp") +
                       LogLine("[×]ファイルのサイズが取得できませんでした", "x"));
  // The stamp "2026/01/02 03:04 : " is 19 bytes long, so the message starts at offset 19.
  EXPECT_EQ(Log().substr(19, 3), "[\x81\x7E");  // "[×" in Shift-JIS
  EXPECT_EQ(res.ResourceSize("nothing.bmp", 1), 0u);
}

TEST_F(ResourceManagerTest, DamagedEntryIsNotHandedBackHalfDecoded) {
  // gra.arc promises 10 bytes but its compressed data ends after two.
  std::string bytes(8 + 44, '\0');
  bytes[0] = 1;
  bytes[4] = 1;
  std::string name = "cut.bmp";
  std::copy(name.begin(), name.end(), bytes.begin() + 8);
  // The entry starts after the 8-byte header. It holds the unpacked size 10 at offset 32, the
  // stored size 3 at offset 36 and the data's position at offset 40, which is 8 + 44 = 52, right
  // behind the directory.
  bytes[8 + 32] = 10;
  bytes[8 + 36] = 3;
  bytes[8 + 40] = 52;
  // Only the 44 directory bytes are scrambled, after all the fields are filled in; the header
  // before them stays plain.
  arc::Scramble(reinterpret_cast<unsigned char*>(bytes.data()) + 8, 44, "Mhon");
  WriteFile(dir.path() / "gra.arc", bytes + std::string("\x03"
                                                        "ab",
                                                        3));
  // Opens just this one archive. OpenArchives would also log the four missing ones and spoil the
  // comparison of the log.
  res.OpenArchive(1, (dir.path() / "gra.arc").string(), "Mhon");
  CResourceBuffer buf;
  uint32_t size = 7;
  EXPECT_EQ(res.ReadResource("cut.bmp", 1, buf, size), 0);
  EXPECT_TRUE(buf.empty());
  EXPECT_EQ(size, 7u);
  // The entry is in the directory and its size can be read, so the log has the message for a
  // failed read and not the one for a missing size.
  EXPECT_EQ(Log(), LogLine("[×]ファイルがアーカイブファイル内に見つかりませんでした", "cut.bmp"));
}

TEST_F(ResourceManagerTest, EntryPromisingMoreThanItsDataCanGiveIsRefusedBeforeAllocating) {
  // A damaged directory: three stored bytes said to unpack to almost 4 GB. The read must fail
  // without first making a buffer of that size.
  std::string bytes(8 + 44, '\0');
  bytes[0] = 1;
  bytes[4] = 1;
  std::string name = "huge.bmp";
  std::copy(name.begin(), name.end(), bytes.begin() + 8);
  // 0xFFFFFFF0 is 4,294,967,280 bytes. Written in little-endian order byte by byte, so the test
  // doesn't depend on the machine's own order.
  le::Put32(reinterpret_cast<unsigned char*>(bytes.data()) + 8 + 32, 0xFFFFFFF0u);
  bytes[8 + 36] = 3;
  bytes[8 + 40] = 52;
  arc::Scramble(reinterpret_cast<unsigned char*>(bytes.data()) + 8, 44, "Mhon");
  // The explicit length 3 is needed because the data begins with zero bytes, at which a plain C
  // string would end.
  WriteFile(dir.path() / "gra.arc", bytes + std::string("\x00\x00\xFF", 3));
  res.OpenArchive(1, (dir.path() / "gra.arc").string(), "Mhon");
  CResourceBuffer buf;
  uint32_t size = 7;
  EXPECT_EQ(res.ReadResource("huge.bmp", 1, buf, size), 0);
  EXPECT_TRUE(buf.empty());
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(Log(), LogLine("[×]ファイルがアーカイブファイル内に見つかりませんでした", "huge.bmp"));
}

TEST_F(ResourceManagerTest, MissingArchiveIsLoggedAndTheGameGoesOn) {
  res.ReadInstallInfoFromFolder(dir.str());
  res.OpenArchives();
  std::string expected;
  // One line for each archive, in index order, with its full path. The archive reader also shows a
  // box for each, which is why five boxes are counted while the log stays quiet.
  for (int i = 0; i < 5; ++i)
    expected +=
        LogLine("[×]アーカイブデータがありませんでした", dir.str() + "/" + CResourceManager::kDefaultArchiveNames[i]);
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(box.shown().size(), 5u);  // the reader's "…ファイルが見当たりません"
  char text[64];
  // With no archive open the call returns 0 but still fills the buffer, so the caller can show the
  // text either way.
  EXPECT_EQ(res.ArchiveDateText(0, text, sizeof text), 0);
  EXPECT_EQ(std::string(text), SJ("ファイル実行"));
  CResourceBuffer buf;
  uint32_t size = 0;
  EXPECT_EQ(res.ReadResource("start.txt", 0, buf, size), 0);
}

// A data folder stands in front of the archives: a folder without its archive is no error, an
// archive without its folder is read as ever, a definition file from the folder reads as its
// text, a picture loads by name, and the date text says the data come from files.
TEST_F(ResourceManagerTest, DataFolderIsReadBeforeTheArchives) {
  MakeGame();
  // These two archives are removed while their folders exist below, so an empty log proves that a
  // folder alone is enough.
  fs::remove(dir.path() / "msg.arc");
  fs::remove(dir.path() / "system.arc");
  const fs::path data = dir.path() / "data";
  WriteFile(data / "msg" / "start.txt", "[開始]\nこんにちは\n");
  WriteFile(data / "system" / "system1.lib", "ヘッダ\nボタン,1,2\n");
  WriteFile(data / "gra" / "bg" / "sky.bmp", std::string(7, 'F'));  // the folder's wins over gra.arc's
  res.SetDataFolder(data.string());
  ASSERT_EQ(res.ReadInstallInfoFromFolder(dir.str()), 1);
  res.OpenArchives();
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(box.shown().empty());
  CResourceBuffer buf;
  uint32_t size = 0;
  ASSERT_EQ(res.ReadResource("START.TXT", 0, buf, size), 1);
  // Files in the folder are UTF-8 with "\n" line ends, but the game gets what the archive would
  // have given: Shift-JIS with "\r\n".
  EXPECT_EQ(buf.text(), SJ("[開始]\r\nこんにちは\r\n"));
  ASSERT_EQ(res.ReadDefinitionFile("system1.lib", buf, size), 1);
  // The folder's copy is clear text, so the unscrambling done for a .lib from the archive must be
  // skipped here; applying it would garble the text.
  EXPECT_EQ(buf.text(), libText);
  ASSERT_EQ(res.ReadResource("bg\\sky.bmp", 1, buf, size), 1);
  EXPECT_EQ(buf.text(), std::string(7, 'F'));
  ASSERT_EQ(res.ReadResource("se.ogg", 2, buf, size), 1);  // no snd/ folder: the archive
  EXPECT_EQ(buf.text(), "OggS");
  // The system folder exists but lacks this file and the archive is gone, so the read fails and
  // the log names the file.
  EXPECT_EQ(res.ReadResource("system2.lib", 4, buf, size), 0);
  EXPECT_NE(Log().find("system2.lib"), std::string::npos);
  char text[64];
  EXPECT_EQ(res.ArchiveDateText(0, text, sizeof text), 0);
  EXPECT_EQ(std::string(text), SJ("ファイル実行"));
  EXPECT_EQ(res.ArchiveDateText(2, text, sizeof text), 1);  // snd.arc alone keeps its date
}

// A sub-folder made while the game runs (an author adds dat/ to a folder run) is read from the
// next rescan on, in front of its archive.
TEST_F(ResourceManagerTest, DataFolderMadeAfterTheStartJoinsAtTheNextRescan) {
  MakeGame();
  const fs::path data = dir.path() / "data";
  WriteFile(data / "msg" / "start.txt", "[開始]\n");
  res.SetDataFolder(data.string());
  ASSERT_EQ(res.ReadInstallInfoFromFolder(dir.str()), 1);
  res.OpenArchives();
  // There was no data/snd when the archives were opened, so this kind has no folder yet and its
  // archive answers.
  ASSERT_EQ(res.folder(2), nullptr);
  CResourceBuffer buf;
  uint32_t size = 0;
  ASSERT_EQ(res.ReadResource("se.ogg", 2, buf, size), 1);
  EXPECT_EQ(buf.text(), "OggS");
  WriteFile(data / "snd" / "se.ogg", "OggS from the folder");
  // The new file is not looked for before this call; the rescan is what attaches the folder.
  res.RescanDataFolders();
  ASSERT_NE(res.folder(2), nullptr);
  // Turns a path on disk back into the name that the game asks for.
  EXPECT_EQ(res.folder(2)->EntryNameOf(data / "snd" / "se.ogg"), "se.ogg");
  ASSERT_EQ(res.ReadResource("se.ogg", 2, buf, size), 1);
  EXPECT_EQ(buf.text(), "OggS from the folder");
  char text[64];
  // Once a folder serves this kind, the date text no longer describes the archive, although
  // snd.arc is still there.
  EXPECT_EQ(res.ArchiveDateText(2, text, sizeof text), 0);
  EXPECT_EQ(Log(), "");
}

TEST_F(ResourceManagerTest, ArchiveDateTextFormatsTheModificationTime) {
  MakeGame();
  res.ReadInstallInfoFromFolder(dir.str());
  // 2026-12-27 is a Sunday; set the file's time in local time.
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 27;
  when.tm_hour = 8;
  when.tm_min = 5;
  // With -1 mktime works out by itself whether summer time applies; a fixed value could move the
  // hour.
  when.tm_isdst = -1;
  std::time_t t = std::mktime(&when);
  // The file clock may count from another epoch than the system clock, so the time is carried over
  // as a distance from now.
  auto ft = fs::file_time_type::clock::now() +
            std::chrono::duration_cast<fs::file_time_type::duration>(std::chrono::system_clock::from_time_t(t) -
                                                                     std::chrono::system_clock::now());
  fs::last_write_time(dir.path() / "msg.arc", ft);
  res.OpenArchives();
  char text[64];
  ASSERT_EQ(res.ArchiveDateText(0, text, sizeof text), 1);
  EXPECT_EQ(std::string(text), "2026/12/27(" + SJ("日") + ") 08:05");
  char small[8];
  // Eight bytes hold seven characters and the NUL, so the text is cut after "2026/12" and is still
  // terminated.
  res.ArchiveDateText(0, small, sizeof small);
  EXPECT_EQ(std::string(small), "2026/12");
}

TEST_F(ResourceManagerTest, DefinitionFilesAreUnscrambledOnlyWhenNamedLib) {
  MakeGame();
  res.ReadInstallInfoFromFolder(dir.str());
  res.OpenArchives();
  CResourceBuffer buf;
  uint32_t size = 0;
  ASSERT_EQ(res.ReadDefinitionFile("system1.lib", buf, size), 1);
  EXPECT_EQ(buf.text(), libText);
  // The extension is compared without regard to case. A check for ".lib" alone would hand back
  // scrambled bytes.
  ASSERT_EQ(res.ReadDefinitionFile("system3-1.LIB", buf, size), 1);  // capital extension
  EXPECT_EQ(buf.text(), libText);
  ASSERT_EQ(res.ReadDefinitionFile("plain.csv", buf, size), 1);
  EXPECT_EQ(buf.text(), libText);
  deffile::CTable table(buf.text(), 1, 10);
  // The text has two lines, but the heading isn't counted as a row. Row 0 is therefore the button
  // line, and its column 2 reads as 2.
  ASSERT_EQ(table.rows(), 1u);
  EXPECT_EQ(table.Field(0, 0), SJ("ボタン"));
  EXPECT_EQ(table.FieldInt(0, 2), 2);
  // Data tables come from the data archive unchanged.
  ASSERT_EQ(res.ReadResource(SJ("省略.csv"), 3, buf, size), 1);
  EXPECT_EQ(buf.text(), "a,b\r\n");
}

TEST_F(ResourceManagerTest, MissingStartupDefinitionFileShowsItsMessage) {
  MakeGame();
  res.ReadInstallInfoFromFolder(dir.str());
  res.OpenArchives();
  CResourceBuffer buf;
  uint32_t size = 0;
  EXPECT_EQ(res.ReadStartupDefinitionFile("system2.lib", buf, size), 0);
  // A startup file that is missing adds a box to the usual log line; the log is quiet, so the box
  // comes from this call.
  ASSERT_EQ(box.shown().size(), 1u);
  EXPECT_EQ(box.shown()[0].caption, "ERROR");
  EXPECT_EQ(box.shown()[0].text, "system2.lib \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42");
  EXPECT_EQ(box.shown()[0].flags, unsigned(MB_OK));
  EXPECT_EQ(Log(), LogLine("[×]ファイルのサイズが取得できませんでした", "system2.lib"));
}

TEST_F(ResourceManagerTest, RegistryInstallInformation) {
  CFakeRegistry reg;
  reg.strings = {{"INSTALL_PATH", dir.str()}, {"PICT_ARC", "/g/gra.arc"}, {"SCRIPT_ARC", "/g/msg.arc"},
                 {"SOUND_ARC", "/g/snd.arc"}, {"DATA_ARC", "/g/dat.arc"}, {"LIB_ARC", "/g/system.arc"},
                 {"MEDIA_TYPE", "CD"}};
  reg.dwords = {{"INSTALL_TYPE", 1}};
  res.SetRegistry(&reg);
  ASSERT_EQ(res.ReadInstallInfo(1), 1);
  EXPECT_EQ(res.installFolder(), dir.str() + "/");
  // The value names don't follow the archive order: SCRIPT_ARC goes to index 0 and PICT_ARC to
  // index 1.
  EXPECT_EQ(res.archivePath(0), "/g/msg.arc");
  EXPECT_EQ(res.archivePath(1), "/g/gra.arc");
  EXPECT_EQ(res.archivePath(4), "/g/system.arc");
  EXPECT_EQ(res.mediaType(), "CD");
  EXPECT_EQ(res.installType(), 1u);
  EXPECT_TRUE(box.shown().empty());

  auto expectNotInstalled = [&](const char* what) {
    // Uses a new manager for each case, so that nothing read successfully before can hide a
    // missing value. The registry is captured by reference and shows the edits made between the
    // calls.
    CResourceManager other(&log, &box);
    other.SetRegistry(&reg);
    box.Clear();
    EXPECT_EQ(other.ReadInstallInfo(1), 0) << what;
    ASSERT_EQ(box.shown().size(), 1u) << what;
    EXPECT_EQ(box.shown()[0].caption,
              "\x8C\xA9\x96\x7B\xE6\x9D \x81\x60\x89\x93\x8C\x69\x82\xCC\x95\xC5\x81\x60\x81\x40"
              "\x91\xCC\x8C\xB1\x94\xC5");
    EXPECT_EQ(box.shown()[0].text, SJ("『ゲーム』がインストールされていません。"));
    EXPECT_EQ(box.shown()[0].flags, unsigned(MB_ICONERROR));
  };
  reg.dwords.clear();
  expectNotInstalled("no INSTALL_TYPE");
  // Each value is put back before the next one is broken, so every case fails for one reason only.
  reg.dwords = {{"INSTALL_TYPE", 1}};
  reg.strings.erase("LIB_ARC");
  expectNotInstalled("no LIB_ARC");
  reg.strings["LIB_ARC"] = "/g/system.arc";
  reg.strings["INSTALL_PATH"] = std::string(259, 'p');  // no room left for the "/"
  expectNotInstalled("install path too long");
  reg.strings["INSTALL_PATH"] = dir.str();
  reg.m_exists = false;
  expectNotInstalled("no key");
}

TEST_F(ResourceManagerTest, ReadsWhatTheInstallMenuWroteToTheRegistryFile) {
  const fs::path file = dir.path() / "registry.ini";
  CRegistry reg(file);
  CFakeRegistry names;  // only for the key text
  const std::string& key = names.m_key;
  ASSERT_TRUE(reg.SetString(key, "INSTALL_PATH", dir.str()));
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(reg.SetString(key, CResourceManager::kRegistryValueNames[i],
                              dir.str() + "/" + CResourceManager::kDefaultArchiveNames[i]));
  ASSERT_TRUE(reg.SetString(key, "MEDIA_TYPE", "DVD"));
  CRegistryInstallSource source(file);
  res.SetRegistry(&source);
  // Everything but INSTALL_TYPE is present, and that one gap is enough for a refusal. The same
  // manager succeeds once the value is there, so a failed read doesn't block a later one.
  EXPECT_EQ(res.ReadInstallInfo(1), 0);  // INSTALL_TYPE still missing
  EXPECT_EQ(box.shown().size(), 1u);
  ASSERT_TRUE(reg.SetDword(key, "INSTALL_TYPE", 2));
  ASSERT_EQ(res.ReadInstallInfo(1), 1);
  EXPECT_EQ(res.installType(), 2u);
  EXPECT_EQ(res.archivePath(2), dir.str() + "/snd.arc");
  // The archives are made only after the install information was read: that step takes the paths
  // as text and doesn't need the files, while OpenArchives does. They are uncompressed here,
  // unlike in the other tests.
  MakeGame(false);
  res.OpenArchives();
  EXPECT_EQ(res.ResourceExists("se.ogg", 2), 1);
}

TEST_F(ResourceManagerTest, RegistryPathsAreShiftJisTextOfUtf8FileNames) {
  // The install menu stores the folder it made ("…/ツキクサ/見本譚…/") as Shift-JIS text; the
  // files on disk carry UTF-8 names.
  const std::string folderUtf8 = dir.str() + "/ツキクサ/見本譚 ～遠景の頁～　体験版/";
  std::filesystem::create_directories(folderUtf8);
  CArchiveKeySettings keys;
  WriteFile(folderUtf8 + "snd.arc", BuildArchive({{"se.ogg", "OggS"}}, false, keys.dataKey));
  const fs::path file = dir.path() / "registry.ini";
  CRegistry reg(file);
  CFakeRegistry names;
  const std::string& key = names.m_key;
  ASSERT_TRUE(reg.SetString(key, "INSTALL_PATH", SJ(folderUtf8)));
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(reg.SetString(key, CResourceManager::kRegistryValueNames[i],
                              SJ(folderUtf8) + CResourceManager::kDefaultArchiveNames[i]));
  ASSERT_TRUE(reg.SetString(key, "MEDIA_TYPE", "DVD-ROM"));
  ASSERT_TRUE(reg.SetDword(key, "INSTALL_TYPE", 0));
  CRegistryInstallSource source(file);
  res.SetRegistry(&source);
  ASSERT_EQ(res.ReadInstallInfo(1), 1);
  // The folder comes back in UTF-8, the form that the file system needs, although the registry
  // holds Shift-JIS.
  EXPECT_EQ(res.installFolder(), folderUtf8);
  EXPECT_EQ(res.InstallFile("sys\\option.dat"), folderUtf8 + "sys/option.dat");
  res.OpenArchives();
  // Finding the entry proves that the converted path opens the real file on disk.
  EXPECT_EQ(res.ResourceExists("se.ogg", 2), 1);

  // Text that is no Shift-JIS (a lone lead byte) names no file: not installed.
  ASSERT_TRUE(reg.SetString(key, "PICT_ARC", "/g/\x81"));
  box.Clear();
  EXPECT_EQ(res.ReadInstallInfo(1), 0);
  EXPECT_EQ(box.shown().size(), 1u);
}

TEST_F(ResourceManagerTest, InstallFilesMapFoldersAndNeverTruncate) {
  // The folder already ends in "/", and a second one must not be added.
  res.ReadInstallInfoFromFolder(dir.str() + "/");
  const std::string base = dir.str() + "/";
  EXPECT_EQ(res.InstallFile("sys\\kidoku.dat"), base + "sys/kidoku.dat");
  EXPECT_EQ(res.InstallFile("save\\save1.sav"), base + "save/save1.sav");
  // "表" ends in a 0x5C byte that is not a folder separator.
  EXPECT_EQ(res.InstallFile(SJ("表\\x")), base + SJ("表") + "/x");

  // The size includes the NUL. With one byte less the call returns 0 and leaves an empty string,
  // so a caller that ignores the result never works with a shortened path.
  std::vector<char> buf(base.size() + 1);
  EXPECT_EQ(res.InstallFolder(buf.data(), buf.size()), 1);
  EXPECT_EQ(std::string(buf.data()), base);
  EXPECT_EQ(res.InstallFolder(buf.data(), buf.size() - 1), 0);
  EXPECT_EQ(buf[0], 0);
  std::vector<char> fileBuf(base.size() + 9);  // room for "save.sav" and the NUL
  EXPECT_EQ(res.InstallFile("save.sav", fileBuf.data(), fileBuf.size()), 1);
  // "save1.sav" has nine characters and needs ten bytes with the NUL, one more than there is. A
  // cut name could point at another file.
  EXPECT_EQ(res.InstallFile("save1.sav", fileBuf.data(), fileBuf.size()), 0);  // would be cut to "save1.sa"
  EXPECT_EQ(fileBuf[0], 0);

  EXPECT_EQ(res.MakeInstallFolder("save\\"), 1);
  EXPECT_TRUE(fs::is_directory(dir.path() / "save"));
  EXPECT_EQ(res.MakeInstallFolder("save"), 1);  // already there

  // Movies are on unless movie.ini exists in the install folder; an empty file is enough to turn
  // them off.
  EXPECT_EQ(res.MoviesEnabled(), 1);
  WriteFile(dir.path() / "movie.ini", "");
  EXPECT_EQ(res.MoviesEnabled(), 0);
}

}  // namespace

namespace {

TEST_F(ResourceManagerTest, PicturesLoadByNameAndFailuresNameTheFile) {
  MakeGame();
  CArchiveKeySettings keys;
  imagefiles::BmpLayout layout;
  layout.width = 3;
  layout.height = 2;
  // Blue is 7 in every pixel while red and green vary with x and y, so a grey map that took
  // another channel would show a different value.
  layout.pixel = [](int x, int y) { return 0xFF000000u | (x * 40u) << 16 | (y * 90u) << 8 | 7u; };
  WriteFile(
      dir.path() / "gra.arc",
      BuildArchive({{"chara.bmp", imagefiles::MakeBmp(layout)}, {"bad.bmp", "BMnot a picture"}}, true, keys.dataKey));
  CDirectDrawManager surfaces;
  ASSERT_EQ(surfaces.Init(nullptr, 0), 0);
  CDirectDrawSurface primary;
  // The primary comes before any picture is loaded, because it gives the manager its display
  // format.
  surfaces.CreatePrimary(primary);
  // Joined before OpenArchives is called; afterwards the manager's default archive is the picture
  // archive, so surfaces can be loaded by name.
  res.SetSurfaceManager(&surfaces);
  ASSERT_EQ(res.ReadInstallInfoFromFolder(dir.str()), 1);
  res.OpenArchives();
  EXPECT_EQ(surfaces.defaultArchive(), &res.archive(CResourceManager::kImage));

  CDirectDrawSurface surface;
  ASSERT_EQ(res.LoadSurface("CHARA.BMP", surface), 1);  // names are looked up case-folded
  EXPECT_EQ(surface.width(), 3);
  EXPECT_EQ(surface.height(), 2);
  CGreyMap mask;
  ASSERT_EQ(res.LoadGreyMap("chara.bmp", mask), 1);
  // At (0, 1) red is 0, green 90 and blue 7, and the mask takes the 7.
  EXPECT_EQ(mask.row(1)[0], 7);  // the blue byte
  CDIB image;
  ASSERT_EQ(res.LoadDib("chara.bmp", image), 1);

  // The surface still holds "chara.bmp" at this point, so the failed load has to empty it rather
  // than leave the old picture to be drawn.
  EXPECT_EQ(res.LoadSurface("nothere.bmp", surface), 0);
  EXPECT_EQ(surface.width(), 0);  // released, not left holding the last picture
  // This entry is found but is no picture, so the log says that the image could not be read
  // instead of that the file is missing.
  EXPECT_EQ(res.LoadGreyMap("bad.bmp", mask), 0);
  EXPECT_EQ(Log(), LogLine("[×]ファイルがアーカイブファイル内に見つかりませんでした", "nothere.bmp") +
                       LogLine("[×]画像ファイルを読み込めませんでした", "bad.bmp"));
}

}  // namespace
