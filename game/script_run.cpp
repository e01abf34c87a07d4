/*
 * Builds the parts of a script run and joins them with callbacks, then loads and saves the state
 * they share. The constructor makes each part before those that take a reference to it, and a
 * callback that needs a later part looks it up through its member when called. Load must follow
 * once the install folder is known, because it fills in the file paths the game main uses. A saved
 * game is read and checked first, parked in m_pendingSave, and applied by the restoreSave callback
 * while the game main starts the game.
 */
#include "game/script_run.h"

#include <array>
#include <utility>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/log/trace_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/effects/movie_dx_show.h"
#include "game/effects/transitions.h"
#include "game/effects/weather.h"
#include "game/game_system_commands.h"
#include "game/random_source.h"
#include "game/script/choice_effect_blocks.h"
#include "game/script/choices/choice_commands.h"
#include "game/script/effects/effect_commands.h"
#include "game/script/images/game_images.h"
#include "game/script/message/message_blend.h"
#include "game/script/message/message_display.h"
#include "game/script/message/surface_pictures.h"
#include "game/script/save_game.h"
#include "game/script/script_parser.h"
#include "game/script/script_sources.h"
#include "game/script/sound/sound_commands.h"
#include "game/script/sound_movie_blocks.h"
#include "game/script/state/option_file.h"
#include "platform/clock.h"
#include "platform/message_box.h"

// The parts are moved into m_parts first, and the code below uses that copy. Many callbacks
// capture this, so the run has to stay at one address for its whole life. Changing the order of
// construction can leave a reference or raw pointer taken from a part that does not exist yet.
CScriptRun::CScriptRun(CScriptRunParts parts) : m_parts(std::move(parts)) {
  auto log = [this](std::string_view line) { Log(line); };
  CScriptCallbacks callbacks;
  callbacks.errorLog = log;
  callbacks.trace = m_parts.trace;
  // Draws from the shared random source come in a fixed order: this one, the pictures, then the
  // weather if the run makes its own. Moving or adding one changes what the later ones get.
  callbacks.random = m_parts.random.Draw();
  CScriptServices services = ScriptServices(m_state, m_parts.clock, m_parts.resources, std::move(callbacks));
  services.reports = m_parts.reports;

  // The file paths are filled in by Load, when the install folder is known.
  CGameMainFiles files;
  // The lambda log is captured by value because the local one is gone when the constructor
  // returns; the copy still reaches the run through this.
  files.reloadVariables = [this, log] { script_sources::LoadVariables(m_parts.resources, m_state.variables, log); };
  files.openOriginScreen = [this](int origin) {
    if (m_parts.openOriginScreen) m_parts.openOriginScreen(origin);
  };

  // The game main does not exist yet; the callback reads m_gameMain when it is called, so it must
  // not be called during construction.
  m_system = std::make_unique<CGameSystemCommands>([this] { m_gameMain->EndGame(); });
  m_images = std::make_unique<CGameImages>(
      m_parts.host, m_parts.resources, m_parts.surfaces, [this](int row) { m_state.seen.Mark(row); }, log,
      m_parts.random.Draw());

  // The parts' pointer is set to the run's own object, so the code below and transitions() use one
  // pointer whoever owns it. The trace is hooked up only for an own object; one passed in keeps
  // its context as it was.
  if (!m_parts.transitions) {
    m_ownTransitions = std::make_unique<CTransitions>(m_parts.host, m_parts.clock, m_parts.tables);
    m_parts.transitions = m_ownTransitions.get();
    if (m_parts.event)
      m_ownTransitions->context.trace = [this](std::string_view line) {
        // The line is split at its first space: "begin 3 500" gives the word "begin" and the
        // details "3 500". Without a space the whole line is the word and the details are empty.
        const size_t space = line.find(' ');
        m_parts.event(line.substr(0, space), space == std::string_view::npos ? "" : line.substr(space + 1));
      };
  }
  if (!m_parts.weather) {
    m_ownWeather = std::make_unique<CWeather>(m_parts.host, m_parts.random.Draw());
    m_parts.weather = m_ownWeather.get();
  }

  CDrawMessage::Hooks hooks;
  // The hooks hold this reference after the constructor returns, which is valid because the
  // surface outlives the run.
  CDirectDrawSurface& back = m_parts.backBuffer;
  hooks.target = [&back] { return back.View(); };
  hooks.frameState = [this] {
    MessageFrameState state;
    // Until the game main is made there is no interpreter to ask, so the default state is
    // returned.
    if (!m_gameMain) return state;
    CScriptInterpreter& in = m_gameMain->interpreter();
    state.waitingForClick = in.waitingForClick();
    state.skipMode = m_state.options[COptionBlock::kSkip];
    state.windowsHidden = in.windowsHidden;
    state.textSpeed = m_state.options.Level(COptionBlock::kTextSpeed);
    return state;
  };
  hooks.touched = [&back](const Rect& r) { back.MarkDirty(r.left, r.top, r.right, r.bottom); };
  // The back buffer keeps the last frame: only what changed is drawn again.
  hooks.restore = [this, &back](const Rect& r) { return m_images->scene().Restore(back, r); };
  hooks.repainted = [this] { return m_images->scene().repainted(); };
  // Joins the area the choices drew with the application's overlays. The choices are made after
  // the messages, so they may still be null here, and with neither source the area is an empty
  // Rect.
  hooks.overlays = [this] {
    Rect area = m_choices ? m_choices->drawnArea() : Rect{};
    if (m_parts.overlays) message_blend::Grow(area, m_parts.overlays());
    return area;
  };
  hooks.revealEnded = [this] {
    m_state.options[COptionBlock::kAutoTimerStart] = static_cast<int>(m_parts.clock.NowMs());
  };
  // The zoom windows under the message windows, the choices over them.
  hooks.beforeWindows = [this] {
    if (m_effects) m_effects->DrawZooms();
  };
  hooks.afterWindows = [this] {
    if (m_choices && m_gameMain) m_choices->Draw(m_gameMain->interpreter());
  };
  m_messages =
      std::make_unique<CMessageDisplay>(m_parts.renderer, m_parts.resources, &m_parts.tables, std::move(hooks));
  // The command family and the windows each hold their own copy of the trace callback, so both
  // have to be set.
  m_messages->family().trace = m_parts.trace;
  m_messages->windows().trace = m_parts.trace;
  files.setUpWindows = [this] {
    m_messages->StartGame(m_parts.backBuffer.formatCode());
    m_system->ClearTarot();
    // This needs m_saves, which is made near the end of the constructor, so the windows can be set
    // up only after construction.
    ReadHighlights();
    // The drawing task may still be in a list from an earlier game, so it is started only when it
    // is in none. A host without a task list leaves it unstarted.
    CTaskList* list = m_parts.host.TaskList();
    if (list && !m_messages->drawTask().list()) m_messages->drawTask().Start(*list);
  };
  files.hideWindows = [this] { m_messages->EndGame(); };
  files.setUpSounds = [this] {
    if (m_sound) m_sound->ResetAll();  // every channel empty, music looping, the options' volumes
  };
  // The movie is stopped outside the check because it exists even in a run without a sound
  // manager.
  files.freeSounds = [this] {
    m_movie->Stop();
    if (m_sound) {
      m_sound->StopMovie();
      m_sound->ResetAll();
    }
  };

  CChoiceHost choiceHost;
  choiceHost.windows = &m_messages->windows();
  choiceHost.text = &m_messages->text();
  // The resource manager returns 1 for success, while this host expects 0, so the result is turned
  // round and anything but 1 counts as a failure. The other load callbacks for the choices and
  // effects do the same.
  choiceHost.loadSurface = [this](std::string_view name, CDirectDrawSurface& s) {
    return m_parts.resources.LoadSurface(name, s) == 1 ? 0 : 1;
  };
  choiceHost.loadImage = [this](std::string_view name, CDIB& image) {
    return m_parts.resources.LoadDib(name, image) == 1 ? 0 : 1;
  };
  choiceHost.target = &m_parts.backBuffer;
  choiceHost.warpPointer = m_parts.warpPointer;
  choiceHost.saveLastChoice = m_parts.saveLastChoice;
  choiceHost.event = m_parts.event;
  m_choices = std::make_unique<CChoiceCommands>(std::move(choiceHost));

  CEffectHost effectHost;
  effectHost.scene = &m_images->scene();
  effectHost.screen = &m_parts.backBuffer;
  effectHost.surfaces = &m_parts.surfaces;
  effectHost.transitions = m_parts.transitions;
  effectHost.weather = m_parts.weather;
  effectHost.loadGreyMap = [this](std::string_view name, CGreyMap& map) {
    return m_parts.resources.LoadGreyMap(name, map) == 1 ? 0 : 1;
  };
  effectHost.loadSurface = [this](std::string_view name, CDirectDrawSurface& s) {
    return m_parts.resources.LoadSurface(name, s) == 1 ? 0 : 1;
  };
  // While a transition runs the game main is out of the task list (its scene draw with it):
  // the transition draws the screen, the message windows still go over it.
  effectHost.suspendGame = [this] { m_gameMain->End(); };
  // Undoes suspendGame by putting the game main's task back; the two have to be called as a pair
  // or the game stays out of the list.
  effectHost.resumeGame = [this] { m_gameMain->StartTask(); };
  effectHost.random = [this] { return m_parts.random.NextState(); };
  m_effects = std::make_unique<CEffectCommands>(std::move(effectHost));
  // This hook sits on the scene itself, so the letterbox is drawn as part of the scene's own
  // drawing. It uses m_effects without a check, which holds because m_effects was made just above.
  m_images->scene().afterLowest = [this](CDirectDrawSurface& target, const Rect& frame) {
    m_effects->DrawLetterbox(target, frame);
  };

  files.startGame = [this] {
    m_images->scene().Create(CImageScene::kDefaultCount);
    m_choices->StartGame();
    m_effects->StartGame();
    // A new game fades in from the screen before it over 1000 ms; its script starts after. A
    // loaded game fades in once its save has been applied (LoadGame).
    if (m_parts.fadeIntoGame && !m_loading) m_effects->StartGameFade();
  };
  // The counterpart of startGame: choices and effects end first, then the scene is made again with
  // a count of 0.
  files.endGame = [this] {
    m_choices->EndGame();
    m_effects->EndGame();
    m_images->scene().Create(0);
  };

  // The families are raw pointers to objects this run owns, and windows and messages share one
  // family object. The sound entry is set further down, and only when there is a sound manager.
  CCommandFamilies families;
  families.image = &m_images->family();
  families.window = &m_messages->family();
  families.message = &m_messages->family();
  families.system = m_system.get();
  CMovieParts movieParts{
      .host = m_parts.host, .clock = m_parts.clock, .resources = m_parts.resources, .backBuffer = back};
  // Without a message box the failure goes to the error log as one line, "caption: text".
  movieParts.messageBox = [this, log](std::string_view caption, std::string_view text) {
    if (m_parts.messageBox) {
      m_parts.messageBox->Show(caption, text, MB_ICONERROR);
    } else {
      log(std::string(caption) + ": " + std::string(text));
    }
  };
  // The trace is set only when there is both a sound manager and a trace log on it; otherwise the
  // movie's trace callback is left as it was.
  if (CTraceLog* trace = m_parts.sound ? m_parts.sound->trace() : nullptr) {
    movieParts.trace = [trace](std::string_view line) { trace->LineSjis("movie", line); };
  }
  // The scene and the windows are drawn whole again over the movie's last frame.
  movieParts.screenReleased = [this] { m_images->scene().Invalidate(); };
  movieParts.gameScreenRunning = [this] { return m_gameMain && m_gameMain->gameInProgress(); };
  movieParts.sound = m_parts.sound;
  // The movie player is made before the sound commands, which are given a pointer to it. It is
  // also declared before them, so it is destroyed after them and the pointer stays valid.
  m_movie = std::make_unique<CMovieDxShow>(std::move(movieParts));

  families.choice = m_choices.get();
  families.effect = m_effects.get();
  if (m_parts.sound) {
    auto reader = [this](std::string_view name, CResourceBuffer& data, uint32_t& size) {
      return m_parts.resources.ReadResource(name, 2, data, size);
    };
    m_sound = std::make_unique<CSoundCommands>(m_parts.host, *m_parts.sound, m_parts.clock, reader, m_state.options);
    m_sound->SetMoviePlayer(m_movie.get());
    families.sound = m_sound.get();
  }
  // The file name is ignored: LoadGame has already read the save into m_pendingSave. With nothing
  // pending it returns false, and clearing the pointer after Apply means a save is applied once.
  files.restoreSave = [this](const std::string&) {
    if (!m_pendingSave) return false;
    m_saves->Apply(*m_pendingSave);
    m_pendingSave.reset();
    return true;
  };
  // The services and files are moved in here, so later changes to the file paths must go through
  // m_gameMain->files(), as Load does.
  m_gameMain = std::make_unique<CGameMain>(m_parts.host, std::move(services), families, std::move(files));
  // The backlog: each voice is recorded for the text on screen, and a cleared window's page
  // enters it and starts the next text's record.
  if (m_sound) {
    m_sound->SetVoiceRecorder(
        [this](int channel, std::string_view name) { m_gameMain->backlog().Record(channel, name); });
  }
  m_messages->windows().onBacklog = [this](const MessageWindow& w) { m_gameMain->backlog().AddPage(w); };
  // The pointer belongs to the game main, which is made after the choices, so it is handed to them
  // only now.
  m_choices->SetPointer(&m_gameMain->pointer());
  m_saves =
      std::make_unique<CSaveGame>(SaveGameParts{.interpreter = m_gameMain->interpreter(),
                                                .state = m_state,
                                                .scene = m_images->scene(),
                                                .windows = m_messages->windows(),
                                                .surfaces = m_parts.surfaces,
                                                .clock = m_parts.clock,
                                                .loadSurface = [this](CDirectDrawSurface& s, const std::string& name) {
                                                  // The result is passed on as it is, 1 for success,
                                                  // unlike the choice and effect hosts' callbacks,
                                                  // which turn it round.
                                                  return m_parts.resources.LoadSurface(name, s);
                                                }});
  m_choiceEffectBlocks = std::make_unique<CChoiceEffectBlocks>(*m_choices, *m_effects, m_gameMain->interpreter());
  m_saves->AddBlocks(m_choiceEffectBlocks.get());
  if (m_sound) {
    m_soundBlocks = std::make_unique<CSoundMovieBlocks>(*m_sound);
    m_saves->AddBlocks(m_soundBlocks.get());
  }
  // The game screen: every frame the scene's animations step and the scene is drawn when it
  // changed. While no game runs other screens own the back buffer.
  m_gameMain->SetPhaseHandler(CTask::kDrawPhase, [this] {
    // Invalidating on each frame without a game makes the next game's first frame draw the whole
    // scene, whatever another screen left in the back buffer.
    if (m_gameMain->gameInProgress())
      m_images->scene().Frame(m_parts.backBuffer);
    else
      m_images->scene().Invalidate();
  });
}

// Defined here because the unique_ptr members need the full types to delete their objects, and the
// header only declares most of them.
CScriptRun::~CScriptRun() = default;

void CScriptRun::ReplayVoices() {
  if (!m_sound) return;
  // The backlog's write position is the page still being filled, so its voice names are those of
  // the text on screen.
  const CBacklog& backlog = m_gameMain->backlog();
  if (m_parts.trace) m_parts.trace("voice replay");
  m_sound->ReplayVoices(backlog.VoiceNames(backlog.writePosition()));
}

std::string CScriptRun::optionFile() const { return m_parts.resources.InstallFile("sys\\option.dat"); }
std::string CScriptRun::kidokuFile() const { return m_parts.resources.InstallFile("sys\\kidoku.dat"); }

void CScriptRun::Load() {
  // The paths are set here and not in the constructor, because they depend on the install folder.
  // Calling Load before a game starts is therefore required.
  CGameMainFiles& files = m_gameMain->files();
  files.optionFile = optionFile();
  files.kidokuFile = kidokuFile();
  files.lastChoiceSave = m_parts.resources.InstallFile("save\\save_sel.sav");
  m_images->LoadTables();
  // The state's tables are loaded before the two files are read, because the reads fill in the
  // same record, variables, options and flags.
  m_state.Load(m_parts.resources, [this](std::string_view line) { Log(line); });
  // A data reset starts from fresh system data; the files are written anew at the end.
  if (m_parts.resetSystemData) return Log("data reset: sys\\kidoku.dat and sys\\option.dat not read");
  // A read that fails without giving a reason is passed over without a log line. The text is
  // cleared between the two reads so the first file's reason is not logged again for the second.
  std::string error;
  if (!m_state.record.Read(kidokuFile(), &error) && !error.empty()) Log(error);
  error.clear();
  if (!option_file::Read(optionFile(), m_state.variables, m_state.options, m_state.seen, &error) && !error.empty())
    Log(error);
}

void CScriptRun::SaveState() {
  std::string error;
  // A failure here is only logged, so "option.dat" is still written afterwards.
  if (!m_state.record.Write(kidokuFile(), &error)) Log(error);
  WriteOptions();
}

void CScriptRun::WriteOptions() {
  std::string error;
  if (!option_file::Write(optionFile(), m_state.variables, m_state.options, m_state.seen, &error)) Log(error);
}

std::string CScriptRun::SaveFile(const std::string& name) const {
  return m_parts.resources.InstallFile("save\\" + name);
}

void CScriptRun::AddSaveBlocks(ISaveBlocks* blocks) { m_saves->AddBlocks(blocks); }

int CScriptRun::SaveGame(const std::string& name, std::string* error) {
  // The check comes before anything is written, so a refused save touches no file.
  if (interpreter().gameOrigin != 0) {
    if (error) *error = "saving is refused outside a game started from the title";
    return 0;
  }
  // A failure to write the options is logged inside and does not stop the save.
  WriteOptions();
  std::string why;
  if (!m_saves->Write(SaveFile(name), &why)) {
    Log(why);
    if (error) *error = why;
    return 0;
  }
  return 1;
}

int CScriptRun::LoadGame(const std::string& name, std::string* error) {
  CScriptInterpreter& in = interpreter();
  in.SetSkipMode(0);
  in.SetAutoMode(0);
  WriteOptions();
  std::string why;
  // The save is read into a local object, so a failed read returns without setting m_pendingSave.
  auto data = std::make_unique<save_data::SaveData>();
  if (!m_saves->Read(SaveFile(name), *data, &why)) {
    Log(why);
    if (error) *error = why;
    return 0;
  }
  // The script name is copied out first, because restoreSave frees the save data while StartGame
  // is still running and a reference into it would dangle.
  const std::string script = data->scriptFile;
  m_pendingSave = std::move(data);
  in.gameOrigin = 0;  // only a game started from the title saves
  // While this is set, the startGame callback leaves out its own fade; otherwise the fade would
  // start before the save is applied.
  m_loading = true;
  m_gameMain->StartGame(script, name);
  m_loading = false;
  // If StartGame did not call restoreSave, the save is still pending; dropping it keeps the next
  // new game from being given it.
  m_pendingSave.reset();
  // From the screen as it was into the loaded scene, over 1000 ms.
  if (m_parts.fadeIntoGame) m_effects->StartGameFade();
  // The last choice's save belongs to the game that was left, unless it is the one loaded.
  if (!EqualsNoCase(name, "save_sel.sav")) {
    // With an error code, remove does not throw, and a file that does not exist is not an error.
    // The result is ignored, so the load still succeeds if the file stays.
    std::error_code ec;
    std::filesystem::remove(SaveFile("save_sel.sav"), ec);
  }
  why.clear();
  // "option.dat" was written at the start of the load, so reading it back puts the global
  // variables, options and seen flags from before the load over what the save set.
  if (!option_file::Read(optionFile(), m_state.variables, m_state.options, m_state.seen, &why) && !why.empty())
    Log(why);
  return 1;
}

void CScriptRun::Log(std::string_view line) const {
  // Without an error log the line is dropped, so callers need not check for one.
  if (m_parts.errorLog) m_parts.errorLog(line);
}

void CScriptRun::ReadHighlights() {
  // The table is read again each time the windows are set up, so a changed "highlight.csv" is
  // picked up without building a new run.
  m_saves->SetHighlights(ParseHighlightTable(ReadOptionalTable(m_parts.resources, "highlight.csv")));
}
