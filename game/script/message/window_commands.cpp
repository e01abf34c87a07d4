/*
 * Runs a message-window command by wrapping the interpreter's variables, expression evaluation and
 * icon switch in callbacks, so the windows need not know the interpreter.
 */
#include "game/script/message/window_commands.h"

#include <vector>

#include "game/script/script_interpreter.h"

int CWindowCommands::Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) {
  CScriptServices& services = interpreter.services();
  const CVariableTable* variables = services.variables;
  WindowCommandContext context;
  context.evalNumber = [variables](std::string_view a) { return CScriptParser::EvalNumber(a, variables); };
  context.numericVariable = [variables](std::string_view name, int& value) {
    // With no table or no such name, value stays as it was and the result is false.
    const NumericVariable* v = variables ? variables->FindNumber(name) : nullptr;
    if (v) value = v->value;
    return v != nullptr;
  };
  context.stringVariable = [variables](std::string_view name, std::string& value) {
    const StringVariable* v = variables ? variables->FindString(name) : nullptr;
    if (v) value = v->value;
    return v != nullptr;
  };
  context.setSystemIcons = [&interpreter](int visible) {
    // The interpreter's flag is set even without a system family, because saving reads it from
    // there.
    interpreter.systemIconsVisible = visible;
    if (interpreter.families().system) interpreter.families().system->SetSystemIcons(visible);
  };
  if (services.options) {
    const COptionBlock& o = *services.options;
    context.immediate = o[COptionBlock::kSkip] || o[COptionBlock::kImmediateEffects];
  }
  const std::vector<std::string> args(command.args.begin(), command.args.end());
  const int result = m_windows.Execute(command.name, args, context);
  // A negative result reaches the interpreter as 0; 0 and above pass unchanged.
  return result < 0 ? 0 : result;
}
