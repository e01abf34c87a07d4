// The menu's screens, headless: input scripts click the pages' controls where the layout puts
// them, and the pages, the files and the registry show what each click did.
#include "menu/menu_screens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/resource/install_names.h"
#include "menu_fixture.h"
#include "platform/headless/headless_window.h"
#include "platform/headless/input_script.h"

namespace {

using namespace menutest;
using menu_layout::Page;

class MenuScreensTest : public MenuFixture {
 protected:
  MenuScreensTest() {
    // Big enough that the copy takes many turns, so a click can land in the middle of it.
    files["gra.arc"] = std::string(8 << 20, 'g');
    WriteFile(disc / "gra.arc", files["gra.arc"]);
    box.SetEcho(false);
  }

  // "FRAME click PAGE ID" lines become clicks at the control's centre.
  std::string Click(int frame, Page page, int id) {
    const menu_layout::Control* c = menu_layout::Find(page, id);
    EXPECT_NE(c, nullptr) << id;
    if (!c) return "";
    std::ostringstream line;
    line << frame << " click left " << (c->rect.left + c->rect.right) / 2 << " " << (c->rect.top + c->rect.bottom) / 2
         << "\n";
    return line.str();
  }

  // Runs the screens for at most frames frames; returns the exit status.
  int Run(const std::string& script, uint64_t frames, Page* endPage = nullptr) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(script, "test", events, error)) << error;
    CHeadlessWindow window(clock, std::move(events), {}, false);
    std::string tracePath = (root.path() / "trace.txt").string();
    CTraceLog trace;
    EXPECT_TRUE(trace.Open(tracePath, &error));
    trace.SetFrameSource([&window] { return window.presenter().frameCount(); });
    CNamedMutex mutex;
    CMenuScreens screens({window, box, clock, registry, Shortcuts(), mutex, &trace}, instDisc);
    const int status = screens.Run(frames);
    if (endPage) *endPage = screens.page();
    lastBase = screens.base();
    trace.SetFrameSource({});
    trace.Close();
    traceText = ReadAll(tracePath);
    return status;
  }
  bool Shown(const char* utf8) const {
    for (const auto& s : box.shown())
      if (s.text.find(SJ(utf8)) != std::string::npos) return true;
    return false;
  }

  CHeadlessMessageBox box;
  CRegistry registry = Registry();
  std::string traceText;
  fs::path lastBase;
};

TEST_F(MenuScreensTest, InstallsThroughThePagesAndUninstallsAgain) {
  setenv("XDG_DATA_HOME", base.c_str(), 1);  // the default base folder
  Page end;
  std::string script = Click(2, Page::kNotInstalled, 1026) + Click(4, Page::kSettings, 1031);
  EXPECT_EQ(Run(script, 400, &end), 0);
  EXPECT_EQ(end, Page::kInstalled) << traceText;
  EXPECT_NE(traceText.find("page not-installed\n"), std::string::npos);
  EXPECT_NE(traceText.find("page settings\n"), std::string::npos);
  EXPECT_NE(traceText.find("page progress\n"), std::string::npos);
  EXPECT_NE(traceText.find("page installed\n"), std::string::npos);
  EXPECT_TRUE(registry.KeyExists(install::RegistryKey()));
  for (const auto& [name, bytes] : files) EXPECT_EQ(ReadAll(InstallFolder() + name), bytes) << name;
  EXPECT_FALSE(Shown("PICT"));  // both pictures were read

  // Installed: the installed menu, then the uninstall options with every box, and the end.
  box.Clear();
  script = Click(2, Page::kInstalled, 1029) + Click(4, Page::kUninstall, 1044) + Click(6, Page::kUninstall, 1038);
  EXPECT_EQ(Run(script, 100, &end), 0);
  EXPECT_TRUE(Shown("ゲームの削除が終了しました"));
  EXPECT_LT(traceText.find("page installed\n"), traceText.find("page uninstall\n"));
  EXPECT_FALSE(registry.KeyExists(install::RegistryKey()));
  EXPECT_TRUE(Tree(base).empty() || Tree(base) == std::vector<std::string>{"applications/"}) << Tree(base).size();
}

TEST_F(MenuScreensTest, CancelAndClosingWhileCopyingLeaveNothing) {
  const auto before = Tree(base);
  Page end;
  // The folder page first: one folder up from the default, and back to the settings with it.
  std::string script = Click(2, Page::kNotInstalled, 1026) + Click(3, Page::kSettings, 1023) +
                       Click(4, Page::kFolder, menu_layout::kFolderOk) + Click(6, Page::kSettings, 1023) +
                       "7 key down Backspace\n8 key up Backspace\n";
  // ... (the default base is XDG_DATA_HOME under the test folder; its name ends in "data")
  script += Click(9, Page::kFolder, menu_layout::kFolderCancel);
  setenv("XDG_DATA_HOME", (base / "deep").c_str(), 1);
  fs::create_directories(base / "deep");
  script += Click(10, Page::kSettings, 1031) + Click(14, Page::kProgress, 1024) + "30 close\n";
  EXPECT_EQ(Run(script, 200, &end), 0);
  EXPECT_NE(traceText.find("page folder\n"), std::string::npos);
  EXPECT_NE(traceText.find("install cancelled\n"), std::string::npos) << traceText;
  EXPECT_FALSE(registry.KeyExists(install::RegistryKey()));
  EXPECT_EQ(Tree(base / "deep"), std::vector<std::string>{});

  // Closing the window in the middle of the copy cancels, then quits.
  script = Click(2, Page::kNotInstalled, 1026) + Click(4, Page::kSettings, 1031) + "8 close\n";
  EXPECT_EQ(Run(script, 200, &end), 0);
  EXPECT_NE(traceText.find("install cancelled\n"), std::string::npos) << traceText;
  EXPECT_EQ(traceText.find("registry written"), std::string::npos);
  EXPECT_FALSE(registry.KeyExists(install::RegistryKey()));
  EXPECT_EQ(Tree(base / "deep"), std::vector<std::string>{});
  (void)before;
}

TEST_F(MenuScreensTest, TheFolderPageWalksUpAndTypes) {
  setenv("XDG_DATA_HOME", (base / "a").c_str(), 1);
  fs::create_directories(base / "a");
  // Up to the base folder, then a typed name: "/" and the letters "NEW" with Shift, "x" without.
  std::string script = Click(2, Page::kNotInstalled, 1026) + Click(3, Page::kSettings, 1023) +
                       Click(4, Page::kFolder, menu_layout::kFolderUp) +
                       Click(5, Page::kFolder, menu_layout::kFolderSlash) +
                       "6 key down Shift\n6 key down N\n6 key down E\n6 key down W\n6 key up Shift\n7 key down X\n" +
                       Click(9, Page::kFolder, menu_layout::kFolderOk) + "12 close\n";
  Page end;
  EXPECT_EQ(Run(script, 50, &end), 0);
  EXPECT_EQ(lastBase, base / "NEWx") << traceText;
}

TEST_F(MenuScreensTest, MissingPicturesAndListsAreReportedAndInstallNothing) {
  WriteFile(disc / "instdata.arc", BuildArchive({{"readme.txt", "x"}}, false, "inst"));
  instDisc.Open(disc);
  std::string script = Click(2, Page::kNotInstalled, 1026) + Click(4, Page::kSettings, 1031) + "8 close\n";
  Page end;
  EXPECT_EQ(Run(script, 50, &end), 0);
  EXPECT_TRUE(Shown("PICT（マスク）アーカイブがありません"));
  EXPECT_TRUE(Shown("アーカイブの読み込みに失敗しました"));
  EXPECT_EQ(traceText.find("page progress"), std::string::npos);
  EXPECT_TRUE(Tree(base).empty());
}

}  // namespace
