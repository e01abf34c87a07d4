// kagero_ex_menu as a program: its command line, its exit statuses, the guards between it and
// the game, and --play starting the installed game without --install-dir.
#include <gtest/gtest.h>

#include "engine/resource/install_names.h"
#include "menu/menu_command_line.h"
#include "menu_fixture.h"
#include "platform/named_mutex.h"

namespace {

using namespace menutest;

// KAGERO_BIN_DIR must be a string macro set by the build, and both programs must already be built
// there, since the tests run the real binaries.
const std::string kMenu = std::string(KAGERO_BIN_DIR) + "/kagero_ex_menu";
const std::string kApp = std::string(KAGERO_BIN_DIR) + "/kagero_ex_app";

TEST(MenuCommandLine, AcceptsTheFourFormsAndRefusesMixtures) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
  };
  // The rules behind the cases: installing needs a disc folder, and acting without pages needs
  // --yes, which --play refuses. --target belongs to --install and --keep-saves to --uninstall,
  // and arguments after "--" are taken only with --play.
  const Case cases[] = {
      {{}, true},
      {{"/disc"}, true},
      {{"/disc", "--install", "--yes"}, true},
      {{"/disc", "--install", "--compact", "--target", "/t", "--no-shortcuts", "--yes"}, true},
      {{"--uninstall", "--keep-saves", "--yes"}, true},
      {{"--play", "--", "--headless", "--frames", "3"}, true},
      {{"/disc", "--install"}, false},  // acting without asking needs --yes
      {{"--install", "--yes"}, false},  // no disc folder
      {{"/disc", "--install", "--full", "--compact", "--yes"}, false},
      {{"/disc", "--install", "--uninstall", "--yes"}, false},
      {{"--uninstall", "--target", "/t", "--yes"}, false},
      {{"--play", "--keep-saves"}, false},
      {{"/disc", "--install", "--target"}, false},
      {{"--play", "--yes"}, false},
      {{"/a", "/b"}, false},
      {{"--bogus"}, false},
      {{"/disc", "--", "x"}, false},
  };
  for (const Case& c : cases) {
    // The first entry stands for the program's name, so a case lists only what follows it.
    std::vector<const char*> argv = {"kagero_ex_menu"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    MenuCommandLine line;
    std::string error;
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(ParseMenuCommandLine(static_cast<int>(argv.size()), argv.data(), line, error), c.ok) << shown << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << shown;
    }
  }
  // Six entries with the name included. The "--" only separates: it does not appear in gameArgs.
  const char* argv[] = {"m", "--play", "--", "--headless", "--frames", "3"};
  MenuCommandLine line;
  std::string error;
  ASSERT_TRUE(ParseMenuCommandLine(6, argv, line, error));
  EXPECT_EQ(line.gameArgs, (std::vector<std::string>{"--headless", "--frames", "3"}));
}

class MenuProgramTest : public MenuFixture {
 protected:
  // Only the exit status is kept. args reaches the shell as it stands, so paths in it must be
  // quoted first, as DiscArg and TargetArg do.
  int Menu(const std::string& args) { return RunShell(ShellQuote(kMenu) + " " + args + " >/dev/null 2>&1").status; }
  std::string DiscArg() const { return ShellQuote(disc.string()); }
  std::string TargetArg() const { return "--target " + ShellQuote(base.string()); }
};

// One life cycle in a fixed order, where each expected status depends on the state the commands
// before it left behind.
TEST_F(MenuProgramTest, InstallsPlaysAndUninstallsWithClearStatuses) {
  // The list's program records how it was started.
  const fs::path record = root.path() / "started.txt";
  // The script writes its argument count and arguments on one line and its working directory on
  // the next. Without arguments the first line is "0 " with a trailing space, which the expected
  // text below has to contain.
  WriteFile(disc / "game.sh",
            "#!/bin/sh\necho \"$# $*\" > '" + record.string() + "'\npwd >> '" + record.string() + "'\n");
  fs::permissions(disc / "game.sh", fs::perms::owner_all);

  EXPECT_EQ(Menu("--play"), kMenuWrongState);  // not installed
  EXPECT_EQ(Menu("--uninstall --yes"), kMenuWrongState);
  EXPECT_EQ(Menu(DiscArg() + " --install --yes --bogus"), kMenuUsage);
  ASSERT_EQ(Menu(DiscArg() + " --install --full " + TargetArg() + " --yes"), kMenuOk);
  EXPECT_TRUE(fs::exists(InstallFolder() + "gra.arc"));
  EXPECT_TRUE(fs::exists(root.path() / "desktop" / "見本譚 ～遠景の頁～　体験版.desktop"));
  EXPECT_EQ(Menu(DiscArg() + " --install --yes"), kMenuWrongState);  // installed already

  ASSERT_EQ(Menu(DiscArg() + " --play"), kMenuOk);
  // The menu may return before the script has finished writing, so this waits up to 200 * 10 ms =
  // 2 seconds for the second newline. While there is no newline at all, npos + 1 wraps to 0 and
  // the outer find gives npos too.
  for (int i = 0; i < 200 && ReadAll(record).find('\n', ReadAll(record).find('\n') + 1) == std::string::npos; ++i)
    usleep(10000);
  std::string folder = InstallFolder();
  // pwd prints the folder without the trailing "/".
  folder.pop_back();
  EXPECT_EQ(ReadAll(record), "0 \n" + folder + "\n");  // no arguments: no --install-dir

  ASSERT_EQ(Menu(DiscArg() + " --uninstall --yes"), kMenuOk);
  EXPECT_TRUE(Tree(base).empty());
  EXPECT_TRUE(Tree(root.path() / "desktop").empty());
}

TEST_F(MenuProgramTest, AFailedInstallLeavesNoRegistryEntry) {
  fs::remove(disc / "snd.arc");  // nobody is there to insert the disc: fails at once
  // CInstaller would go to kWaiting here; the command line turns that into a failure and takes
  // back the files already copied.
  EXPECT_EQ(Menu(DiscArg() + " --install " + TargetArg() + " --yes"), kMenuFailed);
  // Opens the store anew after the program has ended, so it reads what that process left behind.
  EXPECT_FALSE(Registry().KeyExists(install::RegistryKey()));
  EXPECT_TRUE(Tree(base).empty());
}

TEST_F(MenuProgramTest, TheMenuAndTheGameRefuseToRunTogether) {
  CNamedMutex game;
  ASSERT_TRUE(game.Create(install::kAppMutexName));
  EXPECT_EQ(Menu(DiscArg() + " --install " + TargetArg() + " --yes"), kMenuBusy);
  EXPECT_TRUE(Tree(base).empty());
  // Has to be released before the next part, or a busy status there could still come from the
  // game's mutex.
  game.Close();

  CNamedMutex menu;
  ASSERT_TRUE(menu.Create(install::kMenuMutexName));
  EXPECT_EQ(Menu(DiscArg() + " --install " + TargetArg() + " --yes"), kMenuBusy);  // a second menu
  const fs::path folder = root.path() / "game";
  fs::create_directories(folder);
  WriteFile(folder / "msg.arc", "");  // a folder of the game's archives, or the game refuses it first
  const ToolRun app =
      RunShell(ShellQuote(kApp) + " --headless --frames 1 --install-dir " + ShellQuote(folder.string()) + " 2>&1");
  EXPECT_NE(app.status, 0);
  EXPECT_NE(app.out.find("起動メニューが起動されています"), std::string::npos) << app.out;
  menu.Close();
  // The same command succeeds once both mutexes are closed, so the held mutex alone caused the
  // busy status.
  EXPECT_EQ(Menu(DiscArg() + " --install " + TargetArg() + " --yes"), kMenuOk);
}

}  // namespace
