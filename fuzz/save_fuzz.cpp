// Save files are the player's and may be damaged or foreign. Checking any bytes must end in a
// save or a refusal that says why, and a save that passed must encode to bytes that pass again
// unchanged. Every save that passes is then loaded into a small game (the game's own script run
// over a private task list) and played for a few frames: what the checks let through must set
// the game up without a read past a buffer or a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/archive/archive_keys.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/random_source.h"
#include "game/script/state/save_data.h"
#include "game/script_run.h"
#include "game/text/text_renderer.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "tools/fixtures/arc_writer.h"

namespace {

std::filesystem::path gameDir;

void WriteFile(const std::filesystem::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

void RemoveGame() {
  std::error_code ec;
  std::filesystem::remove_all(gameDir, ec);
}

void Load(std::string_view bytes) {
  std::filesystem::create_directories(gameDir / "save");
  WriteFile(gameDir / "save" / "fuzz.sav", bytes);
  CHeadlessMessageBox box;
  box.SetEcho(false);
  CGameErrorLog log;
  log.SetMessageBox(&box);
  CResourceManager resources(&log, &box);
  CDirectDrawManager surfaces;
  surfaces.SetFormatCode(kFormat8888);
  resources.SetSurfaceManager(&surfaces);
  resources.ReadInstallInfoFromFolder(gameDir.string());
  resources.OpenArchives();
  log.Init(1, nullptr, resources.InstallFile("GameErrorLog.txt"));
  CDirectDrawSurface back;
  surfaces.CreateSurface(back, 800, 600);
  CTextRenderer renderer;
  renderer.Init();
  static CMathTables tables;
  if (!tables.built()) tables.Build(800, 600);
  CTaskList tasks;
  CTaskHost host(&tasks, nullptr);
  CVirtualClock clock;
  CRandomSource random(1);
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
  if (run.LoadGame("fuzz.sav")) {
    for (int frame = 0; frame < 6 && run.gameMain().gameInProgress(); ++frame) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
      clock.Advance(33);
    }
  }
  tasks.RemoveAll();
  std::error_code ec;
  std::filesystem::remove_all(gameDir / "sys", ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gameDir = std::filesystem::temp_directory_path() / ("kagero_save_fuzz_" + std::to_string(getpid()));
  std::filesystem::create_directories(gameDir);
  atexit(RemoveGame);
  CArchiveKeySettings keys;
  WriteFile(
      gameDir / "msg.arc",
      BuildArchive(
          {{"main.txt", SJ("<WinOn>\r\n【千】\r\n一頁目<KW><WinClear>\r\n二頁目<KW><JumpR a>\r\n[a]\r\n<Return>\r\n")}},
          false, keys.dataKey));
  WriteFile(gameDir / "dat.arc",
            BuildArchive({{"variable.csv", "type,name,value,min,max\r\nINT,who,2,0,9\r\nSTR,s,x,,\r\n"}}, true,
                         keys.dataKey));
  for (const char* n : {"gra.arc", "snd.arc", "system.arc"})
    WriteFile(gameDir / n, BuildArchive({}, true, keys.dataKey));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  save_data::SaveData save;
  std::string error;
  if (!save_data::Decode(bytes, save, &error)) {
    if (error.empty()) std::abort();  // every refusal says why
    return 0;
  }
  const std::string written = save_data::Encode(save);
  save_data::SaveData again;
  if (!save_data::Decode(written, again, &error) || save_data::Encode(again) != written) std::abort();
  Load(bytes);
  return 0;
}
