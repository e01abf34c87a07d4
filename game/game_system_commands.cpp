/*
 * Runs the tarot and save screen commands of a script and passes game end, skip mode, icon and
 * caption changes on to hooks set from outside. Execute picks the handler by name; a handler
 * returns 3 once its screen has opened and 0 otherwise. TarotAdd fills the slots that TarotRun
 * hands to the tarot screen, whose callback makes the script jump before the game resumes.
 */
#include "game/game_system_commands.h"

#include <string>

#include "game/script/script_interpreter.h"
#include "game/script/script_parser.h"
#include "platform/sjis.h"

namespace {
constexpr int kSlots = 6;
constexpr int kPacedFps = 30;

bool HasTxtExtension(const std::string& name) {
  // The size must exceed 4, so a bare ".txt" does not count as a file name.
  return name.size() > 4 && EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".txt");
}
}  // namespace

int CGameSystemCommands::Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) {
  if (EqualsNoCase(command.name, "TarotAdd")) return TarotAdd(interpreter, command);
  if (EqualsNoCase(command.name, "TarotDel")) {
    ClearTarot();
    return 0;
  }
  if (EqualsNoCase(command.name, "TarotRun")) return TarotRun(interpreter);
  if (EqualsNoCase(command.name, "SaveRun")) return SaveRun(interpreter);
  return 0;
}

// The save screen over the game; a save made there goes on after this command without a
// click wait when it is loaded.
int CGameSystemCommands::SaveRun(CScriptInterpreter& interpreter) {
  if (interpreter.gameOrigin != 0) {
    interpreter.Trace("SaveRun: no saving in a game started from an extras mode");
    return 0;
  }
  if (!m_openSaveScreen) {
    interpreter.Trace("SaveRun: no save screen in this run");
    return 0;
  }
  if (!m_openSaveScreen()) {
    interpreter.Trace("SaveRun: the save screen does not open now");
    return 0;
  }
  // Set only after the screen has opened, so a refused SaveRun leaves the flag as it was.
  interpreter.saveScreenRun = 1;
  if (m_leaveGame) m_leaveGame();
  return 3;
}

// TarotAdd slot, picture, number, [file,] label.
int CGameSystemCommands::TarotAdd(CScriptInterpreter& interpreter, const CScriptCommand& command) {
  const int slot = CScriptParser::EvalNumber(command.Arg(0), interpreter.services().variables);
  if (slot < 0 || slot >= kSlots) {
    interpreter.ErrorLog("TarotAdd: slot " + std::to_string(slot) + " is not 0 to 5");
    return 0;
  }
  TarotEntry e;
  e.picture = command.Arg(1).substr(0, sjis::CutLength(command.Arg(1), 31));
  e.number = CScriptParser::EvalNumber(command.Arg(2), interpreter.services().variables);
  // The optional file is told from the label by its ending: "2, pic, 5, a.txt, end" gives file
  // a.txt and label end, while "2, pic, 5, end" gives label end and no file.
  if (HasTxtExtension(command.Arg(3))) {
    e.file = command.Arg(3);
    e.label = command.Arg(4);
  } else {
    e.label = command.Arg(3);
  }
  m_tarot[static_cast<size_t>(slot)] = std::move(e);
  return 0;
}

int CGameSystemCommands::TarotRun(CScriptInterpreter& interpreter) {
  auto take = [this, &interpreter](int entry) {
    interpreter.lastTarotChoice = entry;
    const TarotEntry& e = m_tarot[static_cast<size_t>(entry)];
    // With a file, JumpTo gets file and label; without one, the label goes first and the second
    // argument is empty. An entry with no label makes no jump, though its choice is still
    // recorded.
    if (!e.label.empty()) interpreter.JumpTo(e.file.empty() ? e.label : e.file, e.file.empty() ? "" : e.label);
  };
  if (!m_openTarot) {
    // A run without the screen (a script run answering itself, a test) takes the first
    // obtained card, so the script goes on along a path a player could take.
    for (int entry = 0; entry < kSlots; ++entry) {
      if (m_tarot[static_cast<size_t>(entry)].number <= 0) continue;
      interpreter.Trace("tarot: no tarot screen in this run, entry " + std::to_string(entry) + " taken");
      take(entry);
      return 0;
    }
    interpreter.Trace("tarot: no tarot screen in this run and no card obtained");
    return 0;
  }
  // The screen may call this after TarotRun has returned, so it holds its own copy of take; the
  // interpreter is held by reference and must still exist then. The jump comes before the resume,
  // so play goes on at the chosen label.
  auto chosen = [this, take](int entry) {
    take(entry);
    if (m_resumeGame) m_resumeGame();
  };
  if (!m_openTarot(m_tarot, chosen)) return 0;
  if (m_leaveGame) m_leaveGame();
  return 3;
}

void CGameSystemCommands::EndGame(CScriptInterpreter& interpreter) {
  interpreter.Trace("game end: back to " +
                    std::string(interpreter.gameOrigin == 5 ? "the extras gallery" : "the title"));
  if (m_endGame) m_endGame();
}

void CGameSystemCommands::SkipModeChanged(int on) {
  if (m_setFrameRate) m_setFrameRate(on ? 0 : kPacedFps);
}

void CGameSystemCommands::SetSystemIcons(int visible) {
  if (m_setIcons) m_setIcons(visible);
}

void CGameSystemCommands::RefreshCaption(CScriptInterpreter& interpreter) {
  if (!m_setCaption) return;
  // Without a variable store the date stays empty, and the caption is the scene name alone.
  const std::string date = interpreter.services().variables ? interpreter.services().variables->GetString("DATE") : "";
  m_setCaption(interpreter.sceneName() + (date.empty() ? "" : "  " + date));
}
