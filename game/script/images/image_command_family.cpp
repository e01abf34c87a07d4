/*
 * Lets the image commands run from the script interpreter. Each Execute wraps the interpreter in a
 * host for just that command, which evaluates numbers, reports immediate mode and passes on waits
 * and log lines, and returns the result code of CImageCommands::Run unchanged.
 */
#include "game/script/images/image_command_family.h"

#include "game/script/script_interpreter.h"

namespace {

class CInterpreterHost final : public IImageCommandHost {
 public:
  // Both references are kept, not copied, so the host must not outlive the Execute call that
  // builds it.
  CInterpreterHost(CScriptInterpreter& interpreter, const std::function<void()>& recompose)
      : m_interpreter(interpreter), m_recompose(recompose) {}

  int EvalNumber(std::string_view argument) override {
    return CScriptParser::EvalNumber(argument, m_interpreter.services().variables);
  }
  bool Immediate() override {
    const COptionBlock* o = m_interpreter.services().options;
    // With no options block the answer is false and animations run their full length.
    return o && ((*o)[COptionBlock::kSkip] != 0 || (*o)[COptionBlock::kImmediateEffects] != 0);
  }
  void SetTimeWait(uint32_t milliseconds) override { m_interpreter.SetTimeWait(milliseconds); }
  void ErrorLog(std::string_view line) override { m_interpreter.ErrorLog(line); }
  void Recompose() override {
    if (m_recompose) m_recompose();
  }

 private:
  CScriptInterpreter& m_interpreter;
  const std::function<void()>& m_recompose;
};

}  // namespace

int CImageCommandFamily::Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) {
  CInterpreterHost host(interpreter, m_recompose);
  return m_commands.Run(host, command.name, std::span<const std::string>(command.args.data(), command.args.size()));
}
