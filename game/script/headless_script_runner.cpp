#include "game/script/headless_script_runner.h"

#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "game/script/script_interpreter.h"
#include "game/script/script_sources.h"
#include "platform/message_box.h"

int RunScriptHeadless(const CHeadlessScriptOptions& options, std::ostream& out, std::ostream& err) {
  CHeadlessMessageBox box;
  CGameErrorLog log;
  log.SetMessageBox(&box);
  CResourceManager resources(&log, &box);
  if (!resources.ReadInstallInfoFromFolder(options.installDir) || !resources.OpenArchives()) {
    err << "kagero_ex_app: cannot open the archives in \"" << options.installDir << "\"\n";
    return 1;
  }
  log.Init(1, nullptr, resources.InstallFile("GameErrorLog.txt"));

  CScriptParser parser;
  CVariableTable variables;
  auto logLine = [&](std::string_view line) { log.Log(line); };
  script_sources::LoadVariables(resources, variables, logLine);
  COptionBlock optionBlock;
  CReadTextRecord record;
  record.Build(parser, script_sources::ScriptFiles(resources));
  CVirtualClock clock;

  CScriptServices s;
  s.parser = &parser;
  s.variables = &variables;
  s.options = &optionBlock;
  s.record = &record;
  s.clock = &clock;
  s.readScript = script_sources::ScriptReader(resources);
  s.errorLog = logLine;
  s.trace = [&](std::string_view line) { out << line << '\n'; };
  CScriptInterpreter interpreter(s, {});
  interpreter.Start(options.script);
  int frame = 0;
  for (; frame < options.maxFrames && !interpreter.ended(); ++frame) {
    interpreter.SetInput(CScriptInterpreter::kInputAdvance);  // every click wait is answered
    interpreter.Update();
    clock.Advance(33);
  }
  out << "end after " << frame << " frames\n";
  return 0;
}
