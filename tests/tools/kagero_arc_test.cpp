// The archive tool, run as a program: its archives read back through the game's reader, and
// archives laid out by the writer come out of the tool unchanged.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/archive/arc_format.h"
#include "engine/archive/arc_reader.h"
#include "engine/archive/archive_keys.h"
#include "engine/archive/definition_file.h"
#include "platform/little_endian.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"

namespace fs = std::filesystem;

namespace {

// Runs kagero_arc inside cwd, so relative names in args are looked up there. The args go to the
// shell unquoted, which lets one string carry several words and its own quotes. Each run starts
// stderr.txt afresh, so a test must look at the messages of one run before it starts the next.
ToolRun Tool(const std::string& args, const fs::path& cwd) {
  return RunShell("cd " + ShellQuote(cwd.string()) + " && " + ShellQuote(std::string(KAGERO_BIN_DIR) + "/kagero_arc") +
                  " " + args + " 2>" + ShellQuote((cwd / "stderr.txt").string()));
}

// Reads one entry in two steps, size first and then the bytes. The two marker strings make a
// failed comparison show whether the name was not found or its data could not be read.
std::string Entry(const CArcReader& reader, std::string_view name) {
  uint32_t size = 0;
  if (!reader.GetSize(name, size)) return "<absent>";
  std::string data(size, '\0');
  if (!reader.Read(name, data.data(), data.size())) return "<failed>";
  return data;
}

// Each test gets its own folder for inputs, archives and stderr.txt. The message box is a member,
// so it outlives the readers that the tests make as locals and hand its address to.
class KageroArcTest : public ::testing::Test {
 protected:
  std::string Stderr() { return ReadAll(dir.path() / "stderr.txt"); }
  TempDir dir;
  CHeadlessMessageBox box;
};

TEST_F(KageroArcTest, CreatedArchivesReadBackThroughTheGameReader) {
  std::string picture;
  // The values repeat every 251 bytes and shift by 0 to 2 with each block of 500, so LZSS has
  // repeats to find. At i = 500 the byte is 3500 % 251 + 1 = 238.
  for (int i = 0; i < 20000; ++i) picture += static_cast<char>((i * 7) % 251 + (i / 500) % 3);
  WriteFile(dir.path() / "src/bg/sky.bmp", picture);
  WriteFile(dir.path() / "src/背景.bmp", "kanji name");
  WriteFile(dir.path() / "src/start.txt", "こんにちは\n二行目\n");
  WriteFile(dir.path() / "src/system1.lib", "ヘッダ\nボタン,1,2\n");
  WriteFile(dir.path() / "src/raw.bin", "keep\nLF");
  CArchiveKeySettings keys;
  for (const char* flags : {"", "--lzss"}) {
    // Options may stand after the operands.
    ToolRun r = Tool(std::string("create out.arc src --text-crlf ") + flags, dir.path());
    ASSERT_EQ(r.status, 0) << Stderr();
    CArcReader reader(&box);
    reader.SetKey(keys.dataKey);
    ASSERT_EQ(reader.OpenFile((dir.path() / "out.arc").string()), 1);
    // An empty flags string has a zero first character, so the plain turn expects 0 and the --lzss
    // turn 1.
    EXPECT_EQ(reader.compressed(), *flags ? 1u : 0u);
    // The file was added as bg/sky.bmp; asking with capitals and a backslash shows that neither
    // case nor the kind of slash matters to the lookup.
    EXPECT_EQ(Entry(reader, "BG\\SKY.BMP"), picture);
    EXPECT_EQ(Entry(reader, SJ("背景.bmp")), "kanji name");
    // With --text-crlf the tool also turns the text from UTF-8 into Shift-JIS, not just the line
    // ends.
    EXPECT_EQ(Entry(reader, "start.txt"), SJ("こんにちは\r\n二行目\r\n"));
    EXPECT_EQ(Entry(reader, "raw.bin"), "keep\nLF");  // not a text file: unchanged
    std::string lib = Entry(reader, "system1.lib");
    // Scrambling keeps the length, so the size can be compared before the bytes are restored. The
    // assertion also guards the index of the last byte below.
    ASSERT_EQ(lib.size(), SJ("ヘッダ\r\nボタン,1,2\r\n").size());
    // The last plain byte is the line feed 0x0A, stored as 0x0A + 0x89 = 0x93.
    EXPECT_EQ(static_cast<unsigned char>(lib[lib.size() - 1]), static_cast<unsigned char>('\n' + 0x89));
    deffile::Unscramble(reinterpret_cast<uint8_t*>(lib.data()), lib.size(), keys.libKeyText);
    EXPECT_EQ(lib, SJ("ヘッダ\r\nボタン,1,2\r\n"));
  }
  // list: name in UTF-8, unpacked, stored, offset; cat --unscramble gives the plain text.
  ToolRun list = Tool("list out.arc", dir.path());
  // out.arc now comes from the second turn, made with --lzss, so cat and extract below have to
  // unpack what they read.
  ASSERT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("bg\\sky.bmp\t20000\t"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("背景.bmp\t10\t"), std::string::npos) << list.out;
  ToolRun cat = Tool("cat out.arc system1.lib --unscramble", dir.path());
  EXPECT_EQ(cat.status, 0);
  EXPECT_EQ(cat.out, SJ("ヘッダ\r\nボタン,1,2\r\n"));
  // extract puts every entry back under its folder.
  ToolRun ex = Tool("extract out.arc -C back --unscramble", dir.path());
  ASSERT_EQ(ex.status, 0) << Stderr();
  EXPECT_EQ(ReadAll(dir.path() / "back/bg/sky.bmp"), picture);
  EXPECT_EQ(ReadAll(dir.path() / "back/背景.bmp"), "kanji name");
  EXPECT_EQ(ReadAll(dir.path() / "back/system1.lib"), SJ("ヘッダ\r\nボタン,1,2\r\n"));
}

// Checks the stored bytes directly through the reader, since a tool that scrambled and unscrambled
// with the same wrong key would still agree with itself.
TEST_F(KageroArcTest, KeysAndLibKeyAreSettings) {
  WriteFile(dir.path() / "a.lib", "abc");
  ASSERT_EQ(Tool("create sys.arc --system a.lib", dir.path()).status, 0);
  CArcReader reader(&box);
  reader.SetKey("enkei");
  ASSERT_EQ(reader.OpenFile((dir.path() / "sys.arc").string()), 1);
  // Each byte moves up by 0x89, so 'a' is stored as 0x61 + 0x89 = 0xEA.
  EXPECT_EQ(Entry(reader, "a.lib"), std::string({char('a' + 0x89), char('b' + 0x89), char('c' + 0x89)}));
  ASSERT_EQ(Tool("create k.arc --key Zz --lib-key AB a.lib", dir.path()).status, 0);
  // The same reader is used again; the new key has to be set before the next OpenFile.
  reader.SetKey("Zz");
  ASSERT_EQ(reader.OpenFile((dir.path() / "k.arc").string()), 1);
  // All three bytes move by 'A', so 'a' becomes 0x61 + 0x41 = 0xA2. The second key character has
  // no effect on an entry this short.
  EXPECT_EQ(Entry(reader, "a.lib"), std::string({char('a' + 'A'), char('b' + 'A'), char('c' + 'A')}));
  EXPECT_EQ(Tool("cat k.arc a.lib --key Zz --lib-key AB --unscramble", dir.path()).out, "abc");
  // The wrong key finds nothing.
  EXPECT_EQ(Tool("cat k.arc a.lib", dir.path()).status, 1);
}

TEST_F(KageroArcTest, WriterArchivesComeOutOfTheToolUnchanged) {
  std::string big(9000, 'q');
  // Every 37th byte takes the low 8 bits of its position, which breaks up the long run of 'q';
  // position 259, for example, holds 3.
  for (size_t i = 0; i < big.size(); i += 37) big[i] = static_cast<char>(i);
  WriteFile(dir.path() / "w.arc", BuildArchive({{SJ("フォルダ\\絵.bmp"), big}, {"x.lib", "\x01\x02"}}, true, "enkei"));
  // Without -C the entries land in the current folder, which is the test's own.
  ToolRun r = Tool("extract --system w.arc", dir.path());
  ASSERT_EQ(r.status, 0) << Stderr();
  // The stored name is Shift-JIS with a backslash; on disk it becomes a UTF-8 name inside a real
  // folder.
  EXPECT_EQ(ReadAll(dir.path() / "フォルダ/絵.bmp"), big);
  EXPECT_EQ(ReadAll(dir.path() / "x.lib"), "\x01\x02");  // without --unscramble: as stored
  EXPECT_EQ(Tool("cat w.arc フォルダ/絵.bmp --system", dir.path()).out, big);
}

// Every refused create must leave old.arc byte for byte as it was. Its content is plain text and
// no archive, which is enough to show any overwrite.
TEST_F(KageroArcTest, CreateRefusesBadNamesAndKeepsTheOldArchive) {
  WriteFile(dir.path() / "old.arc", "previous");
  // The limit counts Shift-JIS bytes, not characters: the sixteen kanji take two bytes each, 32 in
  // all, one more than allowed. The last name is an emoji, which Shift-JIS has no code for.
  struct Case {
    const char* what;
    std::string file;
    std::string message;
  } cases[] = {
      {"name over 31 bytes", "src/" + std::string(32, 'n'), "longer than 31 bytes"},
      {"31 bytes of kanji and more", "src/" + std::string("一二三四五六七八九十一二三四五六"), "longer than 31 bytes"},
      {"no Shift-JIS form", "src/\xF0\x9F\x98\x80.txt", "does not convert"},
  };
  for (const auto& c : cases) {
    // Clearing the folder leaves one bad name for each case. The good ok.txt beside it shows that
    // a single bad name stops the whole archive.
    fs::remove_all(dir.path() / "src");
    WriteFile(dir.path() / "src/ok.txt", "ok");
    WriteFile(dir.path() / c.file, "x");
    ToolRun r = Tool("create old.arc src", dir.path());
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << c.what << ": " << Stderr();
    EXPECT_EQ(ReadAll(dir.path() / "old.arc"), "previous") << c.what;
  }
  fs::remove_all(dir.path() / "src");
  // The names differ only in case, which the archive treats as equal. The file system must tell
  // case apart for both files to exist.
  WriteFile(dir.path() / "src/Same.txt", "1");
  WriteFile(dir.path() / "src/same.TXT", "2");
  EXPECT_EQ(Tool("create old.arc src", dir.path()).status, 1);
  EXPECT_NE(Stderr().find("same name"), std::string::npos) << Stderr();
  EXPECT_EQ(ReadAll(dir.path() / "old.arc"), "previous");
  // A text that is not UTF-8 under --text-crlf.
  fs::remove_all(dir.path() / "src");
  // The bytes 0xFF and 0xFE never occur in UTF-8, so the conversion that --text-crlf asks for has
  // to fail.
  WriteFile(dir.path() / "src/bad.txt", "\xFF\xFE");
  EXPECT_EQ(Tool("create old.arc --text-crlf src", dir.path()).status, 1);
  EXPECT_EQ(ReadAll(dir.path() / "old.arc"), "previous");
  // No temporary file is left behind.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(KageroArcTest, ExtractRefusesNamesThatLeaveTheFolder) {
  fs::create_directories(dir.path() / "out");
  WriteFile(dir.path() / "evil.arc", BuildArchive({{"..\\escape.txt", "1"},
                                                   {"\\abs.txt", "2"},
                                                   {"/abs2.txt", "3"},
                                                   {"C:\\win.txt", "4"},
                                                   {"a\\..\\..\\up.txt", "5"},
                                                   {"fine\\ok.txt", "6"}},
                                                  false, "Mhon"));
  ToolRun r = Tool("extract evil.arc -C out", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadAll(dir.path() / "out/fine/ok.txt"), "6");  // the good entry still comes out
  EXPECT_FALSE(fs::exists(dir.path() / "escape.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "up.txt"));
  EXPECT_FALSE(fs::exists("/abs.txt"));
  // Counting the files also catches a refused entry that was written inside out under some altered
  // name, which the path checks above would miss.
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir.path() / "out"))
    if (e.is_regular_file()) ++files;
  EXPECT_EQ(files, 1u);
  EXPECT_NE(Stderr().find("refused"), std::string::npos);
}

// No byte of a name reaches the terminal raw: only tabs and line ends are control characters.
bool PrintsNoControlBytes(const std::string& text) {
  // The loop variable is unsigned because a signed char would make bytes from 0x80 up negative,
  // and the kanji in a listing would then count as control characters.
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) return false;
  return true;
}

TEST_F(KageroArcTest, AWrongKeyIsRefusedBeforeAnyNameIsShown) {
  const std::string kRefused = "not an archive of this key (try --key or --system)";
  WriteFile(dir.path() / "src/start.txt", "a");
  WriteFile(dir.path() / "src/bg/sky.bmp", "b");
  // Made with the tool's default key, which the last command of this test uses again to show that
  // the archive itself is good.
  ASSERT_EQ(Tool("create game.arc src", dir.path()).status, 0) << Stderr();
  // Read with the other key, the names have no end and the sizes are noise.
  for (const char* command :
       {"list game.arc --system", "extract game.arc --system -C out", "cat game.arc start.txt --key Abcd"}) {
    ToolRun r = Tool(command, dir.path());
    EXPECT_EQ(r.status, 1) << command;
    // Standard output must be empty, not just cut short: the key has to be judged before the first
    // name is printed.
    EXPECT_EQ(r.out, "") << command;
    EXPECT_NE(Stderr().find(kRefused), std::string::npos) << command << ": " << Stderr();
    EXPECT_TRUE(PrintsNoControlBytes(Stderr())) << command;
  }
  // The refusal also comes before extract makes its target folder.
  EXPECT_FALSE(fs::exists(dir.path() / "out"));

  // Names that end, but an entry whose data lies past the end of the file.
  std::string bytes = BuildArchive({{"a.txt", "abc"}, {"b.txt", "de"}}, false, "");
  // The position is 8 bytes of header, one 44-byte entry record and 40 bytes into the second
  // record, 92 in all. Writing 1000 there sends the data of b.txt far beyond the end of this small
  // file.
  le::Put32(reinterpret_cast<unsigned char*>(bytes.data()) + 8 + 44 + 40, 1000);
  WriteFile(dir.path() / "far.arc", bytes);
  EXPECT_EQ(Tool("list far.arc --key ''", dir.path()).status, 1);
  EXPECT_NE(Stderr().find(kRefused), std::string::npos) << Stderr();
  EXPECT_EQ(Tool("list game.arc", dir.path()).status, 0);  // the right key still lists
}

TEST_F(KageroArcTest, NamesThatDoNotPrintAreEscaped) {
  // An escape sequence, a DEL and a lead byte whose second byte is a space.
  WriteFile(dir.path() / "odd.arc",
            BuildArchive({{"red\x1b[31m.txt", "1"}, {"del\x7f.txt", "2"}, {"\x81 x.txt", "3"}, {SJ("背景.bmp"), "4"}},
                         false, "Mhon"));
  ToolRun r = Tool("list odd.arc", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(PrintsNoControlBytes(r.out)) << r.out;
  // The tab and the 1 after the name show that escaping leaves the columns of the listing in
  // place.
  EXPECT_NE(r.out.find("red\\x1B[31m.txt\t1\t"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("del\\x7F.txt\t"), std::string::npos) << r.out;
  // Only the lone lead byte is escaped; the space after it does not belong to a character and is
  // printed as itself.
  EXPECT_NE(r.out.find("\\x81 x.txt\t"), std::string::npos) << r.out;
  // Valid Shift-JIS pairs become UTF-8 and are not escaped, although their bytes lie outside
  // ASCII.
  EXPECT_NE(r.out.find("背景.bmp\t"), std::string::npos) << r.out;

  r = Tool("extract odd.arc -C out", dir.path());
  EXPECT_EQ(r.status, 1);  // the names that do not print are refused, the others come out
  EXPECT_TRUE(PrintsNoControlBytes(r.out + Stderr())) << Stderr();
  EXPECT_NE(Stderr().find("red\\x1B[31m.txt: refused: the name holds control characters"), std::string::npos)
      << Stderr();
  EXPECT_EQ(ReadAll(dir.path() / "out/背景.bmp"), "4");
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir.path() / "out"))
    if (e.is_regular_file()) ++files;
  EXPECT_EQ(files, 1u);
}

// The tool ends with 0 on success, 2 when the command line itself is wrong and 1 when a
// well-formed command fails in its work. Scripts can tell the cases apart by these values.
TEST_F(KageroArcTest, ExitCodesAndErrors) {
  EXPECT_EQ(Tool("--help", dir.path()).status, 0);
  EXPECT_NE(Tool("--help", dir.path()).out.find("usage: kagero_arc"), std::string::npos);
  EXPECT_EQ(Tool("", dir.path()).status, 2);
  EXPECT_EQ(Tool("frobnicate x", dir.path()).status, 2);
  EXPECT_EQ(Tool("list", dir.path()).status, 2);
  EXPECT_EQ(Tool("list a.arc --bogus", dir.path()).status, 2);
  // An archive name with nothing to put in it counts as a wrong command line, while a named input
  // that does not exist counts as failed work.
  EXPECT_EQ(Tool("create out.arc", dir.path()).status, 2);
  EXPECT_EQ(Tool("list missing.arc", dir.path()).status, 1);
  EXPECT_EQ(Tool("create out.arc no-such-file", dir.path()).status, 1);
  // The length is given because the zero bytes would otherwise end the string after four.
  WriteFile(dir.path() / "junk.arc", std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8));
  EXPECT_EQ(Tool("list junk.arc", dir.path()).status, 1);
  EXPECT_NE(Stderr().find("junk.arc"), std::string::npos);
  WriteFile(dir.path() / "one.arc", BuildArchive({{"a.txt", "a"}}, false, "Mhon"));
  EXPECT_EQ(Tool("cat one.arc b.txt", dir.path()).status, 1);
  EXPECT_NE(Stderr().find("b.txt: no such entry"), std::string::npos);
}

}  // namespace
