#pragma once
// The command families the interpreter hands commands to. Each family is an interface of its
// own so that the pictures, sound, windows, choices, effects and system screens plug in
// without touching the command table; until one is built, its stand-in records
// "not built yet: NAME" in the trace and does nothing.
#include <array>
#include <string>
#include <string_view>

#include "game/script/script_parser.h"

class CScriptInterpreter;

struct CScriptCommand {
  int id = -1;                                                 // index in the command table
  std::string_view name;                                       // the table's spelling
  std::array<std::string, CScriptParser::kMaxArguments> args;  // missing ones are empty
  int argumentCount = 0;
  std::string_view segment;
  const std::string& Arg(int i) const { return args[static_cast<size_t>(i)]; }
};

// How many arguments a command of fixed form takes (the linter checks scripts against it).
struct CommandArgumentCount {
  const char* name;
  int min, max;
};

class ICommandFamily {
 public:
  virtual ~ICommandFamily() = default;
  // Runs one command of the family and returns its result code.
  virtual int Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) = 0;
};

class IImageCommands : public ICommandFamily {};

class ISoundCommands : public ICommandFamily {
 public:
  virtual bool VoicePlaying() { return false; }
  virtual void StopVoices() {}
  // The movie the script waits for has ended (a looping movie never holds the script).
  virtual bool MovieWaitOver() { return true; }
};

class IWindowCommands : public ICommandFamily {};

class IChoiceCommands : public ICommandFamily {
 public:
  // One frame of an active choice list or picture-region choice (input: the interpreter's
  // input state). Jumps through the interpreter and clears its flags when a choice is taken.
  virtual void UpdateChoices(CScriptInterpreter&, int /*input*/) {}
  // A choice list took over (result 3): its text is shown whole at once.
  virtual void ShowChoiceText() {}
  // A run that answers for itself takes the preferred slot when it is used, else the first
  // used one (a region choice: its first region with a target).
  virtual void AnswerItself(CScriptInterpreter&, int /*preferredSlot*/) {}
};

class IEffectCommands : public ICommandFamily {};

class ISystemCommands : public ICommandFamily {
 public:
  virtual void EndGame(CScriptInterpreter&) {}
  // The system buttons' caption from the scene name and the string variable "DATE".
  virtual void RefreshCaption(CScriptInterpreter&) {}
  virtual void SetSystemIcons(int /*visible*/) {}
  // Skip mode runs the frame pacer unthrottled.
  virtual void SkipModeChanged(int /*on*/) {}
};

// What the interpreter needs of the current message window.
class IMessageWindow {
 public:
  virtual ~IMessageWindow() = default;
  virtual bool HasCharacters() = 0;
  virtual void AppendText(std::string_view text) = 0;
  virtual void SetSpeaker(std::string_view name) = 0;
  virtual void ApplyFontSettings() = 0;
  // Starts revealing the text; immediate shows it whole at once.
  virtual void StartDisplay(int immediate) = 0;
  virtual void ShowAll() = 0;
  virtual bool DisplayComplete() = 0;
};
