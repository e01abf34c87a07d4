#pragma once
// The object graph of a script run, made in one place: the script state (variables, options,
// read-text record, picture-seen flags), the interpreter's services over it, the pictures,
// the message display with its drawing task, the command families and the game-main task
// that runs them all. The game's CGameMainLink holds one; tests and fuzz targets build one
// over a task list of their own. A new command family is made and wired here, and nowhere else.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/script/game_main.h"
#include "game/script/script_state.h"

class CDirectDrawManager;
class CDirectDrawSurface;
class CGameImages;
class CGameSystemCommands;
class CMathTables;
class CMovieDxShow;
class CMessageDisplay;
class CRandomSource;
class CResourceManager;
class CSoundCommands;
class CSoundManager;
class CTextRenderer;
class IClock;
class IMessageBox;
class ITaskHost;

// What a run is built over; all of it outlives the run.
struct CScriptRunParts {
  ITaskHost& host;  // the task list the game main and the drawing task join
  IClock& clock;
  CResourceManager& resources;                               // the archives and the install folder
  CDirectDrawManager& surfaces;                              // where pictures are made
  CDirectDrawSurface& backBuffer;                            // the scene and the windows are drawn here each frame
  CTextRenderer& renderer;                                   // the message windows' text
  const CMathTables& tables;                                 // their blends
  CRandomSource& random;                                     // the application's one random source
  std::function<void(std::string_view line)> errorLog = {};  // the game error log
  std::function<void(std::string_view line)> trace = {};     // what the script did (Shift-JIS); empty: off
  std::function<void(int origin)> openOriginScreen = {};     // where a game goes when it ends
  CSoundManager* sound = nullptr;     // what the script's fifteen channels play on; null: no sound family
  IMessageBox* messageBox = nullptr;  // the movie player's failures; null: they go to the error log
};

class CScriptRun {
 public:
  explicit CScriptRun(CScriptRunParts parts);
  ~CScriptRun();
  CScriptRun(const CScriptRun&) = delete;
  CScriptRun& operator=(const CScriptRun&) = delete;

  // Start-up, once the install folder is known and the archives are open: the picture tables,
  // "variable.csv", the read-text record with "kidoku.dat", and the player's "option.dat" (so
  // the one written at the end keeps what it held).
  void Load();
  // The end of the main loop: "kidoku.dat" and "option.dat"; a failure goes to the error log.
  void SaveState();

  CScriptState& state() { return m_state; }
  const CScriptState& state() const { return m_state; }
  CGameMain& gameMain() { return *m_gameMain; }
  const CGameMain& gameMain() const { return *m_gameMain; }
  CScriptInterpreter& interpreter() { return m_gameMain->interpreter(); }
  CGameImages& images() { return *m_images; }
  CMessageDisplay& messages() { return *m_messages; }
  CSoundCommands* sound() { return m_sound.get(); }  // null without a sound manager
  CMovieDxShow& movie() { return *m_movie; }
  // Action 28: the voices recorded for the text on screen play again, each on its channel.
  void ReplayVoices();
  std::string optionFile() const;
  std::string kidokuFile() const;

 private:
  void Log(std::string_view line) const;

  CScriptRunParts m_parts;
  CScriptState m_state;
  // Declared before the game main, which calls into them, so they outlive it.
  std::unique_ptr<CGameSystemCommands> m_system;
  std::unique_ptr<CGameImages> m_images;
  std::unique_ptr<CMessageDisplay> m_messages;
  std::unique_ptr<CMovieDxShow> m_movie;
  std::unique_ptr<CSoundCommands> m_sound;
  std::unique_ptr<CGameMain> m_gameMain;
};
