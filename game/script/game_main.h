#pragma once
// The game-main task: a thin shell that runs the interpreter once per frame in its update
// handler and turns the player's mouse button into the interpreter's input state.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/task/game_task.h"
#include "game/script/backlog.h"
#include "game/script/choices/choice_pointer.h"
#include "game/script/script_interpreter.h"

// Where a game's state comes from and goes to.
struct CGameMainFiles {
  std::filesystem::path optionFile;       // "<install>/sys/option.dat"
  std::filesystem::path kidokuFile;       // "<install>/sys/kidoku.dat"
  std::filesystem::path lastChoiceSave;   // "<install>/save/save_sel.sav"
  std::function<void()> reloadVariables;  // "variable.csv" again: every value back to its start
  // Applies the save that was read and checked before the game was set up.
  std::function<bool(const std::string& saveFile)> restoreSave;
  std::function<void(int origin)> openOriginScreen;  // title (0) or extras gallery (5)
  std::function<void()> setUpWindows;                // a game starts: the message windows emptied and reset
  std::function<void()> hideWindows;                 // the game ended: the message-window layer hidden
  std::function<void()> setUpSounds;                 // a game starts: the fifteen channels set up afresh
  std::function<void()> freeSounds;                  // the game ended: its sounds freed, its movie stopped
  std::function<void()> startGame;                   // a game starts: choices, zooms, weather, images made anew
  std::function<void()> endGame;                     // the game ended: its images and effects freed
};

class CGameMain final : public CGameTask {
 public:
  CGameMain(ITaskHost& host, CScriptServices services, CCommandFamilies families, CGameMainFiles files = {});

  // A new game at scriptFile ("main.txt" when empty), or the state of saveFile when given
  // (read and checked by the caller first: restoreSave applies it).
  void StartGame(const std::string& scriptFile, const std::string& saveFile = {});
  // Steps run before the script's own each frame (the confirmations the game main waits for);
  // true stops this frame's update.
  void SetBeforeUpdate(std::function<bool()> step) { m_beforeUpdate = std::move(step); }
  // Writes the read-text record, leaves the task, opens the screen the game came from and
  // writes the global variables, options and picture-seen flags.
  void EndGame();

  // Enters the task list at the default priority with the input state cleared.
  int StartTask();
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  CScriptInterpreter& interpreter() { return m_interpreter; }
  const CScriptInterpreter& interpreter() const { return m_interpreter; }
  // The paths are set once the install folder is known.
  CGameMainFiles& files() { return m_files; }
  // A script run without input answers every click wait by itself: each frame is an advance
  // (the first completes the text, the next ends the wait).
  // Choices are answered too: by chooseSlot when it is used, else by the first used slot
  // (a region choice by its first region with a target).
  void SetAnswerClickWaits(bool on, int chooseSlot = -1) {
    m_answerClickWaits = on;
    m_chooseSlot = chooseSlot;
  }
  // From StartGame to EndGame: the game screen is showing (the task itself runs from start-up).
  bool gameInProgress() const { return m_gameInProgress; }
  // The backlog: the pages of text and their voices (emptied at every StartGame).
  CBacklog& backlog() { return m_backlog; }
  const CBacklog& backlog() const { return m_backlog; }
  // The pointer and the up and down keys as the choices read them (moves and presses since
  // the last update).
  const ChoicePointer& pointer() const { return m_pointer; }

 private:
  void Update();
  void Log(const std::string& line);
  CScriptInterpreter m_interpreter;
  CGameMainFiles m_files;
  CBacklog m_backlog;
  bool m_gameInProgress = false;
  bool m_answerClickWaits = false;
  int m_chooseSlot = -1;
  ChoicePointer m_pointer;
  std::function<bool()> m_beforeUpdate;
};
