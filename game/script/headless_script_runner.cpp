/*
 * Plays a script without pictures, drawing only its message windows onto an off-screen surface and
 * writing the trace to out. Surfaces, resources and script state come first, then the message
 * display, and last the interpreter, which takes the display's command family. Each frame sets the
 * advance input, updates the script, clears the surface, draws the windows and moves the virtual
 * clock on.
 */
#include "game/script/headless_script_runner.h"

#include <memory>
#include <utility>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_list.h"
#include "game/script/message/message_display.h"
#include "game/script/script_interpreter.h"
#include "game/script/script_state.h"
#include "game/text/text_renderer.h"
#include "platform/message_box.h"

namespace {
constexpr int kScreenWidth = 800, kScreenHeight = 600;
}  // namespace

int RunScriptHeadless(const CHeadlessScriptOptions& options, std::ostream& out, std::ostream& err) {
  CHeadlessMessageBox box;
  CGameErrorLog log;
  log.SetMessageBox(&box);
  CResourceManager resources(&log, &box);
  // Pictures are read in the format of the (headless) display.
  CDirectDrawManager surfaces;
  surfaces.Init(nullptr, 0);
  CDirectDrawSurface primary, scene;
  // The primary is never drawn to here; it supplies the format code the message display starts
  // with.
  surfaces.CreatePrimary(primary);
  surfaces.CreateSurface(scene, kScreenWidth, kScreenHeight);
  resources.SetSurfaceManager(&surfaces);
  if (!resources.ReadInstallInfoFromFolder(options.installDir) || !resources.OpenArchives()) {
    err << "kagero_ex_app: cannot open the archives in \"" << options.installDir << "\"\n";
    return 1;
  }
  log.Init(1, nullptr, resources.InstallFile("GameErrorLog.txt"));

  CScriptState script;
  // Errors go to the log file alone, so out holds just the trace and the closing frame count.
  auto logLine = [&](std::string_view line) { log.Log(line); };
  script.Load(resources, logLine);
  CVirtualClock clock;

  auto traceLine = [&](std::string_view line) { out << line << '\n'; };
  CScriptCallbacks callbacks;
  callbacks.errorLog = logLine;
  callbacks.trace = traceLine;
  CScriptServices s = ScriptServices(script, clock, resources, std::move(callbacks));

  CTextRenderer renderer;
  renderer.Init();
  CMathTables tables;
  tables.Build(kScreenWidth, kScreenHeight);
  // Declared empty because the hooks capture it, while the interpreter can only be built once the
  // display made from those hooks exists. The frameState hook dereferences it, so no draw phase
  // may run before it is filled.
  std::unique_ptr<CScriptInterpreter> interpreter;
  CDrawMessage::Hooks hooks;
  hooks.target = [&] { return scene.View(); };
  hooks.frameState = [&] {
    MessageFrameState state;
    state.waitingForClick = interpreter->waitingForClick();
    state.skipMode = script.options[COptionBlock::kSkip];
    state.windowsHidden = interpreter->windowsHidden;
    state.textSpeed = script.options.Level(COptionBlock::kTextSpeed);
    return state;
  };
  hooks.revealEnded = [&] { script.options[COptionBlock::kAutoTimerStart] = static_cast<int>(clock.NowMs()); };
  CMessageDisplay display(renderer, resources, &tables, hooks);
  display.family().trace = traceLine;
  display.windows().trace = traceLine;
  display.StartGame(primary.formatCode());
  CTaskList tasks;
  display.drawTask().Start(tasks);

  CCommandFamilies families;
  // One family object serves both the window and the message commands, so both act on the same
  // display. The image family is not set in this runner.
  families.window = &display.family();
  families.message = &display.family();
  interpreter = std::make_unique<CScriptInterpreter>(s, families);
  interpreter->Start(options.script);
  int frame = 0;
  // The end is tested before each frame, so a maxFrames of 0 runs nothing and reports 0 frames.
  for (; frame < options.maxFrames && !interpreter->ended(); ++frame) {
    interpreter->SetInput(CScriptInterpreter::kInputAdvance);  // every click wait is answered
    interpreter->Update();
    // No picture scene repaints the surface here, so without this fill the text of earlier frames
    // would stay under the new one.
    scene.Fill(0, 0, 0);
    tasks.RunPhase(CTask::kDrawPhase);
    clock.Advance(33);
  }
  out << "end after " << frame << " frames\n";
  return 0;
}
