#include "platform/file_watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/temp_dir.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {
bool Has(const std::vector<fs::path>& changes, const fs::path& p) {
  return std::find(changes.begin(), changes.end(), p) != changes.end();
}
}  // namespace

// What an editor does to a data folder reaches the watcher at once, under the paths as given:
// a file written, a file renamed over another (how editors save), a file removed, a folder made
// with a file in it, and the files of a linked folder.
TEST(FileWatcher, ReportsWritesRenamesRemovalsAndNewFolders) {
  TempDir dir, elsewhere;
  const fs::path root = dir.path() / "data";
  WriteFile(root / "msg" / "main.txt", "a");
  WriteFile(root / "gra" / "bg.bmp", "b");
  WriteFile(elsewhere.path() / "dat" / "name.csv", "c");
  fs::create_directory_symlink(elsewhere.path() / "dat", root / "dat");
  CFileWatcher watcher;
  std::string error;
  ASSERT_TRUE(watcher.Watch(root, error)) << error;
  EXPECT_TRUE(watcher.TakeChanges().empty());

  WriteFile(root / "msg" / "main.txt", "a2");
  WriteFile(root / "gra" / ".bg.tmp", "b2");
  fs::rename(root / "gra" / ".bg.tmp", root / "gra" / "bg.bmp");
  WriteFile(elsewhere.path() / "dat" / "name.csv", "c2");
  std::vector<fs::path> changes = watcher.TakeChanges();
  EXPECT_TRUE(Has(changes, root / "msg" / "main.txt"));
  EXPECT_TRUE(Has(changes, root / "gra" / "bg.bmp"));
  EXPECT_TRUE(Has(changes, root / "dat" / "name.csv"));
  EXPECT_EQ(std::count(changes.begin(), changes.end(), root / "msg" / "main.txt"), 1);
  EXPECT_TRUE(watcher.TakeChanges().empty());

  fs::remove(root / "msg" / "main.txt");
  fs::create_directories(root / "snd" / "se");
  WriteFile(root / "snd" / "se" / "door.wav", "d");
  changes = watcher.TakeChanges();
  EXPECT_TRUE(Has(changes, root / "msg" / "main.txt"));
  WriteFile(root / "snd" / "se" / "door.wav", "d2");  // the new folder is watched from now on
  for (const fs::path& p : watcher.TakeChanges()) changes.push_back(p);
  EXPECT_TRUE(Has(changes, root / "snd" / "se" / "door.wav"));

  // A folder removed and made again (how `make sample` renews the stage's) is watched again.
  fs::remove_all(root / "gra");
  fs::create_directories(root / "gra");
  WriteFile(root / "gra" / "bg.bmp", "b3");
  changes = watcher.TakeChanges();
  WriteFile(root / "gra" / "bg.bmp", "b4");
  for (const fs::path& p : watcher.TakeChanges()) changes.push_back(p);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), root / "gra" / "bg.bmp"), 2);

  CFileWatcher none;
  EXPECT_FALSE(none.Watch(dir.path() / "no-such-folder", error));
  EXPECT_NE(error.find("no such folder"), std::string::npos);
}
