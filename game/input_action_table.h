#pragma once
// The key assignment: which action each of the 36 input slots triggers, read from the
// definition file "system2.lib" (a header line, then one "description,action name" line per
// slot). Until it is read, and for any name it does not know, a slot does nothing.
#include <array>
#include <string_view>

#include "game/input_codes.h"

class CInputActionTable {
 public:
  CInputActionTable() { m_actions.fill(kActionNone); }

  // Reads the file's (unscrambled) text; returns how many slots were assigned an action.
  int Load(std::string_view text);
  void Clear() { m_actions.fill(kActionNone); }
  void Assign(int slot, int action) {
    if (slot >= 0 && slot < kInputSlotCount) m_actions[slot] = action;
  }

  // The action of a slot; 0 for a slot outside 0..35.
  int ActionFor(int slot) const { return slot >= 0 && slot < kInputSlotCount ? m_actions[slot] : kActionNone; }
  // The action number of a Shift-JIS action name, 0 for an unknown name.
  static int ActionByName(std::string_view nameSjis);
  // The action's name in UTF-8 ("決定"), "" for none.
  static const char* ActionNameUtf8(int action);

 private:
  std::array<int, kInputSlotCount> m_actions;
};
