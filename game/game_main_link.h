#pragma once
// The application's hold on the game main: the script run (state, pictures, message display,
// the CGameMain task) and what the input routing, the quit road and the start and end of the
// program ask of it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/log/trace_log.h"
#include "game/script_run.h"

class CGameErrorLog;
class CYesNoManager;
class CMessageDisplay;
class CSoundCommands;

class CGameMainLink final {
 public:
  // parts: what the run is built over; its errorLog, trace and openOriginScreen are set here.
  CGameMainLink(CTraceLog& trace, CGameErrorLog& errorLog, CScriptRunParts parts);
  ~CGameMainLink();

  // Start-up, once the archives are open (CScriptRun::Load).
  void Prepare();
  // What plays the interface sounds (the application's system channels).
  void SetSystemSoundPlayer(std::function<void(std::string_view nameSjis)> play) {
    m_playSystemSound = std::move(play);
  }
  // Where the game goes when it ends, by the game origin (0 the title, 5 the extras gallery).
  void SetOnGameEnd(std::function<void(int origin)> open) { m_openOrigin = std::move(open); }
  // Every script trace line also goes here (Shift-JIS), besides the run trace.
  void SetScriptEcho(std::function<void(std::string_view)> echo) { m_scriptEcho = std::move(echo); }

  // Start-up: the game main task enters the task list.
  void Start();
  // The title's new game: game origin 0, then a new game at scriptFile with no save.
  void StartNewGame(const std::string& scriptFile) { StartGame(scriptFile, {}); }
  // The same from a save file (the title's load; empty: a new game): the save is read and checked
  // first (LoadGame), the game set up from it only then. 0 when the save was refused.
  int StartGame(const std::string& scriptFile, const std::string& saveFile);
  // A scene replayed from the extras gallery: a new game at scriptFile whose end opens the
  // gallery again (game origin 5).
  void StartSceneReplay(const std::string& scriptFile);
  // True while the game main task is in the task list (no other screen covers the game).
  bool IsRunning() const;
  // From a new game until the game ends or its script runs out.
  bool GameUnderway();

  void Decide();
  void Cancel() {}
  void StopAutoAndSkip();
  void SetSkipHeld(int on);
  void ToggleAuto();
  void ToggleSkip();
  void HideMessageWindow();
  // "ok.ogg", then in a game started from the title (at a click wait or a choice, with nothing
  // animating) the quick-save question; a yes saves "saveq.sav" at the game main's next update.
  void QuickSave();
  // A save may be made now: in a game started from the title, at a click wait or a choice, with
  // nothing animating (the save screen of SaveRun is its own save point).
  bool AtSavePoint();
  // "saveq.sav" back, then the cross-fade into the loaded scene.
  void QuickLoad();
  // Asks the title-return question; a yes ends the game at the game main's next update.
  void ReturnToTitle();
  // The same question from a system screen over the game (the game main is out of the list
  // meanwhile); the screen's update completes it: true when the game has returned to the title.
  void AskTitleReturnFromScreen();
  bool CompleteTitleReturn();
  // The dialog the game main's questions go through.
  void SetYesNo(CYesNoManager* yesNo) { m_yesNo = yesNo; }
  // "save_sel.sav": the game as it was when the last choice appeared.
  void BackToPreviousChoice();
  // Saving and loading by name in "save/", traced as `save` lines; 1 on success.
  int SaveGame(const std::string& name);
  int LoadGame(const std::string& name);
  // The screen transition that leads into a loaded game (ms); until transitions exist the
  // loaded scene shows at once.
  void ReplayVoice() { m_run.ReplayVoices(); }
  // "change.ogg", "cancel.ogg": the system sounds of the game main.
  void PlaySystemSound(std::string_view nameSjis);

  // Focus lost or minimised.
  void SetDeactivated() { m_deactivated = 1; }
  bool WheelEnabled() const { return m_run.state().options[21] != 0; }
  // A choice on screen takes the pointer and the keys.
  bool InputBlocked() const;

  // The end of the main loop: "option.dat" and "kidoku.dat", then the game is told to finish.
  void SaveOptions();
  // "option.dat" alone (the config screen writes it when it closes).
  void WriteOptions();
  void Finish();
  // Shutdown: let go of what the game main holds.
  void ReleaseResources() {}

  CScriptRun& run() { return m_run; }
  CGameMain* task() { return &m_run.gameMain(); }
  CMessageDisplay* messages() { return &m_run.messages(); }
  CGameImages* images() { return &m_run.images(); }
  CSoundCommands* sound() { return m_run.sound(); }
  COptionBlock& options() { return m_run.state().options; }
  CVariableTable& variables() { return m_run.state().variables; }
  int deactivated() const { return m_deactivated; }
  std::string optionFile() const { return m_run.optionFile(); }
  std::string kidokuFile() const { return m_run.kidokuFile(); }

 private:
  static CScriptRunParts WithHooks(CScriptRunParts parts, CGameMainLink& link);
  // The game main's first update steps: while the title-return or quick-save question is open
  // the script waits; once it has closed, a yes ends the game or saves "saveq.sav". True stops
  // the update.
  bool AnsweredQuestions();
  void Log(std::string_view line);

  CTraceLog& m_trace;
  CGameErrorLog& m_errorLog;
  std::function<void(int)> m_openOrigin;
  std::function<void(std::string_view)> m_scriptEcho;
  std::function<void(std::string_view)> m_playSystemSound;
  CYesNoManager* m_yesNo = nullptr;
  bool m_titleReturnAsked = false;
  bool m_quickSaveAsked = false;
  bool m_dialogShown = false;  // the dialog was up at the last update
  CScriptRun m_run;
  int m_deactivated = 0;
  bool m_prepared = false;
};
