/*
 * Drives CInstaller from start to finish against a temporary disc, base folder and registry store,
 * and checks what lands on the real file system. A test calls Begin, which either refuses with a
 * filled MenuMessage or accepts, then Step until the state leaves kCopying, and last Finish or
 * Cancel. The registry key is the common witness: it must be absent before the copy is complete
 * and after a refusal or a Cancel, and once written it is what the game's resource manager and
 * InstalledProgram use to find the install.
 */
#include "menu/installer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/resource/install_names.h"
#include "engine/resource/registry_install_source.h"
#include "engine/resource/resource_manager.h"
#include "menu/install_entry_path.h"
#include "menu/menu_actions.h"
#include "menu_fixture.h"
#include "platform/message_box.h"

namespace {

using namespace menutest;

class InstallerTest : public MenuFixture {
 protected:
  // Ends on kCopied, kFailed and kWaiting alike. Nothing here moves the clock, so after kWaiting
  // the caller has to advance it before stepping again. The cap of 1000 further turns stops an
  // endless copy from hanging the test; kCopying is then returned and the caller's expectation
  // fails.
  CInstaller::State RunToEnd(CInstaller& installer) {
    CInstaller::State state = installer.Step(1);
    for (int turn = 0; turn < 1000 && state == CInstaller::State::kCopying; ++turn) state = installer.Step(1);
    return state;
  }
  // Gives false at the first of Begin, the copying and Finish that does not succeed, and drops the
  // messages, so tests that check them drive a CInstaller themselves. A given request replaces the
  // default one as a whole, so listIndex counts only when there is none.
  bool Install(int listIndex, InstallRequest* given = nullptr) {
    InstallRequest request;
    request.listIndex = listIndex;
    request.base = base;
    if (given) request = *given;
    CInstaller installer(instDisc, registry, clock, Shortcuts());
    MenuMessage failure;
    std::vector<MenuMessage> warnings;
    if (!installer.Begin(request, failure, warnings)) return false;
    if (RunToEnd(installer) != CInstaller::State::kCopied) return false;
    return installer.Finish(failure, warnings);
  }
  // Returns the stored bytes as they are, so expectations with Japanese text or paths go through
  // SJ(). An absent value is an empty optional, which compares equal to no string, not even an
  // empty one.
  std::optional<std::string> Value(const char* name) { return registry.GetString(install::RegistryKey(), name); }

  // A base class is constructed before the members of a derived one, so the fixture's environment
  // variables are already set when this store is opened.
  CRegistry registry = Registry();
};

TEST_F(InstallerTest, FullInstallCopiesTheListWritesTheValuesAndMakesShortcuts) {
  ASSERT_TRUE(Install(0));
  const std::string folder = InstallFolder();
  EXPECT_EQ(folder, base.string() + "/ツキクサ/見本譚 ～遠景の頁～　体験版/");
  // The keys of files use "/" while the list writes "movie\op.mpg", so this also checks that the
  // separator was converted.
  for (const auto& [name, bytes] : files) EXPECT_EQ(ReadAll(folder + name), bytes) << name;
  // No listed file goes into save or sys, so only the list's folder section can have made them.
  EXPECT_TRUE(fs::is_directory(folder + "save"));
  EXPECT_TRUE(fs::is_directory(folder + "sys"));
  EXPECT_EQ(access((folder + "game.sh").c_str(), X_OK), 0);  // programs stay programs
  // A file carries a ".part" name while it is being copied; one left over would mean a copy that
  // never got its final name.
  for (const std::string& entry : Tree(folder)) EXPECT_EQ(entry.find(".part"), std::string::npos) << entry;

  // The values as the store keeps them: Shift-JIS text of the UTF-8 paths.
  EXPECT_EQ(Value("INSTALL_PATH"), SJ(folder));
  EXPECT_EQ(registry.GetDword(install::RegistryKey(), "INSTALL_TYPE"), 0u);
  EXPECT_EQ(Value("SCRIPT_ARC"), SJ(folder + "msg.arc"));
  EXPECT_EQ(Value("SOUND_ARC"), SJ(folder + "snd.arc"));
  EXPECT_EQ(Value("LIB_ARC"), SJ(folder + "system.arc"));
  EXPECT_EQ(Value("MEDIA_TYPE"), "DVD-ROM");

  const fs::path desktop = root.path() / "desktop" / "見本譚 ～遠景の頁～　体験版.desktop";
  const fs::path menu = root.path() / "data" / "applications" / "ツキクサ" / "見本譚 ～遠景の頁～　体験版" /
                        "見本譚 ～遠景の頁～　体験版.desktop";
  EXPECT_NE(ReadAll(desktop).find("Exec=\"" + folder + "game.sh\"\n"), std::string::npos) << ReadAll(desktop);
  // The folder string ends in "/" and the Path entry does not, so the last character is cut off.
  EXPECT_NE(ReadAll(menu).find("Path=" + folder.substr(0, folder.size() - 1) + "\n"), std::string::npos);
}

// Checks the reading side: the resource manager gets no folder, only a source opened separately on
// the default store path, so all it knows must have come through the stored values.
TEST_F(InstallerTest, TheGameFindsItsInstallThroughTheRegistry) {
  ASSERT_TRUE(Install(0));
  CHeadlessMessageBox box;
  box.SetEcho(false);
  CResourceManager resources(nullptr, &box);
  CRegistryInstallSource source(CRegistry::DefaultPath());
  resources.SetRegistry(&source);
  ASSERT_EQ(resources.ReadInstallInfo(1), 1);
  EXPECT_EQ(resources.installFolder(), InstallFolder());
  for (int i = 0; i < CResourceManager::kArchiveCount; ++i)
    EXPECT_EQ(ReadAll(resources.archivePath(i)), files[CResourceManager::kDefaultArchiveNames[i]]) << i;
  EXPECT_TRUE(box.shown().empty());
}

// The compact list gives CD-ROM as its media; SOUND_ARC then names the file in the disc folder
// while PICT_ARC stays in the install folder. The movie is the one file the fixture leaves off
// this list.
TEST_F(InstallerTest, CompactInstallFromACdPlaysItsSoundsFromTheDisc) {
  ASSERT_TRUE(Install(1));
  const std::string folder = InstallFolder();
  EXPECT_FALSE(fs::exists(folder + "movie/op.mpg"));
  EXPECT_EQ(registry.GetDword(install::RegistryKey(), "INSTALL_TYPE"), 1u);
  EXPECT_EQ(Value("SOUND_ARC"), SJ(disc.string() + "/snd.arc"));
  EXPECT_EQ(Value("PICT_ARC"), SJ(folder + "gra.arc"));
  EXPECT_EQ(Value("MEDIA_TYPE"), "CD-ROM");
}

TEST_F(InstallerTest, NothingNamesTheInstallBeforeTheLastFileAndACancelLeavesNoTrace) {
  // What the player had before: a save kept by an earlier uninstall.
  const std::string folder = InstallFolder();
  WriteFile(folder + "save/save1.sav", "kept");
  // Taken after the old save is written, so the install folder itself counts as earlier state that
  // Cancel must leave in place.
  const auto before = Tree(base);
  CInstaller installer(instDisc, registry, clock, Shortcuts());
  InstallRequest request;
  request.base = base;
  MenuMessage failure;
  std::vector<MenuMessage> warnings;
  ASSERT_TRUE(installer.Begin(request, failure, warnings));
  EXPECT_FALSE(registry.KeyExists(install::RegistryKey()));
  // gra.arc is second on the list and, at 3 * 8192 + 17 = 24593 bytes, takes several turns, so
  // three turns end with its copy still open.
  for (int turn = 0; turn < 3; ++turn) {
    ASSERT_EQ(installer.Step(1), CInstaller::State::kCopying);
    EXPECT_FALSE(registry.KeyExists(install::RegistryKey()));
  }
  bool sawPart = false;
  for (const std::string& entry : Tree(folder)) sawPart |= entry.ends_with(".part");
  EXPECT_TRUE(sawPart);  // in the middle of gra.arc
  installer.Cancel();
  // Equal trees mean that the folders added inside the existing install folder, such as sys and
  // movie, are gone along with the partial file.
  EXPECT_EQ(Tree(base), before);
  EXPECT_EQ(ReadAll(folder + "save/save1.sav"), "kept");
  EXPECT_FALSE(registry.KeyExists(install::RegistryKey()));
  EXPECT_TRUE(Tree(root.path() / "desktop").empty());

  // Cancelled at once after Begin: the folders it made go too.
  fs::remove_all(base / "ツキクサ");
  CInstaller second(instDisc, registry, clock, Shortcuts());
  ASSERT_TRUE(second.Begin(request, failure, warnings));
  second.Cancel();
  EXPECT_TRUE(Tree(base).empty());
}

// A missing source is no failure: the installer keeps what it has copied, reports the path and the
// problem, and can still reach kCopied and Finish once the file is there.
TEST_F(InstallerTest, AMissingSourceIsRetriedEveryRetryPeriodAndNamed) {
  fs::remove(disc / "snd.arc");
  CInstaller installer(instDisc, registry, clock, Shortcuts());
  InstallRequest request;
  request.base = base;
  MenuMessage failure;
  std::vector<MenuMessage> warnings;
  ASSERT_TRUE(installer.Begin(request, failure, warnings));
  EXPECT_EQ(RunToEnd(installer), CInstaller::State::kWaiting);
  EXPECT_EQ(installer.source(), (disc / "snd.arc").string());
  EXPECT_NE(installer.problem().find("snd.arc"), std::string::npos);
  WriteFile(disc / "snd.arc", files["snd.arc"]);  // the disc is inserted
  // The file is already back, so a Step one millisecond early shows that the clock, not the disc,
  // holds the state at kWaiting. One more millisecond, exactly kRetryMs, is enough.
  clock.Advance(CInstaller::kRetryMs - 1);
  EXPECT_EQ(installer.Step(1), CInstaller::State::kWaiting);  // not before the period is over
  clock.Advance(1);
  EXPECT_EQ(RunToEnd(installer), CInstaller::State::kCopied);
  EXPECT_TRUE(installer.Finish(failure, warnings));
  EXPECT_EQ(ReadAll(InstallFolder() + "snd.arc"), files["snd.arc"]);
}

TEST_F(InstallerTest, ADestinationThatCannotBeWrittenFailsTheInstall) {
  // A folder where a file must go: waiting would not mend it.
  fs::create_directories(InstallFolder() + "dat.arc");
  CInstaller installer(instDisc, registry, clock, Shortcuts());
  InstallRequest request;
  request.base = base;
  MenuMessage failure;
  std::vector<MenuMessage> warnings;
  ASSERT_TRUE(installer.Begin(request, failure, warnings));
  EXPECT_EQ(RunToEnd(installer), CInstaller::State::kFailed);
  EXPECT_NE(installer.problem().find("dat.arc"), std::string::npos);
  // msg.arc comes before dat.arc on the list and so was copied before the failure; after Cancel it
  // must be gone.
  installer.Cancel();
  EXPECT_FALSE(registry.KeyExists(install::RegistryKey()));
  EXPECT_FALSE(fs::exists(InstallFolder() + "msg.arc"));
  EXPECT_TRUE(fs::is_directory(InstallFolder() + "dat.arc"));  // not ours: left alone
}

// Lists that would write outside the install folder, or install nothing: refused before
// anything is made, with a message.
TEST_F(InstallerTest, HostileAndEmptyListsAreRefusedBeforeAnythingIsMade) {
  // Each case changes one thing in a valid draft, so the refusal can only come from that change.
  // The lambdas capture nothing, which lets them convert to plain function pointers.
  struct Case {
    const char* what;
    void (*change)(ListDraft&);
  };
  const Case cases[] = {
      {"parent file", [](ListDraft& l) { l.files.push_back("..\\..\\evil.txt"); }},
      {"absolute file", [](ListDraft& l) { l.files.push_back("/tmp/evil.txt"); }},
      {"drive file", [](ListDraft& l) { l.files.push_back("C:\\evil.txt"); }},
      {"parent folder", [](ListDraft& l) { l.folders.push_back("..\\out"); }},
      {"absolute program", [](ListDraft& l) { l.program = "/bin/sh"; }},
      {"parent archive", [](ListDraft& l) { l.archives[1] = "..\\gra.arc"; }},
      {"parent save folder", [](ListDraft& l) { l.save = "..\\*.sav"; }},
      {"parent read record", [](ListDraft& l) { l.readRecord = "..\\kidoku.dat"; }},
      {"the manifest", [](ListDraft& l) { l.files.push_back("kagero_ex.manifest"); }},
      {"no program", [](ListDraft& l) { l.program.clear(); }},
      {"no files", [](ListDraft& l) { l.files = {"CDCHANGE"}; }},
  };
  for (const Case& c : cases) {
    ListDraft draft;
    c.change(draft);
    // The draft goes into both lists, so it does not matter which one the request selects.
    // WriteDisc also opens the disc again, so each installer sees its own case.
    WriteDisc(draft, draft);
    CInstaller installer(instDisc, registry, clock, Shortcuts());
    InstallRequest request;
    request.base = base;
    MenuMessage failure;
    std::vector<MenuMessage> warnings;
    EXPECT_FALSE(installer.Begin(request, failure, warnings)) << c.what;
    EXPECT_EQ(failure.caption, "ERROR") << c.what;
    // The install folder lies two levels below base, so a file written to "..\..\evil.txt" would
    // show up here.
    EXPECT_TRUE(Tree(base).empty()) << c.what;
    EXPECT_FALSE(fs::exists(root.path() / "evil.txt")) << c.what;
  }
  // An unreadable instdata.arc installs nothing either.
  fs::remove(disc / "instdata.arc");
  instDisc.Open(disc);
  CInstaller installer(instDisc, registry, clock, Shortcuts());
  InstallRequest request;
  request.base = base;
  MenuMessage failure;
  std::vector<MenuMessage> warnings;
  EXPECT_FALSE(installer.Begin(request, failure, warnings));
  EXPECT_EQ(failure.text, SJ("アーカイブの読み込みに失敗しました"));
}

TEST_F(InstallerTest, ALinkInTheTargetIsNeverFollowed) {
  const fs::path outside = root.path() / "outside";
  fs::create_directories(outside);
  fs::create_directories(InstallFolder());
  // If this link were followed, movie\op.mpg would be written into outside. A link in place of a
  // listed folder makes Begin refuse, whereas one in place of a file, tested further down, is
  // replaced.
  fs::create_directory_symlink(outside, InstallFolder() + "movie");
  CInstaller installer(instDisc, registry, clock, Shortcuts());
  InstallRequest request;
  request.base = base;
  MenuMessage failure;
  std::vector<MenuMessage> warnings;
  EXPECT_FALSE(installer.Begin(request, failure, warnings));
  EXPECT_TRUE(Tree(outside).empty());

  // A link planted where a file goes is replaced, never written through.
  fs::remove(InstallFolder() + "movie");
  WriteFile(outside / "target", "mine");
  fs::create_symlink(outside / "target", InstallFolder() + "msg.arc");
  ASSERT_TRUE(Install(0));
  EXPECT_EQ(ReadAll(outside / "target"), "mine");
  EXPECT_FALSE(fs::is_symlink(InstallFolder() + "msg.arc"));
  EXPECT_EQ(ReadAll(InstallFolder() + "msg.arc"), files["msg.arc"]);
}

TEST_F(InstallerTest, AFolderNameTheStoreCannotKeepIsRefused) {
  InstallRequest request;
  request.base = root.path() / "jos\xC3\xA9";  // "é" has no Shift-JIS form
  EXPECT_FALSE(Install(0, &request));
  EXPECT_FALSE(registry.KeyExists(install::RegistryKey()));
  // A relative path would mean a different folder for each working directory, so it is refused as
  // well.
  request.base = "relative/folder";
  EXPECT_FALSE(Install(0, &request));
}

TEST_F(InstallerTest, TooLittleSpaceWarnsAndTheInstallationGoesOn) {
  ListDraft full;
  // The figure is the list's own claim and not the sum of its files, so the small copy can still
  // finish after the warning.
  full.requiredMb = 1 << 30;  // a petabyte
  WriteDisc(full, full);
  CInstaller installer(instDisc, registry, clock, Shortcuts());
  InstallRequest request;
  request.base = base;
  MenuMessage failure;
  std::vector<MenuMessage> warnings;
  ASSERT_TRUE(installer.Begin(request, failure, warnings));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].caption, SJ("インストール"));
  // Only the opening sentence is compared, as more text may follow. Both sides are Shift-JIS, so
  // the length taken from SJ() is the right number of bytes.
  EXPECT_EQ(warnings[0].text.substr(0, SJ("インストール容量が足りません。").size()),
            SJ("インストール容量が足りません。"));
  EXPECT_EQ(RunToEnd(installer), CInstaller::State::kCopied);
}

TEST_F(InstallerTest, AStoreThatCannotBeWrittenRefusesBeforeAnythingIsMade) {
  // The store's folder cannot be made: a file stands where it goes.
  WriteFile(CRegistry::DefaultPath().parent_path(), "in the way");
  CInstaller installer(instDisc, registry, clock, Shortcuts());
  InstallRequest request;
  request.base = base;
  MenuMessage failure;
  std::vector<MenuMessage> warnings;
  EXPECT_FALSE(installer.Begin(request, failure, warnings));
  EXPECT_EQ(failure.text, SJ("キー情報をレジストリに書き込めませんでした"));
  EXPECT_TRUE(Tree(base).empty());
}

TEST_F(InstallerTest, TheInstalledTypeChoosesTheProgramToStart) {
  ListDraft full, compact;
  compact.program = "compact.sh";
  // The program has to be among the files too, or it would be named by the list but not installed.
  // Only this list has compact.sh, so getting that name back shows that the recorded type chose
  // the list.
  compact.files = {"msg.arc", "gra.arc", "snd.arc", "dat.arc", "system.arc", "compact.sh"};
  WriteFile(disc / "compact.sh", "#!/bin/sh\n");
  WriteDisc(full, compact);
  ASSERT_TRUE(Install(1));
  MenuMessage failure;
  EXPECT_EQ(InstalledProgram(registry, &instDisc, failure), InstallFolder() + "compact.sh");
  // Without the disc, the install's record names it.
  EXPECT_EQ(InstalledProgram(registry, nullptr, failure), InstallFolder() + "compact.sh");
  // Removes one value and keeps the key, so the lookup has to notice the missing path itself and
  // name it in the message.
  ASSERT_TRUE(registry.DeleteValue(install::RegistryKey(), "INSTALL_PATH"));
  EXPECT_EQ(InstalledProgram(registry, &instDisc, failure), "");
  EXPECT_EQ(failure.text, SJ("レジストリ情報がありません[INSTALL_PATH]"));
}

TEST(DesktopEntry, ExecAndPathAreQuotedAsTheRulesSay) {
  EXPECT_EQ(QuoteExecArgument("/a b/c"), "\"/a b/c\"");
  // The quote, dollar sign, backquote and backslash each get a backslash in front, while "%" is
  // doubled because a single one starts a field code in an Exec line.
  EXPECT_EQ(QuoteExecArgument("/x\"$`\\%y"), "\"/x\\\"\\$\\`\\\\%%y\"");
  const std::string text = DesktopEntryText("n", "/g/a\\b $x", {}, "/g/a\\b", "", "/g/");
  // The string escape doubles each "\" again after the Exec quoting.
  EXPECT_NE(text.find("Exec=\"/g/a\\\\\\\\b \\\\$x\"\n"), std::string::npos) << text;
  // Path is a plain string and not a command line, so it gets the string escape alone: one
  // backslash becomes two here but four in Exec.
  EXPECT_NE(text.find("Path=/g/a\\\\b\n"), std::string::npos) << text;
}

}  // namespace
