#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
