#pragma once
// The choices' and the effects' parts of a save: the choice list, the region choice, the
// special layout, the zoom windows, the weather parameters and the leaf slots, taken from
// their families and given back to them (pictures loaded again, running weather restarted).
#include "game/script/save_game.h"

class CChoiceCommands;
class CEffectCommands;
class CScriptInterpreter;

class CChoiceEffectBlocks final : public ISaveBlocks {
 public:
  CChoiceEffectBlocks(CChoiceCommands& choices, CEffectCommands& effects, CScriptInterpreter& interpreter)
      : m_choices(choices), m_effects(effects), m_interpreter(interpreter) {}
  void Capture(save_data::SaveData& data) override;
  void Restore(const save_data::SaveData& data) override;

 private:
  CChoiceCommands& m_choices;
  CEffectCommands& m_effects;
  CScriptInterpreter& m_interpreter;
};
