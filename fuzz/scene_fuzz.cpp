// Scripts with their pictures: the input is main.txt of a small game made at start-up (a
// background, a character, a part, an eye-blink overlay and the picture tables), run for a few
// frames on the game's own script run (game/script_run.h) over a private task list: the image
// commands and the message windows live, the scene composed every frame, every click wait
// answered.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/archive/archive_keys.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/eye_blink.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/random_source.h"
#include "game/script_run.h"
#include "game/text/text_renderer.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "tools/fixtures/arc_writer.h"
#include "tools/fixtures/image_files.h"

namespace {

std::filesystem::path gameDir;
// Used for every archive built here, so msg.arc, rewritten for each input, carries the same key as
// the archives made once at start-up.
CArchiveKeySettings keys;

// The temporary stream closes at the end of the statement, so the bytes are on file before an
// archive is opened. Opening truncates, so a shorter msg.arc keeps no tail of the last one.
void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Runs as an exit handler, where an escaping exception would end the process, hence the error_code
// form.
void RemoveGame() {
  std::error_code ec;
  std::filesystem::remove_all(gameDir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The process id keeps fuzzers running side by side out of each other's folders.
  gameDir = std::filesystem::temp_directory_path() / ("kagero_scene_fuzz_" + std::to_string(getpid()));
  std::filesystem::create_directories(gameDir);
  atexit(RemoveGame);
  imagefiles::BmpLayout bg;
  bg.width = 64;
  bg.height = 48;
  // x * 4 peaks at 252 for x = 63, so it never spills out of its byte; pixel (10, 5) becomes
  // 0xFF002805.
  bg.pixel = [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 4) << 8 | static_cast<uint32_t>(y); };
  imagefiles::PngLayout chara;
  chara.width = 30;
  chara.height = 50;
  // PNG colour type 6 carries an alpha channel, which the half-transparent right side (0x80 from x
  // = 15) needs.
  chara.colourType = 6;
  chara.pixel = [](int x, int) { return x < 15 ? 0xFFFF0000u : 0x80FF0000u; };
  imagefiles::PngLayout face;
  face.width = 8;
  face.height = 8;
  face.pixel = [](int, int) { return 0xFF0000FFu; };
  imagefiles::PngLayout eyes;
  eyes.width = 20;
  eyes.height = 5;
  eyes.colourType = 6;
  // Two 10 by 5 halves in different colours, side by side, matching the two frames of the eye file
  // below.
  eyes.pixel = [](int x, int) { return x < 10 ? 0xFFFFFF00u : 0xFFFFFFFFu; };
  WriteFile(gameDir / "gra.arc", BuildArchive({{"bg.bmp", imagefiles::MakeBmp(bg)},
                                               {"chara.png", imagefiles::MakePng(chara)},
                                               {"face.png", imagefiles::MakePng(face)},
                                               {"eyes.png", imagefiles::MakePng(eyes)}},
                                              true, keys.dataKey));
  // The leading 0, 0, 10, 5 and 10, 0, 10, 5 correspond to the left and right halves of eyes.png.
  // The overlay name has to match its entry in gra.arc.
  CEyeBlinkFile eye;
  eye.frames[0] = {0, 0, 10, 5, 0, 0, 3};
  eye.frames[1] = {10, 0, 10, 5, 0, 0, 2};
  eye.overlay = "eyes.png";
  // The tables name pictures stored in gra.arc, so a script can reach them through "yuki" or the
  // event list as well as directly. The Japanese file names go through SJ to be stored as
  // Shift-JIS.
  WriteFile(gameDir / "dat.arc",
            BuildArchive({{"variable.csv", "type,name,value,min,max\r\nINT,who,2,0,9\r\nSTR,s,x,,\r\n"},
                          {SJ("省略.csv"), "short,memo,picture,part,x,y\r\nyuki,,chara.png,face.png,10,5\r\n"},
                          {SJ("イベントＣＧリスト.csv"), "a\r\nb\r\nc\r\nbg.bmp\r\n"},
                          {"eye.dat", eye.Encode()}},
                         true, keys.dataKey));
  for (const char* n : {"snd.arc", "system.arc"}) WriteFile(gameDir / n, BuildArchive({}, true, keys.dataKey));
  return 0;
}

// The archives from start-up and the math tables are reused; the other objects are built afresh,
// so one input's game state does not carry into the next. msg.arc has to be written before
// OpenArchives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFile(gameDir / "msg.arc",
            BuildArchive({{"main.txt", std::string(reinterpret_cast<const char*>(data), size)}}, false, keys.dataKey));
  CHeadlessMessageBox box;
  box.SetEcho(false);
  CGameErrorLog log;
  log.SetMessageBox(&box);
  CResourceManager resources(&log, &box);
  CDirectDrawManager surfaces;
  surfaces.SetFormatCode(kFormat8888);
  resources.SetSurfaceManager(&surfaces);
  // The folder is read first, because both OpenArchives and the log path from InstallFile come
  // from the same resource manager.
  resources.ReadInstallInfoFromFolder(gameDir.string());
  resources.OpenArchives();
  log.Init(1, nullptr, resources.InstallFile("GameErrorLog.txt"));
  CDirectDrawSurface back;
  surfaces.CreateSurface(back, 800, 600);
  CTextRenderer renderer;
  renderer.Init();
  static CMathTables tables;  // the same for every input
  if (!tables.built()) tables.Build(800, 600);
  CTaskList tasks;
  CTaskHost host(&tasks, nullptr);
  CVirtualClock clock;
  // The same seed for every input, so a failing one can be replayed without the draws of those
  // before it.
  CRandomSource random(1);
  // Declared after the local objects handed to it, so it is destroyed before them.
  CScriptRun run(CScriptRunParts{.host = host,
                                 .clock = clock,
                                 .resources = resources,
                                 .surfaces = surfaces,
                                 .backBuffer = back,
                                 .renderer = renderer,
                                 .tables = tables,
                                 .random = random,
                                 .errorLog = [&log](std::string_view line) { log.Log(line); }});
  run.Load();
  run.gameMain().SetAnswerClickWaits(true);
  run.gameMain().StartGame("main.txt");
  // At most 12 frames, 12 * 33 = 396 on the virtual clock, update before draw in each. The loop
  // ends sooner when the game is left or the script ends.
  for (int frame = 0; frame < 12 && run.gameMain().gameInProgress() && !run.interpreter().ended(); ++frame) {
    tasks.RunPhase(CTask::kUpdatePhase);
    tasks.RunPhase(CTask::kDrawPhase);
    clock.Advance(33);
  }
  // Empties the list while run, the surfaces and the renderer still exist, since tasks is
  // destroyed only after run.
  tasks.RemoveAll();
  // What a <TitleReturn> wrote must not reach the next input.
  std::error_code ec;
  std::filesystem::remove_all(gameDir / "sys", ec);
  return 0;
}
