#pragma once
// The state a script run works on (parser, variables, options, read-text record, seen pictures)
// and the services the interpreter is given over it, set up the same way by the script run
// (game/script_run.h), the fuzz targets and the benchmark.
#include <functional>
#include <string_view>

#include "game/script/script_interpreter.h"
#include "game/script/script_parser.h"
#include "game/script/state/game_options.h"
#include "game/script/state/read_text_record.h"
#include "game/script/state/variable_table.h"

class CResourceManager;
class IClock;

struct CScriptState {
  CScriptParser parser;
  CVariableTable variables;
  COptionBlock options;
  CReadTextRecord record;
  CPictureSeenFlags seen;

  // Reads "variable.csv" into the variables and builds the read-text record over the install's scripts.
  void Load(CResourceManager& resources, const std::function<void(std::string_view)>& log);
};

struct CScriptCallbacks {
  std::function<void(std::string_view line)> errorLog;
  std::function<void(std::string_view line)> trace;
  std::function<int()> random;
};

// Points the services at the state and the clock; the scripts' source and the callbacks are left empty.
CScriptServices ScriptServices(CScriptState& state, IClock& clock);

// The same, with the scripts read from the install's script archive and the given callbacks.
CScriptServices ScriptServices(CScriptState& state, IClock& clock, CResourceManager& resources,
                               CScriptCallbacks callbacks);
