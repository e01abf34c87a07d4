#pragma once
// CGameApp: the game program's application object. It owns every part of the game as a
// long-lived member, guards against a second instance, reads the install information, opens
// the archives, routes keys and mouse buttons to game actions and confirms quitting.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/qdk_app.h"
#include "engine/graphics/direct_draw_surface.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/install_names.h"
#include "engine/resource/resource_manager.h"
#include "engine/tables/math_tables.h"
#include "game/access_settings.h"
#include "game/debug/debug_viewers.h"
#include "game/effects/transitions.h"
#include "game/effects/weather.h"
#include "game/game_main_link.h"
#include "game/input_action_table.h"
#include "game/live_reload.h"
#include "game/random_source.h"
#include "game/screens/config.h"
#include "game/screens/gallery.h"
#include "game/screens/history.h"
#include "game/screens/save_load.h"
#include "game/screens/screen_parts.h"
#include "game/screens/shared_fade.h"
#include "game/screens/system_buttons.h"
#include "game/screens/tarot.h"
#include "game/screens/time_wait.h"
#include "game/screens/title.h"
#include "game/screens/yes_no_manager.h"
#include "game/self_voicing.h"
#include "game/system_sounds.h"
#include "game/text/text_renderer.h"
#include "game/trace_adapters.h"
#include "platform/named_mutex.h"
#include "platform/speech/speech_output.h"

class CGameApp;
// The running application object (null before Run and after it is destroyed).
extern CGameApp* g_app;

class CGameApp final : public CQDKApp {
 public:
  // The window title and the names of the two single-instance mutexes.
  static const char* const kTitleUtf8;
  static constexpr const char* kAppMutexName = install::kAppMutexName;
  static constexpr const char* kMenuMutexName = install::kMenuMutexName;

  struct Settings {
    std::string installDir;  // empty: the install information of the registry (or the data folder)
    std::string dataDir;     // an author's folder read before the archives; empty: none
    uint32_t seed = 0;
    bool seedGiven = false;
    // The script start mode: the game main starts a new game at this script, the title is
    // skipped, and the run ends when that game ends (after the frame lastShotFrame has been
    // presented, so every shot asked for is taken). Empty: the game starts at its title.
    std::string script;
    uint64_t lastShotFrame = 0;
    bool answerClickWaits = false;                     // every click wait answered by itself (no input script)
    int chooseSlot = -1;                               // and every choice by this slot (-1: the first used one)
    std::function<void(std::string_view)> scriptEcho;  // each script trace line (Shift-JIS), besides the trace
    // The debug viewers' lists written as text once each frame is presented (--dump-viewers).
    struct ViewerDump {
      uint64_t frame = 0;
      std::string path;
    };
    std::vector<ViewerDump> viewerDumps;
    // From the launch settings: the task viewer shown at start, errors also in a message box,
    // the system data not read at start.
    bool showTaskViewer = false;
    bool errorDialog = false;
    bool resetSystemData = false;
    // Self-voicing speaks through the desktop's speech service; off (headless, the tests) it
    // is only traced.
    bool speakAloud = false;
  };

  CGameApp(std::unique_ptr<IPlatformWindow> window, IClock& clock, IMessageBox& messageBox, CTraceLog& trace,
           Settings settings);
  ~CGameApp() override;

  // 1 when no other game and no install menu is running (this one then holds the mutex).
  int CheckSingleInstance();
  // The install information from the registry, or from the --install-dir folder. 0 when the
  // game is not installed (the message has been shown).
  int ReadInstallInfo();

  int Run(int width, int height, int surfaceFlags, int gdiOnly, int wideMode) override;
  int MainLoop() override;
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // The close button and the "ゲーム終了" action: ask first. 0 while a dialog is open.
  int RequestQuit();
  void SetQuitPending(int value);
  int quitPending() const { return m_quitPending; }

  // The "画面変更" action: switches and stores the display mode in option entry 5.
  void ToggleFullScreen();
  // Switches without storing (a lost focus leaves full screen but keeps the player's choice).
  void SetFullScreen(int on);
  // Sets the display from option entry 5 (1 windowed, 0 full screen): at start, and for the
  // config screen after each change.
  void ApplyDisplayMode();

  int DoAction(int action, int pressed);
  void DoInput(int inputCode, int pressed);

  // The clipboard gets at most 1024 bytes; 0, or -2 when the clipboard cannot take it.
  int CopyToClipboard(std::string_view textSjis);

  CGameErrorLog& errorLog() { return *m_errorLog; }
  CInputActionTable& inputActions() { return *m_inputActions; }
  CResourceManager& resources() { return *m_resources; }
  CTextRenderer& textRenderer() { return *m_textRenderer; }
  const CMathTables& mathTables() const { return *m_mathTables; }
  CGameMainLink& gameMain() { return *m_gameMain; }
  CSystemSounds& systemSounds() { return *m_systemSounds; }
  CDebugViewers& viewers() { return *m_viewers; }
  // The options' volumes on every sound: the system channels, the script's channels and the
  // movie. Run after the options are read, and whenever they change (the config screen).
  void ApplyVolumes();
  CYesNoManager& yesNo() { return *m_yesNo; }
  CTransitions& transitions() { return *m_transitions; }
  CWeather& weather() { return *m_weather; }
  CTitle& title() { return *m_title; }
  CSaveLoad& saveLoad() { return *m_saveLoad; }
  CConfig& config() { return *m_config; }
  CHistory& history() { return *m_history; }
  CTarot& tarot() { return *m_tarot; }
  CModeGallery& gallery() { return *m_gallery; }
  // What every system screen is given; trace lines go out under traceWord.
  ScreenParts MakeScreenParts(std::string traceWord);
  CSystemButtonManager& systemButtons() { return *m_systemButtons; }
  CTimeWait& timeWait() { return *m_timeWait; }
  CSelfVoicing& voicing() { return *m_voicing; }
  const AccessSettings& accessSettings() const { return m_access; }
  CDirectDrawSurface& workSurface(int i) { return i == 0 ? *m_work0 : *m_work1; }
  int archiveMode() const { return m_archiveMode; }
  uint32_t seed() const { return m_seed; }
  // The one random source of the run, seeded at start-up.
  CRandomSource& random() { return m_random; }
  bool holdsInstanceMutex() const { return m_instanceMutex.held(); }

 private:
  void InitGame();
  // The script start mode's game, and whether it is over.
  void StartScriptRun();
  bool ScriptRunOver();
  void PointControllerAtHideKey();
  // What the game reports to the debug viewers, wired once the game main exists.
  void WireViewers();
  void DumpViewersDue();
  // The ".txt" entries of the script archive, in its order (the script viewer's "ﾌｧｲﾙから実行").
  std::vector<std::string> ScriptFileNames() const;
  // The install folder's files, sorted (the script viewer's data conversion chooses among them).
  std::vector<std::string> InstallFolderFiles() const;
  // The tarot screen, the frame pacer and the game main's leaving and coming back, for the
  // system commands.
  void ConnectSystemCommands();
  // The save/load screen over the game (actions セーブ and ロード): the game main leaves the
  // task list while it shows. Saving only where a save may be made; 1 when it opened.
  int OpenSaveLoadOverGame(int mode);
  // The end of a screen over the game: the message windows back, the game main again.
  void ResumeGame();
  // The title and where its menu leads (the load, config and gallery screens, a game).
  void BuildTitle();
  // Every screen that may be open over a game, closed at once (the game has ended).
  void CloseScreens();
  // The extras gallery over the game's state: the seen pictures, the variables, system channel 0.
  GalleryParts MakeGalleryParts();
  // With a data folder: the watcher of its files, polled between frames.
  void StartLiveReload();
  CLiveReload::TableReload ReloadTable(const std::string& name);  // game_app_tables.cpp
  void Shutdown();
  // The one way a system screen (config, save/load, backlog) opens over the game from the
  // player's input: open(owner, onEnd) is given the game main as its owner; the game main leaves
  // the task list while the screen shows and starts again at its end (ResumeGame). Only while
  // the game main runs. True when the screen opened. (SaveRun and the tarot screen come from the
  // script, which takes the game main out itself.)
  bool OpenOverGame(const std::function<int(CGameTask* owner, std::function<void()> onEnd)>& open);
  // The config screen over the game (the "コンフィグ" action, the right button); only on the
  // game screen.
  bool OpenConfig();
  // The mouse-button half of the routing, with the purge of input typed ahead.
  void RouteButton(int inputCode, int pressed, UINT ownRelease);
  // A system screen is up (the title, the extras gallery, or one over the game: save/load,
  // config, backlog, tarot). Its mouse buttons are its own, and the game's decide is not asked.
  bool ScreenShowing() const;
  // The backlog actions: the backlog over the game (refused while the scene moves or the
  // backlog is empty).
  void OpenBacklog();
  // The V key: self-voicing on or off, stored in the accessibility settings.
  void ToggleSelfVoicing();
  // The accessibility settings applied at once (the voicing, the message windows' display aids)
  // and stored in "access.ini".
  void SetAccessSettings(const AccessSettings& access);
  // Once a frame: what the screen shows, to the self-voicing.
  void VoiceWhatIsShown();
  // After the first frame: libav loaded in the background, so the first movie does not wait.
  void LoadMovieLibrariesAhead();
  // The item of the system screen shown that the pointer or the keys are on (Shift-JIS), or empty.
  std::string SpokenScreenItem() const;

  Settings m_settings;
  CTracingMessageBox m_tracedBox;
  CTracingTitle m_tracedTitle;
  CNamedMutex m_instanceMutex;
  int m_quitPending = 0;
  int m_archiveMode = 0;
  uint32_t m_seed = 0;
  CRandomSource m_random;
  bool m_scriptGameEnded = false;
  bool m_scriptRunOverTraced = false;
  size_t m_viewerDumpsDone = 0;
  AccessSettings m_access;

  // Owned parts, declared in the order they are built, so they are taken down in reverse: the
  // screens go before the logs and tables they use.
  std::unique_ptr<CGameErrorLog> m_errorLog;
  std::unique_ptr<CResourceManager> m_resources;  // the five archive readers
  std::unique_ptr<CMathTables> m_mathTables;      // the effects' tables for the screen size
  std::unique_ptr<CInputActionTable> m_inputActions;
  std::unique_ptr<CTextRenderer> m_textRenderer;
  std::unique_ptr<ISpeechOutput> m_speech;
  std::unique_ptr<CSelfVoicing> m_voicing;
  std::unique_ptr<CSystemSounds> m_systemSounds;  // on the engine's sound manager (one for the program)
  std::unique_ptr<CSystemButtonManager> m_systemButtons;
  std::unique_ptr<CYesNoManager> m_yesNo;
  std::unique_ptr<CTransitions> m_transitions;  // one of each, for the program's life
  CSharedFade m_screenFade;                     // which screen's fade the cross-fade runs, and what it would leave
  std::unique_ptr<CWeather> m_weather;
  std::unique_ptr<CDebugViewers> m_viewers;  // before the game main, which reports to them
  std::unique_ptr<CGameMainLink> m_gameMain;
  std::unique_ptr<CTitle> m_title;
  std::unique_ptr<CSaveLoad> m_saveLoad;
  std::unique_ptr<CConfig> m_config;
  std::unique_ptr<CHistory> m_history;
  std::unique_ptr<CTimeWait> m_timeWait;
  std::unique_ptr<CTarot> m_tarot;
  std::unique_ptr<CModeGallery> m_gallery;
  std::unique_ptr<CLiveReload> m_liveReload;  // with a data folder only
  std::unique_ptr<CDirectDrawSurface> m_work0;
  std::unique_ptr<CDirectDrawSurface> m_work1;
  // The movie libraries, loaded on a thread of their own once the first frame is out (the end
  // of the program waits for it).
  std::future<void> m_movieLibraries;
};
