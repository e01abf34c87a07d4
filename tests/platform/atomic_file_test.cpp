#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace {

mode_t ModeOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return st.st_mode & 0777;
}

TEST(AtomicFile, ReplacesWholeAndKeepsModes) {
  TempDir dir;
  const auto path = dir.path() / "out.arc";
  const mode_t oldMask = ::umask(022);
  ASSERT_TRUE(WriteFileAtomically(path, "first"));
  EXPECT_EQ(ModeOf(path), 0644u);  // a new file gets what open() would give it
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(WriteFileAtomically(path, "second"));
  EXPECT_EQ(ModeOf(path), 0600u);  // a replaced file keeps its own
  ::umask(oldMask);
  std::string back;
  ASSERT_TRUE(ReadWholeFile(path, back, 100));
  EXPECT_EQ(back, "second");
  EXPECT_FALSE(ReadWholeFile(path, back, 3));  // larger than allowed
  // No temporary file is left behind.
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST(AtomicFile, FailureLeavesTheOldFile) {
  TempDir dir;
  const auto path = dir.path() / "save1.sav";
  ASSERT_TRUE(WriteFileAtomically(path, "old"));
  std::string why;
  EXPECT_FALSE(WriteFileAtomically(dir.path() / "save1.sav" / "x", "new", &why));  // parent is a file
  EXPECT_FALSE(why.empty());
  std::string back;
  ASSERT_TRUE(ReadWholeFile(path, back, 100));
  EXPECT_EQ(back, "old");
}

}  // namespace

// A writer killed between naming its temporary file and the rename leaves it behind; the next
// write of the same file removes it when that writer is gone, and leaves every other name alone.
TEST(AtomicFile, TheNextWriteRemovesTemporariesOfWritersThatAreGone) {
  TempDir dir;
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);  // a process id that has ended
  const std::string dead = std::to_string(child), alive = std::to_string(::getppid());
  const std::vector<std::pair<std::string, bool>> cases = {
      {".option.dat.tmp-" + dead, false},                                             // its writer is gone: removed
      {".option.dat.tmp-" + dead + "-1", false}, {".option.dat.tmp-" + alive, true},  // a writer still running
      {".option.dat.tmp-Ab12Cd", true},   // a random name: whose it is cannot be told
      {".kidoku.dat.tmp-" + dead, true},  // another file's
      {"option.dat.tmp-" + dead, true},
  };
  for (const auto& [name, stays] : cases) ASSERT_TRUE(WriteFileAtomically(dir.path() / name, "x"));
  ASSERT_TRUE(WriteFileAtomically(dir.path() / "option.dat", "options"));
  for (const auto& [name, stays] : cases) EXPECT_EQ(std::filesystem::exists(dir.path() / name), stays) << name;
}
