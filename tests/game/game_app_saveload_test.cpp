// The save/load screen in the whole program: SaveRun opens it over the game, a save made there
// goes on after SaveRun when it is loaded, and the game goes on once the screen has closed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app_fixture.h"
#include "engine/archive/archive_keys.h"
#include "engine/archive/definition_file.h"
#include "engine/task/task.h"
#include "game/input_codes.h"
#include "platform/atomic_file.h"
#include "platform/sjis.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"

namespace {

// The frame of the first trace line holding part at or after from; -1 when none.
long FrameAt(const std::string& trace, const std::string& part, size_t from = 0) {
  const size_t at = trace.find(part, from);
  if (at == std::string::npos) return -1;
  const size_t line = trace.rfind('\n', at);
  return std::stol(trace.substr(line == std::string::npos ? 0 : line + 1));
}

// A game of two pages with SaveRun between them, and the save/load screen's button table.
void WriteGame(const std::filesystem::path& dir) {
  CArchiveKeySettings keys;
  std::string table = "head,17\r\n";
  for (int i = 0; i < 8; ++i)
    table += "1,s," + std::to_string(i % 2 ? 416 : 60) + "," + std::to_string(110 + 96 * (i / 2)) +
             ",324,76,0,0,0,0,0,0,0,0\r\n";
  deffile::Scramble(reinterpret_cast<uint8_t*>(table.data()), table.size(), keys.libKeyText);
  WriteFile(dir / "msg.arc", BuildArchive({{"main.txt", SJ("一頁目<KW><SaveRun>二頁目<KW>\r\n")}}, true, keys.dataKey));
  WriteFile(dir / "dat.arc",
            BuildArchive({{"variable.csv", "type,name,value,min,max\r\nINT,r,0,0,1000\r\n"}}, true, keys.dataKey));
  WriteFile(dir / "system.arc", BuildArchive({{"system5-1.lib", table}}, true, keys.systemKey));
  for (const char* name : {"gra.arc", "snd.arc"}) WriteFile(dir / name, BuildArchive({}, true, keys.dataKey));
}

TEST(GameAppSaveLoad, SaveRunOpensTheSaveScreenAndTheGameGoesOnAfterIt) {
  // Two clicks end the first page; slot 3 (416,206) is clicked on the save screen, the right
  // button leaves it.
  AppFixture f(
      "45 click left 100 100\n50 click left 100 100\n80 mouse 500 240\n81 click left 500 240\n"
      "90 click right 400 300\n");
  WriteGame(f.install.path());
  f.app->inputActions().Assign(kInputLeftButton, kActionDecide);
  f.app->gameMain().options()[COptionBlock::kConfirmations] = 0;
  CTask probe;
  probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    if (f.window->presenter().frameCount() != 3) return;
    f.app->title().CloseNow();
    f.app->gameMain().StartNewGame("main.txt");
  });
  f.app->tasks().Insert(&probe, 0x80000000);
  EXPECT_EQ(f.Run(140), 0);
  const std::string trace = f.Trace();
  const long opened = FrameAt(trace, " saveload open save page 0 slot 0\n");
  ASSERT_GT(opened, 44) << trace;
  EXPECT_NE(FrameAt(trace, "task-end CGameMain"), -1) << trace;
  const long saved = FrameAt(trace, " save saved save3.sav at main.txt:");
  EXPECT_GT(saved, 81) << trace;
  const long closed = FrameAt(trace, " saveload closed\n");
  ASSERT_GT(closed, 90) << trace;
  // The second page comes after the screen, without a click.
  const size_t after = trace.find(" saveload closed\n");
  EXPECT_NE(FrameAt(trace, ": KW() -> 1", after), -1) << trace;
  EXPECT_EQ(f.app->gameMain().run().interpreter().saveScreenRun, 0);

  std::string bytes, error;
  ASSERT_TRUE(ReadWholeFile(f.install.path() / "save" / "save3.sav", bytes, save_data::kMaxSaveBytes));
  save_data::SaveData d;
  ASSERT_TRUE(save_data::Decode(bytes, d, &error)) << error;
  EXPECT_EQ(d.fromSaveScreen, 1);
  EXPECT_EQ(f.app->gameMain().options()[COptionBlock::kSaveLoadSlot], 3);

  // Loaded (as the title loads), the save goes on after SaveRun at once: the second page comes
  // without a click.
  AppFixture g;
  WriteGame(g.install.path());
  std::filesystem::create_directories(g.install.path() / "save");
  ASSERT_TRUE(WriteFileAtomically(g.install.path() / "save" / "save3.sav", bytes));
  CTask starter;
  starter.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    if (g.window->presenter().frameCount() != 3) return;
    g.app->title().CloseNow();
    EXPECT_EQ(g.app->gameMain().StartGame("main.txt", "save3.sav"), 1);
  });
  g.app->tasks().Insert(&starter, 0x80000000);
  EXPECT_EQ(g.Run(60), 0);
  const std::string loaded = g.Trace();
  const size_t at = loaded.find(" save loaded save3.sav at main.txt:");
  ASSERT_NE(at, std::string::npos) << loaded;
  EXPECT_NE(FrameAt(loaded, ": KW() -> 1", at), -1) << loaded;
  EXPECT_EQ(loaded.find(" input "), std::string::npos);
}

}  // namespace
