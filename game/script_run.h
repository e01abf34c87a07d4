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
#include "game/script/state/save_data.h"
#include "platform/pixel_view.h"

class CChoiceCommands;
class CChoiceEffectBlocks;
class CDirectDrawManager;
class CEffectCommands;
struct CTransitions;
struct CWeather;
class CDirectDrawSurface;
class CGameImages;
class CGameSystemCommands;
class CMathTables;
class CMovieDxShow;
class CMessageDisplay;
class CRandomSource;
class CSaveGame;
class ISaveBlocks;
class CResourceManager;
class CSoundCommands;
class CSoundManager;
class CSoundMovieBlocks;
class CTextRenderer;
class IClock;
class IScriptReports;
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
  // The application's transitions and weather effects; a run made without them (tests, fuzz
  // targets) makes its own over its task list.
  CTransitions* transitions = nullptr;
  CWeather* weather = nullptr;
  // A new game fades in from the screen before it (the game); runs for tests start at once.
  bool fadeIntoGame = false;
  std::function<void(int x, int y)> warpPointer = {};  // the pointer to a game-screen point
  std::function<void()> saveLastChoice = {};           // "save_sel.sav" when a choice is shown
  // Events of the run trace: a word ("choice", "transition") and its details.
  std::function<void(std::string_view word, std::string_view details)> event = {};
  CSoundManager* sound = nullptr;     // what the script's fifteen channels play on; null: no sound family
  IScriptReports* reports = nullptr;  // the debug viewers; null: none
  bool resetSystemData = false;       // Load leaves "kidoku.dat" and "option.dat" unread (a data reset)
  IMessageBox* messageBox = nullptr;  // the movie player's failures; null: they go to the error log
  // What the application drew over the game screen in the last frame (the system buttons),
  // restored with the windows' changed area before it is drawn again; empty: nothing.
  std::function<Rect()> overlays = {};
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
  // "option.dat" alone (the config screen's close, and before every save or load); a failure
  // goes to the error log and the old file stays.
  void WriteOptions();

  // Saves the game into "save/NAME" (1), or 0 with the reason in error: refused outside a game
  // started from the title, or the file could not be written (the old one is kept).
  int SaveGame(const std::string& name, std::string* error = nullptr);
  // Loads "save/NAME" (1), or 0 with the reason in error and the game untouched: a missing,
  // short, damaged or foreign save is refused before anything of the game changes.
  int LoadGame(const std::string& name, std::string* error = nullptr);
  std::string SaveFile(const std::string& name) const;
  CSaveGame& saves() { return *m_saves; }
  // "highlight.csv" (optional) read into the saves' thumbnail rules.
  void ReadHighlights();
  CGameSystemCommands& system() { return *m_system; }
  // The families that keep parts of a save (choices, zooms, sound, weather, movie) join here.
  void AddSaveBlocks(ISaveBlocks* blocks);

  CScriptState& state() { return m_state; }
  const CScriptState& state() const { return m_state; }
  CGameMain& gameMain() { return *m_gameMain; }
  const CGameMain& gameMain() const { return *m_gameMain; }
  CScriptInterpreter& interpreter() { return m_gameMain->interpreter(); }
  CGameImages& images() { return *m_images; }
  CMessageDisplay& messages() { return *m_messages; }
  CChoiceCommands& choices() { return *m_choices; }
  CEffectCommands& effects() { return *m_effects; }
  CTransitions& transitions() { return *m_parts.transitions; }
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
  std::unique_ptr<CTransitions> m_ownTransitions;
  std::unique_ptr<CWeather> m_ownWeather;
  std::unique_ptr<CChoiceCommands> m_choices;
  bool m_loading = false;  // LoadGame is setting a game up: its fade comes after the save is applied
  std::unique_ptr<CEffectCommands> m_effects;
  std::unique_ptr<CSoundCommands> m_sound;
  std::unique_ptr<CGameMain> m_gameMain;
  std::unique_ptr<CSaveGame> m_saves;
  std::unique_ptr<CChoiceEffectBlocks> m_choiceEffectBlocks;  // after the save game, which holds it
  std::unique_ptr<CSoundMovieBlocks> m_soundBlocks;           // so is this; none without a sound family
  std::unique_ptr<save_data::SaveData> m_pendingSave;         // read and checked, applied by StartGame
};
