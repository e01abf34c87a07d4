/*
 * Runs a two-page script through the interpreter and the message display, then reads pixels of the
 * drawn result. Archives written to a temporary folder feed the resource manager, so they must be
 * there before it opens them. The interpreter passes window and message commands to the display's
 * family, and the display's draw task paints through the hooks into the back buffer. One of the
 * hooks reads the interpreter, which must therefore exist before the first draw.
 */
#include "game/script/message/message_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_list.h"
#include "game/script/script_interpreter.h"
#include "game/text/text_renderer.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"
#include "tools/fixtures/image_files.h"

namespace {

std::string Solid(int w, int h, uint32_t argb) {
  imagefiles::BmpLayout layout;
  layout.width = w;
  layout.height = h;
  layout.pixel = [argb](int, int) { return argb; };
  return imagefiles::MakeBmp(layout);
}

// A game folder made at test time: window pictures in the picture archive, the tables in the
// data archive; the script runs on the interpreter with the whole message display, and each
// frame is drawn into a back buffer whose pixels the test reads.
TEST(MessageDisplay, AScriptRunDrawsTheWindowNamePlateAndText) {
  TempDir dir;
  CHeadlessMessageBox box;
  box.SetEcho(false);
  CGameErrorLog log;
  log.SetMessageBox(&box);
  log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
  CArchiveKeySettings keys;
  for (const char* name : {"msg.arc", "snd.arc", "system.arc"})
    WriteFile(dir.path() / name, BuildArchive({}, true, keys.dataKey));
  imagefiles::BmpLayout chip;
  chip.width = 200;
  chip.height = 72;
  // The picture holds two plates of 36 rows, red above blue. The row for 千 in name.csv gives the
  // cut 0, 36, 200, 36, so a blue plate shows that the row was looked up.
  chip.pixel = [](int, int y) { return y < 36 ? 0xFFC00000u : 0xFF0000C0u; };
  WriteFile(dir.path() / "gra.arc", BuildArchive({{"main_sys02.bmp", Solid(800, 160, 0xFF004000u)},
                                                  {"main_sys01.bmp", Solid(800, 160, 0xFF400000u)},
                                                  {"main_sys03.bmp", Solid(800, 600, 0xFF101010u)},
                                                  {"name_chip.bmp", imagefiles::MakeBmp(chip)},
                                                  {"message_idle.bmp", Solid(32, 17, 0xFFFFFF00u)}},
                                                 true, keys.dataKey));
  WriteFile(dir.path() / "dat.arc", BuildArchive({{"name.csv", SJ("名前,a,b,c,x,y,w,h\r\n千,0,0,0,0,36,200,36\r\n")},
                                                  {"iconlist.csv", SJ("番号,名前,画像\r\n")}},
                                                 true, keys.dataKey));

  CDirectDrawManager surfaces;
  ASSERT_EQ(surfaces.Init(nullptr, 0), 0);
  CDirectDrawSurface primary;
  surfaces.CreatePrimary(primary);
  CResourceManager res(&log, &box);
  res.SetSurfaceManager(&surfaces);
  ASSERT_EQ(res.ReadInstallInfoFromFolder(dir.str()), 1);
  res.OpenArchives();
  const int format = primary.formatCode();
  ASSERT_EQ(format, kFormat8888);
  CDirectDrawSurface back;
  ASSERT_EQ(surfaces.CreateSurface(back, 800, 600, 2048), 0);

  CTextRenderer renderer;
  renderer.Init();
  CMathTables tables;
  tables.Build(800, 600);
  CScriptParser parser;
  CVariableTable variables;
  COptionBlock options;
  options[COptionBlock::kTextSpeed] = 9;
  CVirtualClock clock{1000};
  // Declared ahead of the hooks because they capture it by reference, and filled in only after the
  // display, whose family it needs. No draw may run in between.
  std::unique_ptr<CScriptInterpreter> interp;
  CDrawMessage::Hooks hooks;
  hooks.target = [&] { return back.View(); };
  hooks.frameState = [&] {
    MessageFrameState s;
    s.waitingForClick = interp->waitingForClick();
    s.textSpeed = options.Level(COptionBlock::kTextSpeed);
    return s;
  };
  CMessageDisplay display(renderer, res, &tables, hooks);
  display.StartGame(format);
  CTaskList tasks;
  display.drawTask().Start(tasks);
  EXPECT_EQ(display.drawTask().priority, 0x90000000u);

  // ■ is a filled square, so a pixel at its middle has the full text colour. Each <KW> waits for a
  // click, which splits the script into two pages.
  const std::string script =
      SJ("<WinPos 0,440><WinMsgHome 40,20><WinOn>\r\n【千】\r\n■■<KW>\r\n<WinClear>【誰か】\r\n■<KW>\r\n");
  CScriptServices s;
  s.parser = &parser;
  s.variables = &variables;
  s.options = &options;
  s.clock = &clock;
  // The name asked for is ignored: whatever is read gives this one script.
  s.readScript = [&](std::string_view, std::string& out) {
    out = script;
    return true;
  };
  s.random = [] { return 0; };
  CCommandFamilies f;
  f.window = &display.family();
  f.message = &display.family();
  interp = std::make_unique<CScriptInterpreter>(s, f);
  interp->Start("main.txt");
  // Input goes in before Update so that the script meets it in the same frame. The buffer is
  // cleared to black first, so a pixel left from an earlier frame cannot satisfy a check.
  auto frame = [&](int input = 0) {
    if (input) interp->SetInput(input);
    back.Fill(0, 0, 0);
    interp->Update();
    tasks.RunPhase(CTask::kDrawPhase);
    clock.Advance(33);
  };
  // The bytes lie blue, green, red in memory and are put together as 0xRRGGBB. The step of 4 bytes
  // fits the 8888 format asserted above.
  auto pixel = [&](int x, int y) {
    const uint8_t* p = back.View().row(y) + x * 4;
    return static_cast<uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
  };
  for (int i = 0; i < 12; ++i) frame();
  ASSERT_TRUE(interp->waitingForClick());
  EXPECT_EQ(pixel(790, 590), 0x004000u);                     // the common frame
  EXPECT_EQ(pixel(100, 450), 0x0000C0u);                     // 千's plate: the second row of name_chip.bmp at (0, 447)
  // Window top 440, home 20, a gap of 14 above the first line and half of a 22-pixel cell give row
  // 485; the column is 40 + 11.
  EXPECT_EQ(pixel(40 + 11, 440 + 20 + 14 + 11), 0xFFFFFFu);  // the first ■
  EXPECT_EQ(pixel(640, 565), 0xFFFF00u);                     // the click-wait icon

  // The click ends the first wait, and the frames after it carry the script through <WinClear> to
  // the second page.
  frame(CScriptInterpreter::kInputAdvance);
  for (int i = 0; i < 12; ++i) frame();
  EXPECT_EQ(sjis::ToUtf8(display.windows().Window(0).Speaker()), "誰か");
  EXPECT_NE(pixel(100, 450), 0x0000C0u);                          // no plate picture for an unlisted speaker
  // The second cell's middle is at column 73. The new page has a single ■, so the window's own
  // colour must be back there.
  EXPECT_EQ(pixel(40 + 22 + 11, 440 + 20 + 14 + 11), 0x004000u);  // the second ■ was cleared
  display.EndGame();
}

}  // namespace
