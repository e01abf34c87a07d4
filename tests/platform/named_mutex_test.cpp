/*
 * Exercises a lock that is known by name, backed by a file and visible to other processes. The
 * tests take it with Create, probe it with IsHeld and give it up with Close or by killing the
 * holder. Others check which names are accepted and what the folder of the lock files must look
 * like. All of them run with XDG_RUNTIME_DIR pointing into a temporary folder.
 */
#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "support/temp_dir.h"

namespace {

// Every test gets its own runtime folder, so no real lock of the user's is ever touched.
class NamedMutexTest : public ::testing::Test {
 protected:
  // The old value is saved before it is replaced. If the variable was unset, m_saved stays empty
  // and TearDown removes the variable again.
  void SetUp() override {
    if (const char* v = std::getenv("XDG_RUNTIME_DIR")) m_saved = v;
    ::setenv("XDG_RUNTIME_DIR", dir.str().c_str(), 1);
  }
  void TearDown() override {
    if (m_saved)
      ::setenv("XDG_RUNTIME_DIR", m_saved->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }
  TempDir dir;

 private:
  std::optional<std::string> m_saved;
};

TEST_F(NamedMutexTest, SecondHolderSeesTheFirstUntilItCloses) {
  EXPECT_FALSE(CNamedMutex::IsHeld("kagero_ex_app"));
  CNamedMutex first, second;
  ASSERT_TRUE(first.Create("kagero_ex_app"));
  EXPECT_TRUE(CNamedMutex::IsHeld("kagero_ex_app"));
  EXPECT_FALSE(CNamedMutex::IsHeld("kagero_ex_menu"));
  // A failed Create leaves the object without the lock but usable: it tries again below, once
  // first has closed.
  EXPECT_FALSE(second.Create("kagero_ex_app"));
  EXPECT_FALSE(second.held());
  EXPECT_TRUE(CNamedMutex::IsHeld("kagero_ex_app"));  // probing takes nothing away
  first.Close();
  EXPECT_FALSE(CNamedMutex::IsHeld("kagero_ex_app"));
  EXPECT_TRUE(second.Create("kagero_ex_app"));
  // The lock file lives in a private folder.
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() / "kagero_ex").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(NamedMutexTest, KilledHolderLeavesNoStaleLock) {
  // The pipe makes the parent wait until the child has tried Create. Without it IsHeld could run
  // before the lock exists.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    CNamedMutex m;
    char ok = m.Create("kagero_ex_menu") ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    // The child never leaves this loop, so SIGKILL ends it and no destructor gets to release the
    // lock.
    for (;;) ::pause();
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  EXPECT_TRUE(CNamedMutex::IsHeld("kagero_ex_menu"));
  CNamedMutex mine;
  EXPECT_FALSE(mine.Create("kagero_ex_menu"));
  ::kill(pid, SIGKILL);
  int status = 0;
  // Once the child is reaped its descriptors are closed, so the probe below cannot run too early.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_FALSE(CNamedMutex::IsHeld("kagero_ex_menu"));
  EXPECT_TRUE(mine.Create("kagero_ex_menu"));
}

TEST_F(NamedMutexTest, NamesThatCouldPointElsewhereAreRefused) {
  // The explicit length 3 keeps the NUL inside the last name, which would otherwise end after the
  // a.
  for (std::string_view name : {std::string_view(""), std::string_view("a/b"), std::string_view(".."),
                                std::string_view("../x"), std::string_view("x..y"), std::string_view("a\0b", 3)}) {
    SCOPED_TRACE(std::string(name));
    CNamedMutex m;
    EXPECT_FALSE(m.Create(name));
    EXPECT_FALSE(CNamedMutex::IsHeld(name));
  }
  // A name of 201 characters is too long, whereas a backslash is accepted.
  EXPECT_FALSE(CNamedMutex::IsValidName(std::string(201, 'a')));
  EXPECT_TRUE(CNamedMutex::IsValidName("Global\\kagero_ex_app"));
  // Seen from the kagero_ex folder, ../x would land here in the runtime folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "x"));
}

TEST_F(NamedMutexTest, LockFolderMustBeOursAndPrivate) {
  const auto open = dir.path() / "open";
  ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
  EXPECT_TRUE(CNamedMutex::PreparePrivateFolder(open));  // ours: tightened
  struct stat st {};
  ASSERT_EQ(::stat(open.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const auto link = dir.path() / "link";
  std::filesystem::create_directory_symlink(open, link);
  EXPECT_FALSE(CNamedMutex::PreparePrivateFolder(link));  // a link could lead anywhere
  const auto file = dir.path() / "file";
  { std::ofstream(file) << "x"; }
  EXPECT_FALSE(CNamedMutex::PreparePrivateFolder(file));
  EXPECT_TRUE(CNamedMutex::PreparePrivateFolder(dir.path() / "new"));
}

}  // namespace
