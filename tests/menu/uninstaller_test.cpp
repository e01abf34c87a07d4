#include "menu/uninstaller.h"

#include <gtest/gtest.h>

#include "engine/resource/install_names.h"
#include "menu/install_entry_path.h"
#include "menu/installer.h"
#include "menu_fixture.h"

namespace {

using namespace menutest;

class UninstallerTest : public MenuFixture {
 protected:
  void Install(int listIndex = 0) {
    InstallRequest request;
    request.listIndex = listIndex;
    request.base = base;
    CInstaller installer(instDisc, registry, clock, Shortcuts());
    MenuMessage failure;
    std::vector<MenuMessage> warnings;
    ASSERT_TRUE(installer.Begin(request, failure, warnings));
    for (int turn = 0; turn < 1000 && installer.Step(8) == CInstaller::State::kCopying; ++turn) {
    }
    ASSERT_EQ(installer.state(), CInstaller::State::kCopied);
    ASSERT_TRUE(installer.Finish(failure, warnings));
  }
  // What the game writes while it is played.
  void Play() {
    const std::string folder = InstallFolder();
    WriteFile(folder + "save/save1.sav", "s1");
    WriteFile(folder + "save/SAVEQ.SAV", "q");
    WriteFile(folder + "sys/option.dat", "o");
    WriteFile(folder + "sys/kidoku.dat", "k");
    WriteFile(folder + "GameErrorLog.txt", "log");
  }
  UninstallReport Remove(UninstallOptions options) {
    MenuMessage failure;
    return Uninstall(registry, Shortcuts(), options, nullptr, failure);
  }
  static UninstallOptions All() { return {true, true, true, true}; }

  CRegistry registry = Registry();
};

TEST_F(UninstallerTest, RemovesExactlyWhatTheInstallAndTheGameMade) {
  const auto before = Tree(base);
  const auto desktopBefore = Tree(root.path() / "desktop");
  const auto dataBefore = Tree(root.path() / "data");
  // The maker's key holds another title: it stays.
  ASSERT_TRUE(registry.SetDword(install::MakerRegistryKey() + SJ("\\別の作品"), "X", 1));
  Install();
  Play();
  UninstallReport report = Remove(All());
  EXPECT_TRUE(report.done);
  EXPECT_FALSE(report.folderRefused);
  EXPECT_EQ(Tree(base), before);
  EXPECT_EQ(Tree(root.path() / "desktop"), desktopBefore);
  EXPECT_EQ(Tree(root.path() / "data" / "applications"), std::vector<std::string>{});
  EXPECT_FALSE(registry.KeyExists(install::RegistryKey()));
  EXPECT_EQ(registry.GetDword(install::MakerRegistryKey() + SJ("\\別の作品"), "X"), 1u);
  (void)dataBefore;

  // Alone, the maker's key goes with it.
  ASSERT_TRUE(registry.DeleteKey(install::MakerRegistryKey() + SJ("\\別の作品")));
  Install();
  Remove(All());
  EXPECT_FALSE(registry.KeyExists(install::MakerRegistryKey()));
}

TEST_F(UninstallerTest, KeepsThePlayersFilesAndWhatWasNotChosen) {
  Install();
  Play();
  const std::string folder = InstallFolder();
  WriteFile(folder + "save/notes.txt", "mine");  // not a save: the pattern is *.sav
  WriteFile(folder + "mine.txt", "mine");
  UninstallOptions options;
  options.gameData = true;
  Remove(options);
  EXPECT_FALSE(fs::exists(folder + "msg.arc"));
  EXPECT_FALSE(fs::exists(folder + "movie"));
  EXPECT_FALSE(registry.KeyExists(install::RegistryKey()));
  EXPECT_EQ(ReadAll(folder + "save/save1.sav"), "s1");
  EXPECT_EQ(ReadAll(folder + "sys/option.dat"), "o");
  EXPECT_EQ(ReadAll(folder + "mine.txt"), "mine");
  EXPECT_TRUE(Tree(root.path() / "desktop").empty());

  // Only the saves, chosen alone: the pattern matches without regard to case; others stay.
  Install();
  UninstallOptions saves;
  saves.saveData = true;
  Remove(saves);
  EXPECT_FALSE(fs::exists(folder + "save/save1.sav"));
  EXPECT_FALSE(fs::exists(folder + "save/SAVEQ.SAV"));
  EXPECT_EQ(ReadAll(folder + "save/notes.txt"), "mine");
  EXPECT_TRUE(fs::exists(folder + "msg.arc"));
  EXPECT_TRUE(registry.KeyExists(install::RegistryKey()));

  // No option: nothing happens.
  EXPECT_FALSE(Remove(UninstallOptions{}).done);
  EXPECT_TRUE(fs::exists(folder + "msg.arc"));
}

TEST_F(UninstallerTest, AFolderWithoutTheMarkerLosesNothing) {
  // INSTALL_PATH edited to point at the player's own folder, which holds files of the same names.
  const fs::path own = root.path() / "own";
  for (const auto& [name, bytes] : files) WriteFile(own / name, bytes);
  WriteFile(own / "save" / "a.sav", "s");
  const auto before = Tree(own);
  Install();
  ASSERT_TRUE(registry.SetString(install::RegistryKey(), "INSTALL_PATH", SJ(own.string() + "/")));
  UninstallReport report = Remove(All());
  EXPECT_TRUE(report.folderRefused);
  EXPECT_EQ(Tree(own), before);
  EXPECT_FALSE(registry.KeyExists(install::RegistryKey()));

  // A relative INSTALL_PATH names no folder of ours either.
  Install();
  ASSERT_TRUE(registry.SetString(install::RegistryKey(), "INSTALL_PATH", "games/"));
  EXPECT_TRUE(Remove(All()).folderRefused);

  // A key without INSTALL_PATH: the message, and nothing deleted.
  Install();
  ASSERT_TRUE(registry.DeleteValue(install::RegistryKey(), "INSTALL_PATH"));
  MenuMessage failure;
  EXPECT_FALSE(Uninstall(registry, Shortcuts(), All(), nullptr, failure).done);
  EXPECT_EQ(failure.text, SJ("レジストリ情報がありません[INSTALL_PATH]"));
  EXPECT_TRUE(fs::exists(InstallFolder() + "msg.arc"));
}

TEST_F(UninstallerTest, LinksAreNeverFollowed) {
  Install();
  const std::string folder = InstallFolder();
  const fs::path outside = root.path() / "outside";
  WriteFile(outside / "keep.sav", "outside");
  WriteFile(outside / "msg.arc", "outside");
  // A save that is a link, and a listed folder swapped for a link to a folder elsewhere.
  fs::create_symlink(outside / "keep.sav", folder + "save/link.sav");
  fs::remove_all(folder + "movie");
  fs::create_directory_symlink(outside, folder + "movie");
  WriteFile(outside / "op.mpg", "outside");
  // A listed file swapped for a link: the link goes, its target stays.
  fs::remove(folder + "msg.arc");
  fs::create_symlink(outside / "msg.arc", folder + "msg.arc");
  Remove(All());
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "msg.arc")));
  EXPECT_EQ(ReadAll(outside / "keep.sav"), "outside");
  EXPECT_EQ(ReadAll(outside / "op.mpg"), "outside");
  EXPECT_EQ(ReadAll(outside / "msg.arc"), "outside");
  EXPECT_TRUE(fs::is_symlink(folder + "movie"));  // not a folder of ours any more: left
  // The save pattern takes regular files only.
  EXPECT_TRUE(fs::is_symlink(folder + "save/link.sav"));
}

TEST_F(UninstallerTest, ShortcutsOfAnotherInstallAreLeftAlone) {
  Install();
  const fs::path desktop = root.path() / "desktop" / "見本譚 ～遠景の頁～　体験版.desktop";
  WriteFile(desktop, "[Desktop Entry]\nName=mine\n");
  Remove(All());
  EXPECT_EQ(ReadAll(desktop), "[Desktop Entry]\nName=mine\n");
}

}  // namespace
