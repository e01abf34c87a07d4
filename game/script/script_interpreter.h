#pragma once
// The interpreter core of the game main: the current script and its position, the return
// stack, the wait states, the command table and the per-frame update. Everything it needs is
// passed in, so it runs headless on a virtual clock.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/script/command_families.h"
#include "game/script/script_file.h"
#include "game/script/script_parser.h"
#include "game/script/script_reports.h"
#include "game/script/state/game_options.h"
#include "game/script/state/read_text_record.h"
#include "game/script/state/variable_table.h"
#include "platform/clock.h"

struct ReturnStack {
  static constexpr int kCapacity = 100;
  static constexpr size_t kBlockSize = 4 + 4 * kCapacity + 32 * kCapacity;  // 3604 bytes in saves
  int count = 0;
  std::array<int, kCapacity> positions{};
  std::array<std::string, kCapacity> files;
  void Clear() {
    count = 0;
    positions.fill(0);
    for (auto& f : files) f.clear();
  }
  std::string Encode() const;
  // False (and the stack left as it was) unless block is one sound stack: a count of 0 to 100,
  // positions not negative, names terminated within their fields.
  bool Decode(std::string_view block);
};

struct CScriptServices {
  CScriptParser* parser = nullptr;
  CVariableTable* variables = nullptr;
  COptionBlock* options = nullptr;
  CReadTextRecord* record = nullptr;
  CPictureSeenFlags* seen = nullptr;
  IClock* clock = nullptr;
  // A script file's bytes by name (the script archive); false when it cannot be read.
  std::function<bool(std::string_view name, std::string& bytes)> readScript;
  std::function<void(std::string_view line)> errorLog;  // the game error log
  std::function<void(std::string_view line)> trace;     // what the script did, for tests and authors
  std::function<int()> random;                          // 0 to 32767: the application's random source
  IScriptReports* reports = nullptr;                    // the debug viewers; null: none
};

struct CCommandFamilies {
  IImageCommands* image = nullptr;
  ISoundCommands* sound = nullptr;
  IWindowCommands* window = nullptr;
  IChoiceCommands* choice = nullptr;
  IEffectCommands* effect = nullptr;
  ISystemCommands* system = nullptr;
  IMessageWindow* message = nullptr;
};

class CScriptInterpreter {
 public:
  enum Input : int { kInputNone = 0, kInputHeld = 1, kInputAdvance = 2, kInputPressed = 3 };
  enum class Family { kCore, kImage, kSound, kWindow, kChoice, kEffect, kSystem, kNoEffect };
  struct CommandInfo {
    const char* name;
    Family family;
  };
  static const std::vector<CommandInfo>& CommandTable();
  static int FindCommand(std::string_view name);  // index or -1

  // Families left null get stand-ins that trace "not built yet: NAME".
  CScriptInterpreter(CScriptServices services, CCommandFamilies families);
  ~CScriptInterpreter();

  int LoadScript(std::string_view fileName);
  // The script's file read and its labels found, as a load does, without making it current.
  int ReadScriptInto(std::string_view fileName, ScriptFile& out);
  // An author changed the current script: the new text takes the old one's place, with the
  // variables and the return stack kept, and the script goes on at position; a click wait in
  // progress ends (the page is run again from there).
  void ReplaceScript(ScriptFile&& file, int position);
  int JumpToLabel(std::string_view label);
  int JumpTo(std::string_view file, std::string_view label);
  int ExecuteCommand(std::string_view segment);
  void RunScript();
  // One frame of the game main's update handler.
  void Update();
  // A new game at the start of fileName ("main.txt" when empty).
  void Start(std::string_view fileName);

  void SetInput(int input) { m_input = input; }
  // The left mouse button went down over the game: ends skip and auto mode too.
  void PressButton();
  void SetSkipMode(int on);
  void SetAutoMode(int on);

  // State read and set by the families, the save data and tests.
  ScriptFile& script() { return m_script; }
  int position() const { return m_position; }
  void SetPosition(int position) { m_position = position; }
  ReturnStack& returnStack() { return m_returnStack; }
  int waitingForClick() const { return m_waitClick; }
  void EndClickWait();
  int timeWaitActive() const { return m_timeWait; }
  void SetTimeWait(uint32_t durationMs);
  void ClearTimeWait() { m_timeWait = 0; }
  int movieWait = 0;
  int choicesActive = 0;
  int maskChoiceActive = 0;
  int windowsHidden = 0;
  int voiceAtClickWait = 0;
  int lastTarotChoice = 0;
  int gameOrigin = 0;
  int systemIconsVisible = 1;
  // The save screen opened by SaveRun is showing: a save made there resumes after the command
  // without a click wait. Cleared when that screen closes and when a game starts.
  int saveScreenRun = 0;
  const std::string& sceneName() const { return m_sceneName; }
  void SetSceneName(std::string_view name);
  // A loaded game waits for a click where it was saved.
  void SetClickWait() { m_waitClick = 1; }
  bool ended() const { return m_position >= m_script.length(); }

  CScriptServices& services() { return m_services; }
  CCommandFamilies& families() { return m_families; }
  void Trace(std::string_view line);
  bool tracing() const { return static_cast<bool>(m_services.trace); }
  // A script that loops without ever waiting would freeze the game: after this many segments
  // in one frame the interpreter reports it and lets the frame end (it goes on next frame).
  int maxSegmentsPerFrame = 200000;
  void ErrorLog(std::string_view line);
  int LineOf(int position) const;

 private:
  int RunCore(const CScriptCommand& c);
  int Jump(const CScriptCommand& c, int pushReturn);
  int Return();
  int If(const CScriptCommand& c);
  bool Condition(std::string_view text) const;
  int Arithmetic(const CScriptCommand& c);
  std::string StringValueOf(std::string_view argument) const;
  void MakeCurrent(ScriptFile&& file);
  // The text, its line starts and its reports, for a load and a replacement alike.
  void Adopt(ScriptFile&& file);
  void SetReporterFor(const std::string& fileName);
  void ReportPosition();
  void ReportStack();
  int Eval(std::string_view arg) const { return CScriptParser::EvalNumber(arg, m_services.variables); }

  CScriptServices m_services;
  CCommandFamilies m_families;
  std::vector<std::unique_ptr<ICommandFamily>> m_standIns;
  std::unique_ptr<IMessageWindow> m_standInWindow;
  std::unique_ptr<ISoundCommands> m_standInSound;
  std::unique_ptr<IChoiceCommands> m_standInChoice;
  std::unique_ptr<ISystemCommands> m_standInSystem;

  ScriptFile m_script;
  std::vector<int> m_lineStarts;
  int m_position = 0;
  ReturnStack m_returnStack;
  int m_waitClick = 0;
  int m_timeWait = 0;
  uint32_t m_timeWaitStart = 0;
  uint32_t m_timeWaitDuration = 0;
  int m_input = kInputNone;
  std::string m_sceneName;
  std::string m_segment;  // work buffer of RunScript
  int m_segmentStart = 0;
};
