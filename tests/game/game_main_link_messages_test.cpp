/*
 * Drives the game main link through short scripted games with no real window, and checks the
 * message windows and the quick save from the outside. Each test builds a small install folder on
 * disk, wires the resources, surfaces, task list and virtual clock into the link, prepares it and
 * then starts the script. From there nothing moves by itself: a frame is an update phase, a draw
 * phase and a step of the clock, run by hand. The quick save test also connects a yes/no dialog to
 * the same task list and back buffer, and feeds mouse messages to both the game main and the
 * dialog.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/log/trace_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_list.h"
#include "game/game_main_link.h"
#include "game/random_source.h"
#include "game/screens/yes_no_manager.h"
#include "game/script/message/message_display.h"
#include "game/text/text_renderer.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"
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
  // The archive is built with the data key of a default key settings object. The script shows a
  // speaker line, a five-character text and then a click wait, which the checks at the end count
  // on.
  WriteFile(dir.path() / "msg.arc",
            BuildArchive({{"main.txt", SJ("<WinOn>\r\n【千】\r\nこんにちは<KW>\r\n")}}, true, keys.dataKey));
  // The other four archives hold no entries, but they exist, so the install folder has its full
  // set.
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
  // Time starts at 1000 and moves only through Advance, so the three frames below update at 1000,
  // 1033 and 1066 whatever the speed of the machine.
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
  // Update comes before draw, so a frame draws the state its own update left. The clock steps
  // last, which gives both phases of a frame the same time.
  for (int i = 0; i < 3; ++i) {
    tasks.RunPhase(CTask::kUpdatePhase);
    tasks.RunPhase(CTask::kDrawPhase);
    clock.Advance(33);
  }
  EXPECT_EQ(link.messages()->drawTask().list(), &tasks);
  EXPECT_EQ(link.messages()->drawTask().priority, 0x90000000u);
  const MessageWindow& w = link.messages()->windows().Window(0);
  // The speaker is held without the 【】 brackets of the script line, and is converted to UTF-8 to
  // compare with the literal.
  EXPECT_EQ(sjis::ToUtf8(w.Speaker()), "千");
  // こんにちは is five characters; the speaker's name is not counted with them.
  EXPECT_EQ(w.count, 5);
  // Only a start of the reveal is required, so the check does not depend on the text speed.
  EXPECT_GT(w.revealed, 0);
  EXPECT_TRUE(link.task()->interpreter().waitingForClick());
  link.task()->EndGame();
  EXPECT_EQ(link.messages()->drawTask().visible, 0);
}

// F3's quick save asks first: with the confirmation option on, the question opens (the save
// question, or the overwrite question over an existing quick save) and the game waits; no
// leaves the old file alone, yes saves at the game main's next update. With the option off the
// save follows at once.
TEST(GameMainLinkMessages, TheQuickSaveAsksAndAYesSaves) {
  TempDir dir;
  CHeadlessMessageBox box;
  box.SetEcho(false);
  CGameErrorLog log;
  log.SetMessageBox(&box);
  log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
  CArchiveKeySettings keys;
  WriteFile(dir.path() / "msg.arc",
            BuildArchive({{"main.txt", SJ("<WinOn>\r\nこんにちは<KW>\r\nまた<KW>\r\n")}}, true, keys.dataKey));
  for (const char* name : {"gra.arc", "snd.arc", "dat.arc", "system.arc"})
    WriteFile(dir.path() / name, BuildArchive({}, true, keys.dataKey));
  std::filesystem::create_directories(dir.path() / "save");
  std::filesystem::create_directories(dir.path() / "sys");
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
  // The dialog reads the pointer through a callback that captures these two by reference, so
  // setting them moves the mouse it polls.
  int mx = 0, my = 0;
  std::vector<int> kinds;
  CYesNoManager yesNo(
      host, YesNoParts{.loadSurface =
                           [&surfaces](CDirectDrawSurface& s, const std::string&) {
                             // A blank surface stands in for any picture, whatever its name.
                             // CreateSurface returns 0 on success while this callback returns 1,
                             // hence the conversion.
                             return surfaces.CreateSurface(s, 256, 137) == 0 ? 1 : 0;
                           },
                       .target = [&back]() -> CDirectDrawSurface& { return back; },
                       .confirmationsOn = [&link] { return link.options()[COptionBlock::kConfirmations] != 0; },
                       .mouse =
                           [&] {
                             return std::pair{mx, my};
                           },
                       .trace =
                           [&kinds](std::string_view line) {
                             // The prefix is ten characters long, so line[10] is the digit after
                             // it: "open kind 3" would add 3. This reads single-digit kinds only.
                             if (line.rfind("open kind ", 0) == 0) kinds.push_back(line[10] - '0');
                           }});
  // The dialog's callbacks read the link's options, so the link is built first and is given the
  // dialog afterwards.
  link.SetYesNo(&yesNo);
  link.Prepare();
  link.task()->StartGame("main.txt");
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
      clock.Advance(33);
    }
  };
  // Answers the open question with a click at height 310: x 440 is no, x 300 is yes. The polled
  // position and the messages must agree, so both are set.
  auto answer = [&](int x) {
    frames(8);  // the fade-in
    mx = x, my = 310;
    yesNo.OnMessage(nullptr, WM_MOUSEMOVE, 0, MakePointParam(x, 310));
    frames(1);
    // The game main listens from start-up, so it hears the click before the dialog does.
    link.task()->OnMessage(nullptr, WM_LBUTTONUP, 0, MakePointParam(x, 310));
    yesNo.OnMessage(nullptr, WM_LBUTTONUP, 0, MakePointParam(x, 310));
    frames(10);  // the fade-out, then the game main's next update
  };
  const std::filesystem::path quick = dir.path() / "save" / "saveq.sav";
  frames(3);
  ASSERT_TRUE(link.task()->interpreter().waitingForClick());
  // The script position at the first click wait; it has to be the same after each answer, or a
  // dialog click has leaked into the text.
  const int wait = link.task()->interpreter().position();
  link.options()[COptionBlock::kConfirmations] = 1;
  link.QuickSave();
  EXPECT_TRUE(yesNo.IsRunning());
  answer(440);  // no
  EXPECT_FALSE(std::filesystem::exists(quick));
  EXPECT_TRUE(link.task()->interpreter().waitingForClick());
  EXPECT_EQ(link.task()->interpreter().position(), wait);  // the answering click advanced nothing
  link.QuickSave();
  answer(300);  // yes
  EXPECT_TRUE(std::filesystem::exists(quick));
  EXPECT_EQ(link.task()->interpreter().position(), wait);
  link.QuickSave();  // over the quick save now there: the overwrite question
  answer(440);
  // The no left no file, so the second request asks the plain save question again. The yes then
  // made the file, and the third request asks about overwriting.
  EXPECT_EQ(kinds,
            (std::vector<int>{CYesNoManager::kSaveSlot, CYesNoManager::kSaveSlot, CYesNoManager::kOverwriteSlot}));

  // With the earlier file gone, finding one at the end proves that the unasked save wrote it.
  std::filesystem::remove(quick);
  link.options()[COptionBlock::kConfirmations] = 0;
  link.QuickSave();
  EXPECT_FALSE(yesNo.IsRunning());
  frames(1);
  EXPECT_TRUE(std::filesystem::exists(quick));
  EXPECT_EQ(kinds.size(), 3u);  // nothing opened
}

}  // namespace
