#pragma once
// The application's hold on the game main: the script state the interpreter works on (parser,
// variables, options, read-text record, picture-seen flags), the CGameMain task, and the
// operations the input routing and the quit road call. What the game main cannot do yet
// (save screens, voices) is said in the trace as a stand-in.
#include <memory>
#include <string>
#include <string_view>

#include "engine/log/trace_log.h"
#include "engine/task/task_host.h"
#include "game/game_main_control.h"
#include "game/game_system_commands.h"
#include "game/script/game_main.h"
#include "game/script/state/game_options.h"
#include "game/script/state/read_text_record.h"
#include "game/script/script_parser.h"
#include "game/script/script_state.h"
#include "game/script/state/variable_table.h"

class CDirectDrawManager;
class CDirectDrawSurface;
class CGameErrorLog;
class CGameImages;
class CMathTables;
class CMessageDisplay;
class CTextRenderer;
class CResourceManager;
class CSoundCommands;
class CSoundManager;
class IClock;

class CGameMainLink final : public IGameMainControl {
 public:
  // surfaces and backBuffer: where the game's pictures are made and the scene is drawn each frame.
  CGameMainLink(ITaskHost& host, CTraceLog& trace, IClock& clock, CResourceManager& resources, CGameErrorLog& errorLog,
                CDirectDrawManager& surfaces, CDirectDrawSurface& backBuffer);
  ~CGameMainLink() override;

  // Start-up, once the archives are open: "variable.csv", the read-text record with
  // "kidoku.dat", and the player's "option.dat" (so the one written at the end keeps them).
  void Prepare();
  // The sound manager the script's channels play on (set before Prepare; without it the
  // interpreter keeps its stand-in sound family).
  void SetSoundManager(CSoundManager* manager) { m_soundManager = manager; }
  // What plays the interface sounds (the application's system channels).
  void SetSystemSoundPlayer(std::function<void(std::string_view nameSjis)> play) { m_playSystemSound = std::move(play); }
  // Where the game goes when it ends (the title).
  void SetOnGameEnd(std::function<void(int origin)> open) { m_openOrigin = std::move(open); }

  void Start() override;
  // The title's new game: game origin 0, then a new game at scriptFile with no save.
  void StartNewGame(const std::string& scriptFile);
  bool IsRunning() const override;
  void Decide() override;
  void Cancel() override {}
  void StopAutoAndSkip() override;
  void SetSkipHeld(int on) override;
  void ToggleAuto() override;
  void ToggleSkip() override;
  void HideMessageWindow() override;
  void QuickSave() override { Stub("quick save"); }
  void QuickLoad() override { Stub("quick load"); }
  void ReturnToTitle() override { Stub("return to title"); }
  void BackToPreviousChoice() override { Stub("back to the previous choice"); }
  void ReplayVoice() override { Stub("voice replay"); }
  void PlaySystemSound(std::string_view nameSjis) override;
  void SetDeactivated() override { m_deactivated = 1; }
  bool WheelEnabled() const override { return m_script.options[21] != 0; }
  bool InputBlocked() const override { return false; }
  void SaveOptions() override;
  void Finish() override;
  void ReleaseResources() override {}

  // The message windows' text renderer and blend tables; without them (set before Prepare)
  // the interpreter keeps its stand-in window.
  void SetTextParts(CTextRenderer* renderer, const CMathTables* tables) { m_renderer = renderer, m_tables = tables; }

  // Null before Prepare.
  CGameMain* task() { return m_gameMain.get(); }
  CMessageDisplay* messages() { return m_messages.get(); }
  CGameImages* images() { return m_images.get(); }
  CSoundCommands* sound() { return m_sound.get(); }
  COptionBlock& options() { return m_script.options; }
  CVariableTable& variables() { return m_script.variables; }
  int deactivated() const { return m_deactivated; }
  std::string optionFile() const;
  std::string kidokuFile() const;

 private:
  void MakeGameMain();
  void MakeMessageDisplay(CGameMainFiles& files, CCommandFamilies& families);
  void Stub(std::string_view what);
  void Log(std::string_view line);

  ITaskHost& m_host;
  IClock& m_clock;
  CTraceLog& m_trace;
  CResourceManager& m_resources;
  CGameErrorLog& m_errorLog;
  CScriptState m_script;
  std::function<void(int)> m_openOrigin;
  std::function<void(std::string_view)> m_playSystemSound;
  std::unique_ptr<CGameSystemCommands> m_system;
  CDirectDrawManager& m_surfaces;
  CDirectDrawSurface& m_backBuffer;
  std::unique_ptr<CGameImages> m_images;  // before the game main, which calls into it
  CTextRenderer* m_renderer = nullptr;
  const CMathTables* m_tables = nullptr;
  std::unique_ptr<CMessageDisplay> m_messages;  // likewise
  CSoundManager* m_soundManager = nullptr;
  std::unique_ptr<CSoundCommands> m_sound;  // likewise
  std::unique_ptr<CGameMain> m_gameMain;
  int m_deactivated = 0;
  bool m_prepared = false;
};
