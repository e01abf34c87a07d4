/*
 * Plays a script frame by frame with its pictures and message windows drawn into an off-screen
 * back buffer, and saves requested frames as PNG files. The setup builds a chain: resources feed
 * the images and the message display, their command families feed the interpreter, and the
 * display's hooks read the interpreter back through a pointer filled in last. Each frame then runs
 * the script, composes the scene, draws the windows over it, takes the shots and moves the virtual
 * clock on.
 */
#include "game/script/headless_scene_runner.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/task/task_host.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_list.h"
#include "game/script/images/game_images.h"
#include "game/script/state/game_options.h"
#include "game/script/message/message_display.h"
#include "game/script/script_interpreter.h"
#include "game/script/script_state.h"
#include "platform/message_box.h"
#include "game/text/text_renderer.h"
#include "platform/png_writer.h"

int RunSceneHeadless(const CHeadlessSceneOptions& options, std::ostream& out, std::ostream& err) {
  CHeadlessMessageBox box;
  CGameErrorLog log;
  log.SetMessageBox(&box);
  CResourceManager resources(&log, &box);
  if (!resources.ReadInstallInfoFromFolder(options.installDir) || !resources.OpenArchives()) {
    err << "kagero_ex_app: cannot open the archives in \"" << options.installDir << "\"\n";
    return 1;
  }
  log.Init(1, nullptr, resources.InstallFile("GameErrorLog.txt"));
  // Script errors go both to the log file and, marked with "error", into the trace output, so they
  // appear between the trace lines they belong to.
  auto logLine = [&](std::string_view line) {
    log.Log(line);
    out << "error " << line << '\n';
  };

  CDirectDrawManager manager;
  manager.SetFormatCode(kFormat8888);
  resources.SetSurfaceManager(&manager);
  CDirectDrawSurface back;
  manager.CreateSurface(back, 800, 600);

  // A fixed seed makes every run draw the same numbers, so shots can be compared between runs. The
  // first call gives 1103527590 >> 16 & 0x7FFF = 16838. The lambda holds seed by reference, so the
  // copies given to the images and to the script share one sequence.
  unsigned seed = 1;
  auto random = [&seed] { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16 & 0x7FFF); };
  CScriptState script;
  CTaskHost host(nullptr, nullptr);
  CGameImages images(
      host, resources, manager, [&script](int row) { script.seen.Mark(row); }, logLine, random);
  images.LoadTables();

  script.Load(resources, logLine);
  CVirtualClock clock;

  CScriptCallbacks callbacks;
  callbacks.errorLog = logLine;
  callbacks.trace = [&](std::string_view line) { out << line << '\n'; };
  callbacks.random = random;
  CScriptServices s = ScriptServices(script, clock, resources, std::move(callbacks));
  // The message windows over the pictures, drawn by their task after the scene.
  CTextRenderer renderer;
  renderer.Init();
  CMathTables tables;
  tables.Build(800, 600);
  // The hooks need the interpreter, but the interpreter needs the display's families and the
  // display needs the hooks. This pointer breaks the circle; frameState must not run before it is
  // set below.
  CScriptInterpreter* running = nullptr;
  CDrawMessage::Hooks hooks;
  hooks.target = [&] { return back.View(); };
  hooks.frameState = [&] {
    MessageFrameState state;
    state.waitingForClick = running->waitingForClick();
    state.skipMode = script.options[COptionBlock::kSkip];
    state.windowsHidden = running->windowsHidden;
    state.textSpeed = script.options.Level(COptionBlock::kTextSpeed);
    return state;
  };
  hooks.touched = [&](const Rect& r) { back.MarkDirty(r.left, r.top, r.right, r.bottom); };
  // As in the game: the scene is drawn only when it changed, the windows only where they did.
  hooks.restore = [&](const Rect& r) { return images.scene().Restore(back, r); };
  hooks.repainted = [&] { return images.scene().repainted(); };
  hooks.revealEnded = [&] { script.options[COptionBlock::kAutoTimerStart] = static_cast<int>(clock.NowMs()); };
  CMessageDisplay display(renderer, resources, &tables, hooks);
  display.family().trace = s.trace;
  display.windows().trace = s.trace;
  display.StartGame(kFormat8888);
  CTaskList tasks;
  display.drawTask().Start(tasks);

  CCommandFamilies families;
  families.image = &images.family();
  families.window = &display.family();
  families.message = &display.family();
  CScriptInterpreter interpreter(s, families);
  running = &interpreter;
  interpreter.Start(options.script);

  int status = 0;
  uint64_t frame = 0;
  uint64_t lastShot = 0;
  for (const ShotRequest& shot : options.shots) lastShot = std::max(lastShot, shot.frame);
  // A script that ends early keeps being drawn until the last requested shot: with the end at
  // frame 40 and a shot at 60, the loop goes on to 60 if maxFrames allows it.
  while (frame < static_cast<uint64_t>(options.maxFrames) && (!interpreter.ended() || frame < lastShot)) {
    ++frame;
    if (options.answerClicks) interpreter.SetInput(CScriptInterpreter::kInputAdvance);
    interpreter.Update();
    // The scene comes before the draw phase because the message windows are painted on top of it.
    images.scene().Frame(back);
    tasks.RunPhase(CTask::kDrawPhase);
    for (const ShotRequest& shot : options.shots) {
      // Several shots may name the same frame, so the search goes on after a match. A failed write
      // sets the status but does not stop the run.
      if (shot.frame != frame) continue;
      std::string why;
      if (!WritePngFile(shot.path, back.View(), &why)) {
        err << "kagero_ex_app: shot " << shot.frame << " to \"" << shot.path << "\" failed: " << why << '\n';
        status = 1;
      }
    }
    // Time moves only here, so everything within one frame sees the same clock: frame n runs 33·(n
    // − 1) ms after the start.
    clock.Advance(33);
  }
  out << "end after " << frame << " frames\n";
  return status;
}
