/*
 * Fills the script state from the resources and wires an interpreter's services to it; the fuller
 * overload builds on the plain one and adds the script reader and callbacks.
 */
#include "game/script/script_state.h"

#include <utility>

#include "game/script/script_sources.h"

void CScriptState::Load(CResourceManager& resources, const std::function<void(std::string_view)>& log) {
  // The result is not checked: the record is built even when the variables could not be read.
  script_sources::LoadVariables(resources, variables, log);
  record.Build(parser, script_sources::ScriptFiles(resources));
}

CScriptServices ScriptServices(CScriptState& state, IClock& clock) {
  CScriptServices s;
  // These are plain pointers, so state and clock must outlive the services.
  s.parser = &state.parser;
  s.variables = &state.variables;
  s.options = &state.options;
  s.record = &state.record;
  s.seen = &state.seen;
  s.clock = &clock;
  return s;
}

CScriptServices ScriptServices(CScriptState& state, IClock& clock, CResourceManager& resources,
                               CScriptCallbacks callbacks) {
  CScriptServices s = ScriptServices(state, clock);
  s.readScript = script_sources::ScriptReader(resources);
  s.errorLog = std::move(callbacks.errorLog);
  s.trace = std::move(callbacks.trace);
  s.random = std::move(callbacks.random);
  return s;
}
