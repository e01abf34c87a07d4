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
#include "support/script_run_fixture.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"

namespace {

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
