#include "game/script_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive/archive_keys.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/random_source.h"
#include "game/script/message/message_display.h"
#include "game/text/text_renderer.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"

namespace {

// A script run built over a task list of its own, from an install folder made here.
struct RunFixture {
  TempDir dir;
  CHeadlessMessageBox box;
  CGameErrorLog log;
  std::unique_ptr<CResourceManager> resources;
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
  CTextRenderer renderer;
  CMathTables tables;
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CVirtualClock clock{1000};
  CRandomSource random{1};
  std::vector<std::string> trace;
  std::vector<int> origins;

  explicit RunFixture(const std::string& script) {
    box.SetEcho(false);
    log.SetMessageBox(&box);
    log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
    CArchiveKeySettings keys;
    WriteFile(dir.path() / "msg.arc", BuildArchive({{"main.txt", script}}, true, keys.dataKey));
    WriteFile(dir.path() / "dat.arc",
              BuildArchive({{"variable.csv", "type,name,value,min,max\r\nINT,r,0,0,1000\r\nINT,G_keep,0,0,99\r\n"}},
                           true, keys.dataKey));
    for (const char* name : {"gra.arc", "snd.arc", "system.arc"})
      WriteFile(dir.path() / name, BuildArchive({}, true, keys.dataKey));
    resources = std::make_unique<CResourceManager>(&log, &box);
    surfaces.SetFormatCode(kFormat8888);
    resources->SetSurfaceManager(&surfaces);
    EXPECT_EQ(resources->ReadInstallInfoFromFolder(dir.str()), 1);
    resources->OpenArchives();
    EXPECT_EQ(surfaces.CreateSurface(back, 800, 600), 0);
    renderer.Init();
    tables.Build(800, 600);
  }
  std::unique_ptr<CScriptRun> Make() {
    return std::make_unique<CScriptRun>(
        CScriptRunParts{.host = host,
                        .clock = clock,
                        .resources = *resources,
                        .surfaces = surfaces,
                        .backBuffer = back,
                        .renderer = renderer,
                        .tables = tables,
                        .random = random,
                        .errorLog = [this](std::string_view line) { log.Log(line); },
                        .trace = [this](std::string_view line) { trace.emplace_back(line); },
                        .openOriginScreen = [this](int origin) { origins.push_back(origin); }});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
      clock.Advance(33);
    }
  }
  bool Traced(const std::string& part) const {
    for (const std::string& line : trace)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

// Every family the run makes reaches the interpreter (none is left to its "not built yet"
// stand-in), Rnd draws from the source it was given, and the end of the game goes back to the
// screen of origin with the state files written.
TEST(ScriptRun, WiresEveryFamilyTheRandomSourceAndTheEndOfTheGame) {
  RunFixture f(SJ(
      "<Rnd r,0,1000><Mov G_keep,42><ImageLoad 0,none.bmp,0,0><WinOn>\r\n【千】\r\nこんにちは<KW><TitleReturn>\r\n"));
  auto run = f.Make();
  run->Load();
  run->gameMain().SetAnswerClickWaits(true);
  run->gameMain().StartGame("main.txt");
  f.Frames(20);

  EXPECT_FALSE(f.Traced("not built yet"));
  EXPECT_TRUE(f.Traced("speaker \"")) << "the message windows";
  EXPECT_EQ(run->state().variables.NumberValue("r"), 16838 % 1000);  // the source's first draw, seed 1
  EXPECT_TRUE(f.Traced("rnd r = 838"));
  EXPECT_TRUE(f.Traced("game end: back to the title"));
  EXPECT_EQ(f.origins, std::vector<int>{0});
  EXPECT_FALSE(run->gameMain().gameInProgress());
  EXPECT_EQ(run->messages().drawTask().list(), &f.tasks);
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "sys" / "option.dat"));
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "sys" / "kidoku.dat"));

  // What one run saved, the next one loads: the global variable and the read page.
  run->SaveState();
  f.tasks.RemoveAll();
  run.reset();
  auto next = f.Make();
  next->Load();
  EXPECT_EQ(next->state().variables.NumberValue("G_keep"), 42);
  ASSERT_FALSE(next->state().record.entries().empty());
}

}  // namespace
