#include "game/game_main_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/log/trace_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/tables/math_tables.h"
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

// The game main of the application with its message windows: a game started from a script
// fills window 0 and the drawing task joins the task list at its priority.
TEST(GameMainLinkMessages, AGameDrivesTheMessageWindows) {
  TempDir dir;
  CHeadlessMessageBox box;
  box.SetEcho(false);
  CGameErrorLog log;
  log.SetMessageBox(&box);
  log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
  CArchiveKeySettings keys;
  WriteFile(dir.path() / "msg.arc",
            BuildArchive({{"main.txt", SJ("<WinOn>\r\n【千】\r\nこんにちは<KW>\r\n")}}, true, keys.dataKey));
  for (const char* name : {"gra.arc", "snd.arc", "dat.arc", "system.arc"})
    WriteFile(dir.path() / name, BuildArchive({}, true, keys.dataKey));
  CResourceManager res(&log, &box);
  CDirectDrawManager surfaces;
  surfaces.SetFormatCode(kFormat8888);
  res.SetSurfaceManager(&surfaces);
  ASSERT_EQ(res.ReadInstallInfoFromFolder(dir.str()), 1);
  res.OpenArchives();
  CDirectDrawSurface back;
  ASSERT_EQ(surfaces.CreateSurface(back, 800, 600), 0);

  CTaskList tasks;
  CTaskHost host(&tasks, nullptr);
  CTraceLog trace;
  CVirtualClock clock{1000};
  CTextRenderer renderer;
  renderer.Init();
  CMathTables tables;
  tables.Build(800, 600);
  CRandomSource random;
  CGameMainLink link(trace, log,
                     CScriptRunParts{.host = host,
                                     .clock = clock,
                                     .resources = res,
                                     .surfaces = surfaces,
                                     .backBuffer = back,
                                     .renderer = renderer,
                                     .tables = tables,
                                     .random = random});
  link.Prepare();
  ASSERT_NE(link.messages(), nullptr);
  link.task()->StartGame("main.txt");
  for (int i = 0; i < 3; ++i) {
    tasks.RunPhase(CTask::kUpdatePhase);
    tasks.RunPhase(CTask::kDrawPhase);
    clock.Advance(33);
  }
  EXPECT_EQ(link.messages()->drawTask().list(), &tasks);
  EXPECT_EQ(link.messages()->drawTask().priority, 0x90000000u);
  const MessageWindow& w = link.messages()->windows().Window(0);
  EXPECT_EQ(sjis::ToUtf8(w.Speaker()), "千");
  EXPECT_EQ(w.count, 5);
  EXPECT_GT(w.revealed, 0);
  EXPECT_TRUE(link.task()->interpreter().waitingForClick());
  link.task()->EndGame();
  EXPECT_EQ(link.messages()->drawTask().visible, 0);
}

}  // namespace
