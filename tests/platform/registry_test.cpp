/*
 * Tests a registry of keys and typed values that is kept in one text file. A test usually writes
 * through one CRegistry and reads back through the same object, a second one or the raw file. Key
 * and value names are Shift_JIS byte strings, whose second bytes can look like a backslash or a
 * letter, whereas the file holds UTF-8. Further tests cover deletion, whole-file replacement,
 * damaged files, writers in several processes and the choice of the default path.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

// Replaces the contents with exactly these bytes, so that a test can put damaged text on disk. The
// parent folder has to exist already.
void WriteAll(const std::filesystem::path& p, std::string_view data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Gives each test a folder of its own. Neither registry.ini nor its parent folder exists at first,
// so the first successful Set has to make both. The member dir must stay declared before file,
// whose initialiser reads it.
class RegistryTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path file = dir.path() / "kagero_ex" / "registry.ini";
  const std::string gameKey = SJ("Software\\ツキクサ\\見本譚 ～遠景の頁～　体験版");
};

TEST_F(RegistryTest, ValuesSurviveTheFileByteForByte) {
  CRegistry reg(file);
  EXPECT_FALSE(reg.KeyExists(gameKey));
  const std::string path = SJ("C:\\ゲーム\\ソフト表\\");  // trail bytes 0x5C inside ソ and 表
  // Bytes that are not text: NUL, quote, line ends, an unassigned pair, a lone lead byte at the end.
  const std::string odd = std::string("a\0\"b\r\n\t\\", 9) + "\x85\x40" + "\x7F" + "\x81";
  ASSERT_TRUE(reg.SetString(gameKey, "INSTALL_PATH", path));
  ASSERT_TRUE(reg.SetString(gameKey, "ODD", odd));
  // The empty name is a value like the others, read back below under the same empty name.
  ASSERT_TRUE(reg.SetString(gameKey, "", "default value"));
  ASSERT_TRUE(reg.SetDword(gameKey, "INSTALL_TYPE", 0xFFFFFFFFu));
  // A stored 0 must stay distinct from a missing value, which reads as nullopt.
  ASSERT_TRUE(reg.SetDword(gameKey, "ZERO", 0));

  CRegistry other(file);  // a fresh reader sees only what is in the file
  EXPECT_TRUE(other.KeyExists(gameKey));
  EXPECT_EQ(other.GetString(gameKey, "INSTALL_PATH"), path);
  EXPECT_EQ(other.GetString(gameKey, "ODD"), odd);
  EXPECT_EQ(other.GetString(gameKey, ""), "default value");
  EXPECT_EQ(other.GetDword(gameKey, "INSTALL_TYPE"), 0xFFFFFFFFu);
  EXPECT_EQ(other.GetDword(gameKey, "ZERO"), 0u);
  // The type is part of the value.
  EXPECT_EQ(other.GetDword(gameKey, "INSTALL_PATH"), std::nullopt);
  EXPECT_EQ(other.GetString(gameKey, "INSTALL_TYPE"), std::nullopt);
  EXPECT_EQ(other.GetString(gameKey, "MISSING"), std::nullopt);

  // The file is readable UTF-8 text.
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find("見本譚 ～遠景の頁～　体験版"), std::string::npos);
  EXPECT_NE(text.find("ソフト表"), std::string::npos);
  EXPECT_NE(text.find("dword:ffffffff"), std::string::npos);
  // The whole text has to convert back, so the bytes in ODD that are not text cannot stand raw in
  // the file.
  std::string back;
  EXPECT_TRUE(sjis::TryFromUtf8(text, back));
}

TEST_F(RegistryTest, NamesIgnoreAsciiCaseButNotTwoByteCharacters) {
  CRegistry reg(file);
  ASSERT_TRUE(reg.SetString(gameKey, "Install_Path", "x"));
  // The key differs in case and by a trailing separator, the value name in case only, so this
  // overwrites x instead of adding a second value.
  ASSERT_TRUE(reg.SetString(SJ("SOFTWARE\\ツキクサ\\見本譚 ～遠景の頁～　体験版\\"), "INSTALL_PATH", "y"));
  // A doubled separator counts as one, so this reaches the same key.
  EXPECT_EQ(reg.GetString(SJ("software\\\\ツキクサ\\見本譚 ～遠景の頁～　体験版"), "install_path"), "y");
  // A leading separator is skipped, and the parent of a written key exists although no value was
  // set in it.
  EXPECT_TRUE(reg.KeyExists(SJ("\\SoftWare\\ツキクサ")));
  // "ア" is 83 41 and "ヂ" is 83 61: folding the second byte would make them one name.
  ASSERT_TRUE(reg.SetDword(gameKey, SJ("ア"), 1));
  ASSERT_TRUE(reg.SetDword(gameKey, SJ("ヂ"), 2));
  EXPECT_EQ(reg.GetDword(gameKey, SJ("ア")), 1u);
  EXPECT_EQ(reg.GetDword(gameKey, SJ("ヂ")), 2u);
  // "ソ" is 83 5C: its second byte is no separator.
  ASSERT_TRUE(reg.SetDword(SJ("Software\\ソ"), "v", 3));
  // Splitting at the byte 5C would have made a key that ends in the bare lead byte 83.
  EXPECT_FALSE(reg.KeyExists(std::string("Software\\\x83")));
  EXPECT_TRUE(reg.KeyExists(SJ("Software\\ソ")));
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubKeysAndNothingBeside) {
  CRegistry reg(file);
  const std::string maker = SJ("Software\\ツキクサ");
  ASSERT_TRUE(reg.SetDword(gameKey, "A", 1));
  ASSERT_TRUE(reg.SetDword(gameKey + "\\Sub", "B", 2));
  // This name begins with the maker's name, so a delete that compared plain prefixes would take it
  // along.
  ASSERT_TRUE(reg.SetDword(SJ("Software\\ツキクサ2"), "C", 3));
  // The first call matches in spite of the case; the second finds nothing left and says so.
  EXPECT_TRUE(reg.DeleteValue(gameKey, "a"));
  EXPECT_FALSE(reg.DeleteValue(gameKey, "a"));
  EXPECT_TRUE(reg.KeyExists(gameKey));  // a key outlives its values
  EXPECT_TRUE(reg.DeleteKey(maker + "\\"));
  EXPECT_FALSE(reg.KeyExists(maker));
  EXPECT_FALSE(reg.KeyExists(gameKey + "\\Sub"));
  EXPECT_EQ(reg.GetDword(SJ("Software\\ツキクサ2"), "C"), 3u);
  EXPECT_FALSE(reg.DeleteKey(maker));
  // Without its separators neither path has a part left, so there is no key to write to.
  EXPECT_FALSE(reg.SetDword("", "x", 1));
  EXPECT_FALSE(reg.SetDword("\\\\", "x", 1));
}

TEST_F(RegistryTest, AKeyIsDeletedIfEmptyOnlyWithoutValuesOrSubKeys) {
  CRegistry reg(file);
  const std::string maker = SJ("Software\\ツキクサ");
  const std::string other = maker + SJ("\\別の作品");
  ASSERT_TRUE(reg.SetDword(gameKey, "A", 1));
  ASSERT_TRUE(reg.SetDword(other, "B", 2));
  ASSERT_TRUE(reg.DeleteKey(gameKey));
  EXPECT_FALSE(reg.DeleteKeyIfEmpty(maker));  // another title of the maker is still there
  EXPECT_EQ(reg.GetDword(other, "B"), 2u);
  // M is set while the other title still exists. Once that title is gone, the value alone keeps
  // the key from counting as empty.
  ASSERT_TRUE(reg.SetDword(maker, "M", 3));
  ASSERT_TRUE(reg.DeleteKey(other));
  EXPECT_FALSE(reg.DeleteKeyIfEmpty(maker));  // a value of its own
  ASSERT_TRUE(reg.DeleteValue(maker, "M"));
  EXPECT_TRUE(reg.DeleteKeyIfEmpty(maker));
  EXPECT_FALSE(reg.KeyExists(maker));
  EXPECT_FALSE(reg.DeleteKeyIfEmpty(maker));  // missing
}

TEST_F(RegistryTest, WriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  CRegistry reg(file);
  ASSERT_TRUE(reg.SetDword(gameKey, "A", 1));
  const std::string before = ReadAll(file);
  // A reader that opened the old file keeps reading the old contents whole.
  std::ifstream oldReader(file, std::ios::binary);
  struct stat st1 {};
  ASSERT_EQ(::stat(file.c_str(), &st1), 0);
  // Nothing has been read through oldReader yet, so a rewrite in place would show in what it
  // returns below.
  ASSERT_TRUE(reg.SetString(gameKey, "B", std::string(100000, 'x')));
  struct stat st2 {};
  ASSERT_EQ(::stat(file.c_str(), &st2), 0);
  // Another inode means that a new file took over the name. The old number cannot be reused
  // meanwhile, because oldReader keeps that file open.
  EXPECT_NE(st1.st_ino, st2.st_ino);
  std::stringstream ss;
  ss << oldReader.rdbuf();
  EXPECT_EQ(ss.str(), before);
  EXPECT_EQ(st2.st_mode & 0777, st1.st_mode & 0777);  // the replacement keeps the file's mode
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    // The lock file may stay beside the registry; a further name would be a leftover of the write.
    EXPECT_TRUE(name == "registry.ini" || name == "registry.ini.lock") << name;
  }
}

TEST_F(RegistryTest, DamagedFileReadsAsMissingAndIsKeptAsideOnTheNextWrite) {
  // Escaped twice: the file holds two backslashes inside the quotes, which read as the key
  // Software\K.
  const std::string head = "[\"Software\\\\K\"]\n";
  // The first text needs its explicit length because it starts with a NUL. Of the dword cases, one
  // has nine hex digits where 32 bits take at most eight, the other has none.
  const std::vector<std::string> damaged = {
      std::string("\0\xFF\xFE garbage", 11),
      head + "\"A\"=\"unterminated\n",
      head + "\"A\"=\"bad escape \\q\"\n",
      head + "\"A\"=\"bad hex \\xZZ\"\n",
      head + "\"A\"=dword:123456789\n",
      head + "\"A\"=dword:\n",
      head + "\"A\"=\"x\" trailing\n",
      "\"A\"=dword:1\n" + head,       // a value outside any key
      head + "\"A\"=\"\xC3\x28\"\n",  // not UTF-8
      "[\"\\\\\"]\n",                 // a key with no name
      "[\"Software\\\\K\"\n",
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(::testing::PrintToString(text));
    std::filesystem::create_directories(file.parent_path());
    WriteAll(file, text);
    CRegistry reg(file);
    // One bad line makes the whole file read as missing, even where the key's own header is
    // intact.
    EXPECT_FALSE(reg.KeyExists("Software\\K"));
    EXPECT_EQ(reg.GetDword("Software\\K", "A"), std::nullopt);
    ASSERT_TRUE(reg.SetDword("Software\\K", "B", 7));
    EXPECT_EQ(reg.GetDword("Software\\K", "B"), 7u);
    // Each round expects its own text here, so a newer damaged file replaces the copy set aside
    // before.
    EXPECT_EQ(ReadAll(file.string() + ".damaged"), text);
  }
  // Comments, blank lines, CR LF line ends and a byte-order mark are no damage.
  WriteAll(file, "\xEF\xBB\xBF; note\r\n\r\n# other\r\n" + head + "  \"A\" = dword:1f \r\n\"S\"=\"\"\r\n");
  CRegistry reg(file);
  // Spaces before the name, around the equals sign and at the line's end are ignored, and 1f is
  // read as hexadecimal, 31.
  EXPECT_EQ(reg.GetDword("Software\\K", "A"), 0x1Fu);
  EXPECT_EQ(reg.GetString("Software\\K", "S"), "");
}

// Children that each write their own values at once: no value may be lost.
TEST_F(RegistryTest, ConcurrentWriterProcessesLoseNothing) {
  constexpr int kChildren = 4, kValues = 30;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must leave through _exit. If it fell out of this block it would go on forking and
    // run the rest of the test and the fixture's teardown as well.
    if (pid == 0) {
      CRegistry reg(file);
      bool ok = true;
      // Each value has a name and number of its own, such as v2_5 with 2005. A writer that saved
      // over another's change would leave one of them missing.
      for (int i = 0; i < kValues; ++i)
        ok &= reg.SetDword("Software\\K", "v" + std::to_string(c) + "_" + std::to_string(i), c * 1000 + i);
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  // Meanwhile a reader always sees a whole file.
  CRegistry reader(file);
  int whole = 0, reads = 0;
  for (int i = 0; i < 200; ++i) {
    // Rounds before the first write are not counted. From then on the key must be found each time,
    // since a half-written file would read as missing.
    if (!std::filesystem::exists(file)) continue;
    ++reads;
    whole += reader.KeyExists("Software\\K") ? 1 : 0;
  }
  EXPECT_EQ(whole, reads);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int c = 0; c < kChildren; ++c)
    for (int i = 0; i < kValues; ++i)
      EXPECT_EQ(reader.GetDword("Software\\K", "v" + std::to_string(c) + "_" + std::to_string(i)),
                static_cast<uint32_t>(c * 1000 + i));
}

// The environment is shared with tests that run later in the same process, so all three variables
// are recorded first and restored at the end, with unset kept apart from set.
TEST(RegistryPath, ConfigHomeOverridesXdgWhichOverridesHome) {
  const char* names[] = {"KAGERO_CONFIG_HOME", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved;
  for (const char* n : names)
    saved.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
  ::setenv("KAGERO_CONFIG_HOME", "/k", 1);
  ::setenv("XDG_CONFIG_HOME", "/x", 1);
  EXPECT_EQ(CRegistry::DefaultPath(), "/k/kagero_ex/registry.ini");
  ::unsetenv("KAGERO_CONFIG_HOME");
  EXPECT_EQ(CRegistry::DefaultPath(), "/x/kagero_ex/registry.ini");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  ::setenv("HOME", "/h", 1);
  // With the first variable unset and the second ignored, HOME is left, and .config is added below
  // it.
  EXPECT_EQ(CRegistry::DefaultPath(), "/h/.config/kagero_ex/registry.ini");
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i])
      ::setenv(names[i], saved[i]->c_str(), 1);
    else
      ::unsetenv(names[i]);
  }
}

}  // namespace
