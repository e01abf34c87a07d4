/*
 * Builds the game's parts, joins them through callbacks and runs the main loop. The constructor
 * creates and wires the objects, and MainLoop calls InitGame to load files and options before the
 * first screen opens. Window messages pass through OnMessage to DoInput and DoAction, which turn
 * keys and buttons into game actions. Screens opened over the game end the game main's task and
 * hand it back through ResumeGame. Quitting is a question whose answer the loop picks up later,
 * and both the normal exit and the unsupported-format exit go through Shutdown.
 */
#include "game/game_app.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/log/engine_log.h"
#include "game/effects/movie_dx_show.h"
#include "game/input_codes.h"
#include "game/script/choices/choice_commands.h"
#include "game/script/images/game_images.h"
#include "game/script/message/message_display.h"
#include "game/script/sound/sound_commands.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"
#include "platform/video/movie_decoder.h"

// Set at the start of Run and cleared by the destructor of the same object; null outside that
// span.
CGameApp* g_app = nullptr;

const char* const CGameApp::kTitleUtf8 = "見本譚 ～遠景の頁～　体験版";

namespace {
// Counted in bytes of Shift-JIS text, not in characters.
constexpr size_t kClipboardLimit = 1024;
}  // namespace

// The base class receives m_tracedBox before that member is constructed, so its constructor may
// keep the reference but must not call it. In the body, objects handed over by reference or
// pointer must exist first, which fixes the order. The callbacks look up members such as
// m_gameMain when they are called, so they may name parts that are created further down.
CGameApp::CGameApp(std::unique_ptr<IPlatformWindow> window, IClock& clock, IMessageBox& messageBox, CTraceLog& trace,
                   Settings settings)
    : CQDKApp(std::move(window), clock, m_tracedBox, trace),
      m_settings(std::move(settings)),
      m_tracedBox(messageBox, trace),
      m_tracedTitle(this->window(), trace) {
  m_errorLog = std::make_unique<CGameErrorLog>();
  // The clock is captured by reference here and in other parts below, so it must outlive the
  // application object.
  m_errorLog->SetTimeSource([&clock] { return clock.LocalTime(); });
  m_errorLog->SetMessageBox(&m_tracedBox);
  m_resources = std::make_unique<CResourceManager>(m_errorLog.get(), &m_tracedBox);
  m_resources->SetSurfaceManager(&draw().manager());
  m_mathTables = std::make_unique<CMathTables>();
  m_inputActions = std::make_unique<CInputActionTable>();
  m_textRenderer = std::make_unique<CTextRenderer>();
  m_speech = m_settings.speakAloud ? CreateQueuedSpeech() : CreateSilentSpeech();
  m_voicing = std::make_unique<CSelfVoicing>(*m_speech, [&trace](std::string_view line) { trace.Line("speak", line); });
  m_systemSounds = std::make_unique<CSystemSounds>(*this, sound(), clock, *m_resources);
  // The buttons know nothing of the game and ask for its state through these callbacks. Several
  // read m_gameMain and m_yesNo, which are still null at this point, so none of them may be called
  // before the constructor has finished.
  m_systemButtons = std::make_unique<CSystemButtonManager>(
      *this, CSystemButtonManager::Parts{
                 .loadSurface = [this](CDirectDrawSurface& s,
                                       const std::string& name) { return m_resources->LoadSurface(name, s); },
                 .mouse =
                     [this] {
                       return std::pair{mouse().x(), mouse().y()};
                     },
                 .dialogOpen = [this] { return m_yesNo->IsRunning(); },
                 .perform = [this](const std::string& name) { DoAction(CInputActionTable::ActionByName(name), 0); },
                 .shown =
                     [this] {
                       // Not over a movie: it has the whole screen until it ends.
                       return m_gameMain->IsRunning() && m_gameMain->GameUnderway() &&
                              !m_gameMain->run().interpreter().windowsHidden &&
                              m_gameMain->messages()->drawTask().visible && !m_gameMain->run().movie().active();
                     },
                 .novelMode = [this] { return m_gameMain->messages()->windows().novelMode() != 0; },
                 .choiceActive =
                     [this] {
                       // Ordinary choices and mask choices have separate flags, and either one
                       // counts as an open choice.
                       const CScriptInterpreter& in = m_gameMain->run().interpreter();
                       return in.choicesActive || in.maskChoiceActive;
                     },
                 .unreadText =
                     [this] {
                       // True when the text at the current wait has not been read and the option
                       // to skip unread text is off.
                       return !m_gameMain->run().state().record.IsCurrentWaitRead() &&
                              !m_gameMain->options()[COptionBlock::kSkipUnread];
                     },
                 .backlogEmpty = [this] { return m_gameMain->task()->backlog().count() == 0; }});
  m_yesNo = std::make_unique<CYesNoManager>(
      *this, YesNoParts{.loadSurface = [this](CDirectDrawSurface& s,
                                              const std::string& name) { return m_resources->LoadSurface(name, s); },
                        .target = [this]() -> CDirectDrawSurface& { return draw().backBuffer(); },
                        .confirmationsOn = [this] { return m_gameMain->options()[COptionBlock::kConfirmations] != 0; },
                        .sound = [this](std::string_view name) { m_gameMain->PlaySystemSound(name); },
                        .mouse =
                            [this] {
                              return std::pair{mouse().x(), mouse().y()};
                            },
                        .trace = [&trace](std::string_view line) { trace.Line("dialog", line); }});
  m_viewers = std::make_unique<CDebugViewers>(
      CDebugViewers::Game{.tasks = tasks(),
                          .trace = trace,
                          .renderer = *m_textRenderer,
                          .backBuffer = draw().backBuffer(),
                          .interpreter = [this]() -> CScriptInterpreter* {
                            // The null test covers calls made before m_gameMain exists, since the
                            // viewers are built first and passed to it as its reports.
                            return m_gameMain ? &m_gameMain->run().interpreter() : nullptr;
                          },
                          .startNewGame = [this](const std::string& file) { m_gameMain->StartNewGame(file); },
                          .sceneChanged =
                              [this] {
                                // The title can be absent while the constructor is still running,
                                // hence the test on the second line but not here.
                                m_gameMain->images()->scene().Invalidate();
                                if (m_title) m_title->Invalidate();
                              },
                          .copyToClipboard = [this](std::string_view text) { return CopyToClipboard(text); },
                          .scriptFiles = [this] { return ScriptFileNames(); },
                          .outputPath = [this](const std::string& file) { return m_resources->InstallFile(file); },
                          .dataFiles = [this] { return InstallFolderFiles(); },
                          .libKeyText = m_resources->keys().libKeyText});
  m_transitions = std::make_unique<CTransitions>(*this, clock, *m_mathTables);
  m_transitions->context.trace = [&trace](std::string_view line) {
    // The first word becomes the trace category and the rest its text: "a b c" is traced as
    // category "a" with text "b c". A line without a space becomes a category with empty text.
    const size_t space = line.find(' ');
    trace.Line(line.substr(0, space), space == std::string_view::npos ? std::string_view{} : line.substr(space + 1));
  };
  m_weather = std::make_unique<CWeather>(*this, m_random.Draw());
  // The transitions and the weather are passed as plain pointers that stay owned here, so both are
  // created above. Objects built below, such as the screens, take addresses from inside m_gameMain
  // and so need it to exist already.
  m_gameMain = std::make_unique<CGameMainLink>(
      trace, *m_errorLog,
      CScriptRunParts{.host = *this,
                      .clock = clock,
                      .resources = *m_resources,
                      .surfaces = draw().manager(),
                      .backBuffer = draw().backBuffer(),
                      .renderer = *m_textRenderer,
                      .tables = *m_mathTables,
                      .random = m_random,
                      .transitions = m_transitions.get(),
                      .weather = m_weather.get(),
                      .fadeIntoGame = true,
                      .warpPointer =
                          [this, &trace](int x, int y) {
                            trace.Line("pointer", "warp " + std::to_string(x) + " " + std::to_string(y));
                            this->window().platform().cursor().WarpPointer(x, y);
                          },
                      .sound = &sound(),
                      .reports = m_viewers.get(),
                      .resetSystemData = m_settings.resetSystemData,
                      .messageBox = &m_tracedBox,
                      .overlays = [this] { return m_systemButtons->drawnArea(); }});
  m_gameMain->SetScriptEcho(m_settings.scriptEcho);
  // Interface sounds requested by the game come back through this callback, so the screens, the
  // dialog and the game main share one player.
  m_gameMain->SetSystemSoundPlayer([this](std::string_view name) { m_systemSounds->PlayInterfaceSound(name); });
  m_gameMain->SetYesNo(m_yesNo.get());
  // A game ends at the screen it came from: the title, or the extras gallery for a replayed scene
  // (origin 5, back on the sub-mode and page it was left on). The script start mode's game ends
  // the run instead.
  m_gameMain->SetOnGameEnd([this](int origin) {
    CloseScreens();  // no screen opened over the game outlives it
    // A script run has no title to return to. Only a flag is set here; ScriptRunOver reads it in
    // the main loop, so the run ends between frames and not inside this callback.
    if (!m_settings.script.empty())
      m_scriptGameEnded = true;
    else if (origin == 5)
      m_gallery->Open(nullptr, {}, m_gallery->subMode(), 0);
    else
      m_title->Open(CTitle::kStartUp);
  });
  // The options are handed out by reference, so the config screen edits the game's own block.
  // Changes to volume or display mode take effect when the matching apply callback runs, and
  // writeOptions stores the block.
  m_config =
      std::make_unique<CConfig>(*this, MakeScreenParts("config"),
                                ConfigParts{.options = [this]() -> COptionBlock& { return m_gameMain->options(); },
                                            .applyDisplayMode = [this] { ApplyDisplayMode(); },
                                            .applyVolumes = [this] { ApplyVolumes(); },
                                            .writeOptions = [this] { m_gameMain->WriteOptions(); },
                                            .requestQuit = [this] { RequestQuit(); },
                                            .access = [this] { return m_access; },
                                            .setAccess = [this](const AccessSettings& a) { SetAccessSettings(a); }});
  // The backlog and the text object are passed as addresses inside m_gameMain, so the history
  // screen relies on those objects staying where they are.
  m_history =
      std::make_unique<CHistory>(*this, MakeScreenParts("backlog"),
                                 HistoryParts{.backlog = &m_gameMain->task()->backlog(),
                                              .text = &m_gameMain->messages()->text(),
                                              .speakers = [this]() -> const std::vector<message_tables::Speaker>& {
                                                return m_gameMain->messages()->windows().speakers();
                                              },
                                              .replayVoices =
                                                  [this](const std::array<std::string, CBacklog::kVoices>& names) {
                                                    // The game main may have no sound commands;
                                                    // replaying and stopping voices then do nothing.
                                                    if (CSoundCommands* sound = m_gameMain->sound())
                                                      sound->ReplayVoices(names);
                                                  },
                                              .stopVoices =
                                                  [this] {
                                                    if (CSoundCommands* sound = m_gameMain->sound())
                                                      sound->StopVoices();
                                                  }});
  m_timeWait = std::make_unique<CTimeWait>(*this, clock);
  // The tarot takes the same pictures, pointer, dialog and fades as the system screens.
  const ScreenParts tarot = MakeScreenParts("tarot");
  // The tarot takes its parts one by one from a ScreenParts value, so it goes through the same
  // shared cross-fade as the other screens and its trace lines carry the word "tarot".
  m_tarot = std::make_unique<CTarot>(*this, TarotParts{.loadSurface = tarot.loadSurface,
                                                       .target = tarot.target,
                                                       .random = m_random.Draw(),
                                                       .mouse = tarot.mouse,
                                                       .yesNo = tarot.yesNo,
                                                       .trace = tarot.trace,
                                                       .crossFade = tarot.crossFade,
                                                       .cancelFade = tarot.cancelFade,
                                                       .createSurface = tarot.createSurface,
                                                       .drawGame = tarot.drawGame});
  m_gallery = std::make_unique<CModeGallery>(*this, MakeScreenParts("gallery"), MakeGalleryParts());
  // On closing, saveScreenRun is set back to 0 in the interpreter, whichever way the screen had
  // been opened.
  m_saveLoad = std::make_unique<CSaveLoad>(
      *this, MakeScreenParts("saveload"),
      SaveLoadParts{.renderer = m_textRenderer.get(),
                    .options = &m_gameMain->options(),
                    .saveFile = [this](const std::string& name) { return m_gameMain->run().SaveFile(name); },
                    .saveGame = [this](const std::string& name) { return m_gameMain->SaveGame(name); },
                    .loadGame = [this](const std::string& name) { return m_gameMain->LoadGame(name); },
                    .closed = [this] { m_gameMain->run().interpreter().saveScreenRun = 0; }});
  BuildTitle();
  ConnectSystemCommands();
  // Empty objects for now; InitGame gives them surfaces once the screen size is known.
  m_work0 = std::make_unique<CDirectDrawSurface>();
  m_work1 = std::make_unique<CDirectDrawSurface>();
  WireViewers();
}

// Needs m_yesNo and m_gameMain, which MakeScreenParts reads at once. The other screens are reached
// through callbacks that look them up at call time.
void CGameApp::BuildTitle() {
  m_title = std::make_unique<CTitle>(
      *this, MakeScreenParts("title"),
      TitleParts{.openLoad =
                     [this](std::function<void()> onEnd) {
                       // The title passes itself as owner, and onEnd is moved on to the save
                       // screen, which takes over the duty to call it.
                       m_saveLoad->Open(CSaveLoad::kLoad, m_title.get(), std::move(onEnd));
                     },
                 .takeLoadRequest = [this] { return m_saveLoad->TakeLoadRequest(); },
                 .startGame =
                     [this](const std::string& script, const std::string& saveFile) {
                       // A save that has gone bad since the screen listed it: back to the title.
                       if (!m_gameMain->StartGame(script, saveFile)) m_title->Open(CTitle::kStartUp);
                     },
                 .openConfig = [this](std::function<void()> onEnd) { m_config->Open(m_title.get(), std::move(onEnd)); },
                 .openGallery = [this](int subMode) { m_gallery->Open(nullptr, {}, subMode, 1); },
                 .extrasUnlocked = [this] { return m_gameMain->variables().NumberValue("g_extra") == 1; },
                 .askQuit = [this] { SetQuitPending(1); },
                 .hold = [this](uint32_t ms,
                                std::function<void()> done) { m_timeWait->Wait(ms, m_title.get(), std::move(done)); },
                 .playLooped = [this](int ch, std::string_view name) { m_systemSounds->PlayLooped(ch, name); },
                 .stopChannel = [this](int ch) { m_systemSounds->channel(ch).Stop(); },
                 .fadeOutChannel =
                     [this](int ch, int ms) { m_systemSounds->channel(ch).FadeOut(static_cast<uint32_t>(ms), 0); }});
}

// Covers the five screens that can stand over a game, but not the title, which the game-end
// callback opens afterwards when it is needed.
void CGameApp::CloseScreens() {
  m_tarot->CloseNow();
  m_gallery->CloseNow();
  m_saveLoad->CloseNow();
  m_config->CloseNow();
  m_history->CloseNow();
}

// Gives a screen its whole access to the application. The dialog pointer and the game main's task
// are read when the value is made, so both must exist before the first call; the other callbacks
// look their objects up each time. traceWord marks the screen's trace lines and also names it as
// the holder of the shared fade.
ScreenParts CGameApp::MakeScreenParts(std::string traceWord) {
  auto read = [this](const std::string& name, int archive) {
    CResourceBuffer buffer;
    uint32_t size = 0;
    // Files of the system archive go through ReadDefinitionFile, while those of other archives are
    // read as they are by ReadResource.
    const int ok = archive == CResourceManager::kSystem ? m_resources->ReadDefinitionFile(name, buffer, size)
                                                        : m_resources->ReadResource(name, archive, buffer, size);
    // The string is built from the size, so zero bytes inside the file survive. A failed read
    // gives an empty string, which the caller cannot tell from an empty file.
    return ok ? std::string(reinterpret_cast<const char*>(buffer.data()), size) : std::string();
  };
  // CreateSurface reports success as 0, so the createSurface callback turns it round: the screens
  // see 1 for success and 0 for failure.
  return ScreenParts{
      .loadSurface = [this](CDirectDrawSurface& s,
                            const std::string& name) { return m_resources->LoadSurface(name, s); },
      .readDefinition = [read](const std::string& name) { return read(name, CResourceManager::kSystem); },
      .readData = [read](const std::string& name) { return read(name, CResourceManager::kData); },
      .target = [this]() -> CDirectDrawSurface& { return draw().backBuffer(); },
      .mouse =
          [this] {
            return std::pair{mouse().x(), mouse().y()};
          },
      .yesNo = m_yesNo.get(),
      .trace = [this, traceWord](std::string_view line) { trace().Line(traceWord, line); },
      .playSound = [this](std::string_view name) { m_gameMain->PlaySystemSound(name); },
      .crossFade =
          [this, traceWord](const CDirectDrawSurface& old, const CDirectDrawSurface& next, int ms,
                            std::function<void()> done, std::function<void()> replaced) {
            // All screens share this one cross transition. The new owner therefore registers with
            // m_screenFade before the start, passing on whether a fade was still running and what
            // to call if its own fade is replaced.
            CUpdateCross& cross = m_transitions->cross;
            m_screenFade.Take(traceWord, cross.running(), std::move(replaced));
            cross.SetEndCallback([this, done = std::move(done)] {
              // The holder is cleared before done runs, because done may start the next fade;
              // clearing afterwards would wipe out that new claim.
              m_screenFade.Clear();
              if (done) done();
            });
            cross.Start(static_cast<uint32_t>(ms), draw().backBuffer(), old, next);
            return true;
          },
      .cancelFade =
          [this] {
            // Cancelling drops the registered holder first and then stops the transition itself.
            m_screenFade.Clear();
            m_transitions->cross.Cancel();
          },
      .createSurface = [this](CDirectDrawSurface& s, int w,
                              int h) { return draw().manager().CreateSurface(s, w, h, kSystemMemory) == 0 ? 1 : 0; },
      .drawGame = [this](CDirectDrawSurface& into) { m_gameMain->images()->scene().Compose(into); },
      .gameMain = m_gameMain->task(),
      .suspendGameLayers = [this] { m_gameMain->messages()->drawTask().visible = 0; },
      .resumeGame = [this] { ResumeGame(); },
      .setWeatherRunning = [this](bool on) { m_weather->SetRunning(on); },
      .askTitleReturn = [this] { m_gameMain->AskTitleReturnFromScreen(); },
      .completeTitleReturn = [this] { return m_gameMain->CompleteTitleReturn(); }};
}

GalleryParts CGameApp::MakeGalleryParts() {
  return GalleryParts{
      .now = [this] { return clock().NowMs(); },
      .seen =
          [this](const std::string& picture) {
            // Pictures are recorded as seen by their index in the event-picture table, so the name
            // has to be looked up first.
            return m_gameMain->run().state().seen.Seen(m_gameMain->images()->eventPictures().IndexOf(picture));
          },
      .variableSet =
          [this](const std::string& name) {
            // A variable that does not exist counts as not set, the same as one with the value 0.
            const NumericVariable* v = m_gameMain->variables().FindNumber(name);
            return v != nullptr && v->value != 0;
          },
      .playMusic = [this](const std::string& file, bool loop) { m_systemSounds->PlayOnChannel(0, file, loop ? 1 : 0); },
      .stopMusic = [this] { m_systemSounds->channel(0).Stop(); },
      .musicPlaying =
          [this] {
            // Paused music still counts as playing, so the gallery does not take a pause for the
            // end of the piece.
            CSoundProcess& c = m_systemSounds->channel(0);
            return c.IsPlaying() != 0 || c.IsPaused() != 0;
          },
      .stopVoices =
          [this] {
            // Both ends are included: eight channels, 5 to 12, are stopped.
            for (int ch = 5; ch <= 12; ++ch) m_systemSounds->channel(ch).Stop();
          },
      .startScene = [this](const std::string& script) { m_gameMain->StartSceneReplay(script); },
      .openTitle = [this](int kind) { m_title->Open(kind); }};
}

// Undoes what opening a screen did: the message windows become visible, the scene is redrawn and
// the game main's task enters the list again. It is passed as the end callback wherever a screen
// is opened over the game.
void CGameApp::ResumeGame() {
  m_gameMain->messages()->drawTask().visible = 1;
  m_gameMain->images()->scene().Invalidate();  // the screen covered it: drawn whole again
  m_gameMain->task()->StartTask();
}

// Opens a screen on top of the running game. The open function gets the game main as owner and
// ResumeGame as its end callback. The game main's task is ended only after the screen has really
// opened; if the order were turned round, a refused screen would leave the game stopped with
// nothing to resume it. False means that the game goes on unchanged.
bool CGameApp::OpenOverGame(const std::function<int(CGameTask* owner, std::function<void()> onEnd)>& open) {
  if (!m_gameMain->IsRunning()) return false;
  if (!open(m_gameMain->task(), [this] { ResumeGame(); })) return false;
  m_gameMain->task()->End();
  return true;
}

bool CGameApp::OpenConfig() {
  // Only on the game screen: the game main also runs under the title at start-up.
  if (!m_gameMain->task()->gameInProgress()) return false;
  return OpenOverGame(
      [this](CGameTask* owner, std::function<void()> onEnd) { return m_config->Open(owner, std::move(onEnd)); });
}

// Saving is allowed only at a save point, while loading has no such condition. Returns 1 if the
// screen opened; DoAction uses that to decide whether to play the sound.
int CGameApp::OpenSaveLoadOverGame(int mode) {
  if (mode == CSaveLoad::kSave && !m_gameMain->AtSavePoint()) {
    trace().Line("saveload", "refused: the game is not at a click wait or a choice");
    return 0;
  }
  if (!OpenOverGame([this, mode](CGameTask* owner, std::function<void()> onEnd) {
        return m_saveLoad->Open(mode, owner, std::move(onEnd));
      }))
    return 0;
  // Auto and skip are stopped only after success, so a refused request leaves them running.
  m_gameMain->StopAutoAndSkip();
  return 1;
}

// Connects the debug viewers to live data. The observer keeps a reference to the viewers, and the
// registered functions fetch each surface when the viewer asks, so a surface recreated later is
// still shown correctly.
void CGameApp::WireViewers() {
  CDebugViewers& v = *m_viewers;
  // loaded hands over the whole table, while changed reports a single variable, so one assignment
  // does not rebuild the list.
  m_gameMain->variables().SetObserver(
      {.loaded = [&v](const CVariableTable& table) { v.numList().Load(table); },
       .changed = [&v](std::string_view name, std::string_view value) { v.numList().Changed(name, value); }});
  // The surfaces a game starts with, by the names the viewer shows; each is looked at afresh.
  CViewerSurf& surf = v.surf();
  auto layer = [this](int i) {
    CMessageLayer& l = m_gameMain->messages()->windows().Layer(i);
    return SurfaceViews(l.View(), l.Alpha());
  };
  surf.Register("Secondery", [this] { return SurfaceViews::Of(draw().backBuffer()); });
  surf.Register("Dst", [this] { return SurfaceViews::Of(*m_work0); });
  surf.Register("Src", [this] { return SurfaceViews::Of(*m_work1); });
  surf.Register(SJ("メッセージ領域"), [layer] { return layer(0); });
  surf.Register(SJ("メッセージウィンドウ"), [layer] { return layer(1); });
  surf.Register(SJ("選択肢領域"), [layer] { return layer(3); });
  surf.objects = [this] {
    std::vector<CViewerSurf::Object> list;
    CImageScene& scene = m_gameMain->images()->scene();
    // Objects without a surface add an empty entry instead of being left out, so that position i
    // in the list stays scene object i.
    for (int i = 0; i < scene.count(); ++i) {
      const ImageObject& o = scene.object(i);
      list.push_back(o.surface ? CViewerSurf::Object{o.surface->fileName(), SurfaceViews::Of(o.surface->picture())}
                               : CViewerSurf::Object{});
    }
    return list;
  };
  surf.liveCount = [this] { return draw().manager().surfaces().size(); };
  // The sound processes: the script's fifteen channels and the application's system channels.
  if (CSoundCommands* channels = m_gameMain->sound())
    for (int i = 0; i < CSoundCommands::kChannels; ++i) v.sound().Register(channels->channel(i), std::to_string(i));
  // The prefix keeps the names apart: "0" is the script's first channel and "sys0" the
  // application's.
  for (int i = 0; i < CSystemSounds::kChannels; ++i)
    v.sound().Register(m_systemSounds->channel(i), "sys" + std::to_string(i));
}

// Lists the script archive's text files in the order in which the archive gives its entries.
std::vector<std::string> CGameApp::ScriptFileNames() const {
  std::vector<std::string> names;
  for (const CArcReader::Record* r : m_resources->archive(CResourceManager::kScript).Entries()) {
    const std::string& n = r->entry.name;
    // The length test comes first because substr would throw on a name shorter than four bytes; it
    // also leaves out a name that is just ".txt". Upper and lower case count as equal.
    if (n.size() > 4 && sjis::EqualsNoCase(std::string_view(n).substr(n.size() - 4), ".txt")) names.push_back(n);
  }
  return names;
}

// Lists the plain files directly in the install folder. Folders are left out, and so are names
// that cannot be written in Shift-JIS, the encoding used for names elsewhere in the game.
std::vector<std::string> CGameApp::InstallFolderFiles() const {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code argument a folder that cannot be opened gives an empty range, so the
  // result is an empty list instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(m_resources->InstallFile(""), ec)) {
    std::string name;
    if (e.is_regular_file(ec) && sjis::TryFromUtf8(e.path().filename().string(), name)) names.push_back(name);
  }
  // Directory iteration has no fixed order, so the names are sorted to give the same list each
  // time.
  std::sort(names.begin(), names.end());
  return names;
}

// Writes the viewer dumps whose frame has been reached. The loop stops at the first one that is
// not yet due, so the list must be sorted by frame. With dumps at frames 10, 12 and 40, a call at
// frame 12 writes any of the first two still open and leaves the third.
void CGameApp::DumpViewersDue() {
  const auto& dumps = m_settings.viewerDumps;
  while (m_viewerDumpsDone < dumps.size() && dumps[m_viewerDumpsDone].frame <= framesPresented()) {
    std::string error;
    if (!m_viewers->Dump(dumps[m_viewerDumpsDone].path, error)) {
      std::fprintf(stderr, "kagero_ex_app: --dump-viewers %s: %s\n", dumps[m_viewerDumpsDone].path.c_str(),
                   error.c_str());
      // A failed dump marks the run as failed but does not stop it, and it is counted as done, so
      // it is not tried again.
      SetExitStatus(kExitRunFailed);
    }
    ++m_viewerDumpsDone;
  }
}

CGameApp::~CGameApp() {
  // The comparison keeps this destructor from clearing a pointer that a later application object
  // has set.
  if (g_app == this) g_app = nullptr;
}

// Returns 1 if the program may start and 0 if a message has told the player why not.
int CGameApp::CheckSingleInstance() {
  // A second call after a successful one returns at once; otherwise the program would find its own
  // lock and report itself as another game.
  if (m_instanceMutex.held()) return 1;
  const std::string title = SJ(kTitleUtf8);
  // The install menu first: while it runs, its message wins even over a running game.
  if (CNamedMutex::IsHeld(kMenuMutexName)) {
    messageBox().Show(title, SJ("起動メニューが起動されています、起動メニューを終了して再度起動して下さい。"),
                      MB_ICONERROR);
    return 0;
  }
  if (CNamedMutex::IsHeld(kAppMutexName) || !m_instanceMutex.Create(kAppMutexName)) {
    // Create can fail because another process took the lock or because no lock can be made at all.
    // Asking again tells these apart: if nobody holds it now, the second case applies.
    if (!CNamedMutex::IsHeld(kAppMutexName)) {
      // Not another game: the lock folder cannot be used. Go on without the guard.
      std::fprintf(stderr, "kagero_ex_app: the single-instance lock cannot be taken (lock folder '%s'); going on\n",
                   CNamedMutex::LockDirectory().c_str());
      return 1;
    }
    messageBox().Show(title, SJ("既にゲームが起動されています。"), MB_ICONERROR);
    return 0;
  }
  return 1;
}

// Tries three sources in order: a given install folder, then a given data folder, then the stored
// install information. With both folders set, the install folder supplies the install information
// and the data folder still serves as the source of data.
int CGameApp::ReadInstallInfo() {
  m_resources->SetDataFolder(m_settings.dataDir);
  m_viewers->task().fromArchives = m_settings.dataDir.empty();
  if (!m_settings.installDir.empty()) return m_resources->ReadInstallInfoFromFolder(m_settings.installDir);
  // An author's folder without an install folder keeps the game's own files too.
  if (!m_settings.dataDir.empty()) return m_resources->ReadInstallInfoFromFolder(m_settings.dataDir);
  return m_resources->ReadInstallInfo(1);
}

int CGameApp::Run(int width, int height, int surfaceFlags, int gdiOnly, int wideMode) {
  g_app = this;
  trace().Line("start", "kagero_ex_app");
  // The tables depend on the screen size, so they are built here, before the base class starts the
  // run, and not in the constructor.
  m_mathTables->Build(width, height);
  const int status = CQDKApp::Run(width, height, surfaceFlags, gdiOnly, wideMode);
  trace().Line("exit", std::to_string(status));
  return status;
}

// Applies the levels and mutes from the options to both sets of channels, the application's own
// and the script's. It must be called after each change to them, as the config screen does through
// its callback.
void CGameApp::ApplyVolumes() {
  if (trace().enabled()) {
    const COptionBlock& o = m_gameMain->options();
    char line[128];
    std::snprintf(line, sizeof line, "applying volumes: master %d music %d effects %d voice %d, mutes %d %d %d %d",
                  o.Level(15), o.Level(COptionBlock::kMusicLevel), o.Level(COptionBlock::kEffectLevel),
                  o.Level(COptionBlock::kVoiceLevel), o[9], o[10], o[12], o[11]);
    trace().Line("sound", line);
  }
  m_systemSounds->ApplyVolumes();
  // The script's sound commands may be absent, in which case only the system channels are set.
  if (CSoundCommands* sound = m_gameMain->run().sound()) sound->ApplyVolumes();
}

// Brings everything up in dependent order: archives before the files read from them, Prepare
// before the volumes and display mode taken from the options, and the screen surfaces last.
// Missing optional files and a failed text renderer are passed over or logged, and start-up goes
// on.
void CGameApp::InitGame() {
  // A given seed makes the random draws of a run repeatable; otherwise the clock supplies a
  // different one each time.
  m_seed = m_settings.seedGiven ? m_settings.seed : clock().NowMs();
  m_random.Seed(m_seed);
  m_archiveMode = 1;
  m_errorLog->Init(m_settings.errorDialog ? 0 : 1, &m_tracedTitle, m_resources->InstallFile("GameErrorLog.txt"));
  m_resources->OpenArchives();
  // Live reload makes sense only with a data folder, where files can be edited while the game
  // runs.
  if (!m_settings.dataDir.empty()) StartLiveReload();
  m_gameMain->Prepare();
  // The system sounds keep the address of the game's option block, so they must have it before
  // ApplyVolumes runs.
  m_systemSounds->SetOptions(&m_gameMain->options());
  ApplyVolumes();
  if (!m_textRenderer->Init(window().handle())) {
    EngineLog().Write("CTextRenderer::Init failed");
    trace().Line("error", "CTextRenderer::Init failed");
  }

  CResourceBuffer buffer;
  uint32_t size = 0;
  if (m_resources->ReadStartupDefinitionFile("system2.lib", buffer, size)) {
    trace().Line("key-assignment", std::to_string(m_inputActions->Load(buffer.text())) + " slots assigned");
  }
  // Comes after the key assignment is loaded, because it searches that table for the action. It
  // runs even if the file could not be read and then uses whatever the table holds.
  PointControllerAtHideKey();
  if (m_resources->ReadStartupDefinitionFile("system1.lib", buffer, size)) {
    if (m_systemButtons->Load(buffer.text()))
      trace().Line("system-buttons", std::to_string(m_systemButtons->entries().size()) + " entries");
    else
      trace().Line("system-buttons", "system1.lib has no end marker: no system buttons");
  }
  // "省略.csv" and the event-picture table are read with the game main (Prepare); "name.csv" and
  // "face.csv" when a game sets up its windows.

  std::string accessError;
  if (!ReadAccessSettings(AccessSettingsPath(), m_access, accessError)) {
    std::fprintf(stderr, "kagero_ex_app: %s\n", accessError.c_str());
    EngineLog().Write(accessError);
  }
  // The settings are applied directly here and not through SetAccessSettings, which would write
  // the file that has just been read.
  m_voicing->SetOn(m_access.selfVoicing);
  m_gameMain->messages()->windows().SetDisplayAids({.largeText = m_access.largeText, .backdrop = m_access.backdrop});
  if (!(m_access == AccessSettings{}))
    trace().Line("access", std::string("settings: self_voicing=") + (m_access.selfVoicing ? "1" : "0") +
                               " large_text=" + (m_access.largeText ? "1" : "0") +
                               " backdrop=" + (m_access.backdrop ? "1" : "0"));

  m_quitPending = 0;
  draw().SetFrameRate(30);
  window().platform().inputMethod().Stop();
  window().platform().cursor().SetVisible(true);
  ApplyDisplayMode();
  // The task list is swept before the draw task is inserted, so the draw task joins a tidied list.
  tasks().Sweep();
  tasks().Insert(&draw(), CDraw::kPriority);
  m_systemButtons->Attach(&draw().backBuffer());
  draw().backBuffer().MarkDirty(0, 0, screenWidth(), screenHeight());
  // Both work surfaces have the size of the screen; the surface viewer shows them as "Dst" and
  // "Src".
  draw().manager().CreateSurface(*m_work0, screenWidth(), screenHeight(), kSystemMemory);
  draw().manager().CreateSurface(*m_work1, screenWidth(), screenHeight(), kSystemMemory);
  static constexpr const char* kArchiveLabels[] = {"SCRIPT", "PICT", "SOUND", "DAT", "SYSTEM"};
  // Labels and archive names are matched by position, so kArchiveLabels must keep the order of
  // kDefaultArchiveNames.
  for (size_t i = 0; i < std::size(kArchiveLabels); ++i)
    m_viewers->task().archives.push_back(
        {kArchiveLabels[i], m_resources->InstallFile(CResourceManager::kDefaultArchiveNames[i])});
  if (m_settings.showTaskViewer) m_viewers->Show(CDebugViewers::kTask);
}

// The reloader gets the interpreter and the scene as null unless a game is under way, so a file
// that changes on the title screen has no running script or picture to act on.
void CGameApp::StartLiveReload() {
  auto underway = [this] { return m_gameMain->IsRunning() && m_gameMain->GameUnderway(); };
  m_liveReload = std::make_unique<CLiveReload>(CLiveReload::Parts{
      .resources = *m_resources,
      .interpreter = [this, underway]() -> CScriptInterpreter* {
        return underway() ? &m_gameMain->run().interpreter() : nullptr;
      },
      .scene = [this, underway]() -> CImageScene* { return underway() ? &m_gameMain->images()->scene() : nullptr; },
      .trace = [this](std::string_view line) { trace().LineSjis("reload", line); },
      .errorLog = [this](std::string_view line) { m_errorLog->Log(line); },
      .table = [this](const std::string& name) { return ReloadTable(name); }});
  std::string error;
  if (!m_liveReload->Start(error)) {
    EngineLog().Printf("live reload is off: %s", error.c_str());
    // An empty pointer means that live reload is off; MainLoop and OnMessage test it before each
    // use.
    m_liveReload.reset();
  }
}

// Gives the script's system commands their way to the screens and the frame rate. The hooks are
// set once and look up their targets at each call.
void CGameApp::ConnectSystemCommands() {
  CGameSystemCommands& system = m_gameMain->run().system();
  system.SetFrameRateHook([this](int fps) { draw().SetFrameRate(static_cast<uint32_t>(fps)); });
  system.SetIconsHook([this](int visible) { m_systemButtons->SetGroupVisible(0, visible); });
  system.SetCaptionHook([this](const std::string& caption) { m_systemButtons->SetCaption(caption); });
  // A script run that answers its own click waits has nobody to choose a card: it takes the
  // first obtained one without the screen.
  if (!m_settings.answerClickWaits) {
    // With automatic answers neither the tarot nor the save screen is connected, because no one
    // would be there to close it.
    system.SetTarotScreen([this](const TarotEntries& entries, std::function<void(int)> chosen) {
      return m_tarot->Open(entries, std::move(chosen)) != 0;
    });
    // The save screen of SaveRun; not over a movie that holds the script.
    system.SetSaveScreen([this] {
      const CMovieDxShow& movie = m_gameMain->run().movie();
      // A looping movie does not hold the script, so the save screen may open over it; one that
      // plays once refuses the screen while it is active.
      if (movie.active() && !movie.loop) return false;
      return m_saveLoad->Open(CSaveLoad::kSave, m_gameMain->task(), [this] { ResumeGame(); }) != 0;
    });
  }
  // While the tarot or the save screen shows, the game main is out of the task list and its
  // windows are not drawn.
  system.SetGameMainHooks(
      [this] {
        // These two hooks form a pair: the first takes the game main out and hides its windows,
        // and the second brings both back through ResumeGame.
        m_gameMain->task()->End();
        m_gameMain->messages()->drawTask().visible = 0;
      },
      [this] { ResumeGame(); });
}

void CGameApp::StartScriptRun() {
  trace().LineSjis("script-run", "start " + m_settings.script);
  // The automatic answers are set before the game starts, so they already apply to the first click
  // wait.
  m_gameMain->task()->SetAnswerClickWaits(m_settings.answerClickWaits, m_settings.chooseSlot);
  m_gameMain->StartNewGame(m_settings.script);
}

// Tells the main loop when a script run may end. The game must have ended, and in addition the
// last requested frame must have been presented: if the game ends at frame 150 and lastShotFrame
// is 200, the loop runs on to 200. Outside script mode the answer is always false.
bool CGameApp::ScriptRunOver() {
  if (m_settings.script.empty()) return false;
  if (!m_scriptGameEnded && m_gameMain->GameUnderway()) return false;
  if (!m_scriptRunOverTraced) {
    trace().Line("script-run", "game ended");
    // The flag keeps the trace to one line, as this function is asked again in each remaining pass
    // of the loop.
    m_scriptRunOverTraced = true;
  }
  return framesPresented() >= m_settings.lastShotFrame;
}

// Takes the first slot that hides the windows and can be expressed as a mouse button or a key. If
// there is none, the controller's setting is left as it was.
void CGameApp::PointControllerAtHideKey() {
  // The controller's X stands for whatever the key assignment gives "ウィンドウ消去".
  for (int slot = 0; slot < kInputSlotCount; ++slot) {
    if (m_inputActions->ActionFor(slot) != kActionHideWindow) continue;
    ControllerAction action;
    if (slot == kInputLeftButton || slot == kInputRightButton) {
      action = {ControllerAction::MouseButton, static_cast<WPARAM>(slot == kInputLeftButton ? 0 : 1)};
    } else if (const WPARAM key = KeyForInputCode(slot)) {
      action = {ControllerAction::Key, key};
    } else {
      // A slot without a matching key cannot be sent by the controller, so the search goes on to
      // the next slot with the same action.
      continue;
    }
    window().platform().events().SetControllerAction(ControllerButton::X, action);
    return;
  }
}

// Loads the movie libraries on another thread so that the first movie need not wait for them.
void CGameApp::LoadMovieLibrariesAhead() {
  try {
    // The future has to be kept in a member: the destructor of one returned by std::async waits
    // for its task, so dropping it here would block the frame.
    m_movieLibraries = std::async(std::launch::async, [] { CMovieDecoder::LoadLibraries(); });
  } catch (const std::system_error&) {
    // No thread could be started. The empty deferred task makes the future valid, so MainLoop does
    // not try again on each frame.
    m_movieLibraries = std::async(std::launch::deferred, [] {});  // the first movie loads them
  }
}

// Prepares the game, opens the first screen and then runs one frame per pass until the window
// closes, the player confirms quitting or the run is due to end. It returns 0 even on failure,
// since problems are reported through SetExitStatus.
int CGameApp::MainLoop() {
  InitGame();
  // The colour formats listed here are supported. With any other the program shows a message and
  // shuts down before a game or screen has been started.
  switch (draw().backBuffer().formatCode()) {
    case kFormat8888:
    case kFormat888:
    case kFormat565:
    case kFormat555:
      break;
    default:
      messageBox().Show("ERROR", SJ("DirectDrawに対応していません。"), MB_OK);
      if (draw().IsFullScreen()) draw().SetFullScreen(0);
      SetExitStatus(kExitStartFailed);
      Shutdown();
      return 0;
  }
  // The game main starts before the title opens, so it also runs beneath the first title; checks
  // for a real game therefore use gameInProgress or GameUnderway and not just IsRunning.
  m_gameMain->Start();
  if (m_settings.script.empty())
    m_title->Open(CTitle::kStartUp);
  else
    StartScriptRun();

  for (;;) {
    if (!PumpMessage()) break;
    m_systemButtons->SetAutoIndicator(m_gameMain->options()[COptionBlock::kAuto]);
    m_systemButtons->SetSkipIndicator(m_gameMain->options()[COptionBlock::kSkip]);
    if (m_liveReload) m_liveReload->Poll();  // between frames
    RunFrame();
    // Started after the first frame so that loading does not delay the first picture; the future
    // stays valid afterwards, so this happens once.
    if (!m_movieLibraries.valid()) LoadMovieLibrariesAhead();
    // Voicing follows the frame, so it describes what has just been drawn.
    VoiceWhatIsShown();
    DumpViewersDue();
    clock().SleepMs(1);
    // The quit dialog runs as part of the frames. Once it has closed with a question pending, the
    // answer is read and then cleared, so that it cannot count for a later question.
    if (m_quitPending == 1 && !m_yesNo->IsRunning()) {
      SetQuitPending(0);
      const int answer = m_yesNo->Answer();
      m_yesNo->ClearAnswer();
      if (answer == CYesNoManager::kYes) {
        trace().Line("quit", "confirmed");
        break;
      }
      trace().Line("quit", "declined");
    }
    if (RunShouldEnd() || ScriptRunOver()) break;
  }
  // Every way out of the loop ends the same way: the player's files, then the shutdown.
  m_gameMain->SaveOptions();
  m_gameMain->Finish();
  Shutdown();
  return 0;
}

// Full screen is left first, while the window still exists. The surfaces and the game's resources
// are released before the window is destroyed, and the quit message is posted last.
void CGameApp::Shutdown() {
  if (draw().IsFullScreen()) draw().SetFullScreen(0);
  m_instanceMutex.Close();
  m_work0->Release();
  m_work1->Release();
  m_gameMain->ReleaseResources();
  window().DestroyWindow();
  window().platform().events().PostQuit(0);
}

// Only asks the question and returns at once; the main loop ends the program after a yes. Returns
// 0 if a dialog is already open, which keeps a second question from replacing the first.
int CGameApp::RequestQuit() {
  if (m_yesNo->IsRunning()) return 0;
  trace().Line("quit", "requested");
  if (m_gameMain->IsRunning()) m_gameMain->StopAutoAndSkip();
  SetQuitPending(1);
  return 1;
}

// The value 1 also opens the dialog. If it cannot open, the mark is taken back, because the main
// loop would otherwise see a pending question with no dialog running and read an answer that
// nobody gave.
void CGameApp::SetQuitPending(int value) {
  m_quitPending = value;
  if (value == 1 && !m_yesNo->Ask(CYesNoManager::kQuitConfirmation)) m_quitPending = 0;
}

// Changes the screen but not the stored option, so a forced return to the window does not
// overwrite the player's choice. ToggleFullScreen stores the option itself.
void CGameApp::SetFullScreen(int on) {
  // The input method stays off in full screen (its window would cover the game).
  if (on) window().platform().inputMethod().Stop();
  draw().SetFullScreen(on);
}

void CGameApp::ToggleFullScreen() {
  SetFullScreen(draw().IsFullScreen() ? 0 : 1);
  // The player's choice is the stored display mode (what the switch gave, should it fail).
  m_gameMain->options()[COptionBlock::kWindowed] = draw().IsFullScreen() ? 0 : 1;
}

void CGameApp::ApplyDisplayMode() {
  const bool full = m_gameMain->options()[COptionBlock::kWindowed] == 0;
  // The switch is made only if the stored mode and the actual one differ, so applying the options
  // again does not disturb the screen. A kWindowed value of 0 means full screen.
  if (full != (draw().IsFullScreen() != 0)) SetFullScreen(full ? 1 : 0);
}

int CGameApp::CopyToClipboard(std::string_view textSjis) {
  // Shift-JIS characters can take two bytes, so the cut goes through CutLength; a plain cut at
  // 1024 could leave half a character at the end.
  if (textSjis.size() > kClipboardLimit) textSjis = textSjis.substr(0, sjis::CutLength(textSjis, kClipboardLimit));
  // Returns 0 for success and -2 if the clipboard did not take the text.
  return window().platform().clipboard().SetText(textSjis) ? 0 : -2;
}

void CGameApp::RouteButton(int inputCode, int pressed, UINT ownRelease) {
  // Clicks and keys typed ahead while the game was busy are dropped. At a press, the release
  // of this same click is kept: actions act on the release, and dropping it would lose the
  // click and leave the mouse captured.
  window().platform().events().RemoveMessages({WM_KEYDOWN, WM_LBUTTONUP, WM_RBUTTONUP}, pressed ? ownRelease : 0);
  // A screen reads its clicks itself: the right click that closes it must not also quit or hide
  // the windows by the key assignment.
  if (ScreenShowing()) return;
  DoInput(inputCode, pressed);
}

// True while the title or one of the other five screens is up. The yes/no dialog is not included;
// callers that care ask m_yesNo themselves.
bool CGameApp::ScreenShowing() const {
  return m_title->IsShowing() || m_gallery->IsRunning() || m_saveLoad->IsRunning() || m_config->IsRunning() ||
         m_history->IsRunning() || m_tarot->IsRunning();
}

namespace {
// Buttons and keys in the trace: "input left-down 120 560", "input key-up 0x0D".
void TraceInput(CTraceLog& trace, UINT message, WPARAM wParam, LPARAM lParam) {
  const char* what = nullptr;
  switch (message) {
    case WM_LBUTTONDOWN:
      what = "left-down";
      break;
    case WM_LBUTTONUP:
      what = "left-up";
      break;
    case WM_RBUTTONDOWN:
      what = "right-down";
      break;
    case WM_RBUTTONUP:
      what = "right-up";
      break;
    case WM_MBUTTONDOWN:
      what = "middle-down";
      break;
    case WM_MBUTTONUP:
      what = "middle-up";
      break;
    case WM_KEYDOWN:
      what = "key-down";
      break;
    case WM_KEYUP:
      what = "key-up";
      break;
    case WM_MOUSEWHEEL:
      what = "wheel";
      break;
    default:
      // Messages that are neither buttons, keys nor the wheel leave no trace line, which keeps
      // mouse moves and timers out of it.
      return;
  }
  char text[64];
  if (message == WM_KEYDOWN || message == WM_KEYUP) {
    std::snprintf(text, sizeof text, "%s 0x%02X", what, static_cast<unsigned>(wParam));
  } else if (message == WM_MOUSEWHEEL) {
    std::snprintf(text, sizeof text, "%s %d", what, WheelDelta(wParam));
  } else {
    std::snprintf(text, sizeof text, "%s %d %d", what, PointParamX(lParam), PointParamY(lParam));
  }
  trace.Line("input", text);
}
}  // namespace

// Sends each window message to its handler. The order matters: the trace sees everything first,
// then the viewers and live reload may take a message for themselves before the game does.
LRESULT CGameApp::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (trace().enabled()) TraceInput(trace(), message, wParam, lParam);
  // A click on a viewer's panel, or its keys: non-zero ends the dispatch, so no game task sees it.
  if (m_viewers->OnMessage(message, wParam, lParam)) return 1;
  if (m_liveReload && m_liveReload->OnKey(message, wParam)) return 1;  // Shift+R
  switch (message) {
    case WM_ACTIVATEAPP:
      // A wParam of 0 means that another program has become active. Full screen is left without
      // changing the stored mode, and the game is told.
      if (wParam == 0) {
        if (draw().IsFullScreen()) SetFullScreen(0);
        m_gameMain->SetDeactivated();
      }
      return 0;
    case WM_SETCURSOR:
      window().platform().cursor().SetVisible(true);
      return 0;
    case WM_GETMINMAXINFO:
      return 0;
    case WM_ERASEBKGND:
      // A non-zero result says that the background is dealt with, so it is not erased and the
      // picture does not flicker.
      return 1;
    case WM_SYSCOMMAND:
      // The low four bits of wParam are used by the system, so they are masked off before the
      // command is compared.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          // Closing the window asks the same question as the quit action; returning 1 keeps the
          // window open in the meantime.
          RequestQuit();
          return 1;
        case SC_SCREENSAVE:
          return 1;
        default:
          return 0;
      }
    case WM_LBUTTONDOWN:
      RouteButton(kInputLeftButton, 1, WM_LBUTTONUP);
      return 0;
    case WM_LBUTTONUP:
      RouteButton(kInputLeftButton, 0, 0);
      return 0;
    case WM_RBUTTONDOWN:
      RouteButton(kInputRightButton, 1, WM_RBUTTONUP);
      return 0;
    case WM_RBUTTONUP:
      // On the game screen the right button's release is the game's own: the player's right-click
      // setting (option entry 3) hides the windows or opens the config screen.
      if (m_gameMain->IsRunning() && m_gameMain->task()->gameInProgress() && !m_yesNo->IsRunning()) {
        // Auto and skip stop first, so the text does not run on while its windows are hidden or
        // the config screen is open.
        m_gameMain->StopAutoAndSkip();
        if (m_gameMain->options()[COptionBlock::kRightClick] == 1)
          OpenConfig();
        else
          m_gameMain->HideMessageWindow();
        return 1;
      }
      RouteButton(kInputRightButton, 0, 0);
      return 0;
    case WM_MBUTTONDOWN:
      // The middle button stands for the Delete key and does whatever the key assignment gives
      // that slot.
      DoInput(kInputDelete, 1);
      return 0;
    case WM_MBUTTONUP:
      DoInput(kInputDelete, 0);
      return 0;
    case WM_MOUSEWHEEL:
      if (!m_gameMain->WheelEnabled()) return 0;
      if (WheelDelta(wParam) > 0) {
        // The wheel has no press and release, so it is sent as a release, the edge on which
        // DoAction acts. Turning forward uses a slot of its own, and turning back acts as Enter
        // unless input is blocked.
        DoInput(kInputWheelForward, 0);
      } else if (!m_gameMain->InputBlocked()) {
        DoInput(kInputEnter, 0);
      }
      return m_gameMain->IsRunning() ? 1 : 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // V is no slot of the key assignment: self-voicing, on its release, never under a dialog.
      if (wParam == 'V') {
        if (message == WM_KEYUP && !m_yesNo->IsRunning()) ToggleSelfVoicing();
        return 0;
      }
      const int code = InputCodeForKey(wParam);
      // Keys without a slot give a negative code and are ignored. Both edges are passed on,
      // because holding a key to skip needs the press as well.
      if (code >= 0) DoInput(code, message == WM_KEYDOWN ? 1 : 0);
      return 0;
    }
    default:
      return 0;
  }
}

// Works on a copy and passes it to SetAccessSettings, so the change takes effect and is written to
// the file like one made on the config screen.
void CGameApp::ToggleSelfVoicing() {
  AccessSettings access = m_access;
  access.selfVoicing = !access.selfVoicing;
  SetAccessSettings(access);
}

void CGameApp::SetAccessSettings(const AccessSettings& access) {
  // Compared before m_access is overwritten; afterwards the old values would be gone and no change
  // could be seen.
  const bool aidsChanged = access.largeText != m_access.largeText || access.backdrop != m_access.backdrop;
  m_access = access;
  m_voicing->SetOn(m_access.selfVoicing);
  if (aidsChanged)
    m_gameMain->messages()->windows().SetDisplayAids({.largeText = m_access.largeText, .backdrop = m_access.backdrop});
  std::string error;
  // If writing fails, the error is logged and the new settings stay in force for this run.
  if (!WriteAccessSettings(AccessSettingsPath(), m_access, error)) {
    std::fprintf(stderr, "kagero_ex_app: %s\n", error.c_str());
    EngineLog().Write(error);
  }
}

// Collects what is on the screen into one view and passes it to the voicing once per frame. It
// does no work while voicing is off. Page and choices are filled in only during a game; the dialog
// and the item under the pointer are filled in everywhere.
void CGameApp::VoiceWhatIsShown() {
  if (!m_voicing->on()) return;
  VoicingView v;
  if (m_gameMain->IsRunning() && m_gameMain->GameUnderway()) {
    CMessageWindows& windows = m_gameMain->messages()->windows();
    v.pageWindow = windows.current();
    // A pointer to the live window and not a copy; pageVersion lets a change of its text be
    // noticed without comparing the text.
    v.page = &windows.Current();
    v.pageVersion = windows.layerVersion(v.pageWindow);
    const ChoiceList& choices = m_gameMain->run().choices().list();
    v.choicesShown = m_gameMain->run().interpreter().choicesActive != 0;
    // A negative index means that no choice is highlighted, and then it must not be used to
    // address the slots.
    if (v.choicesShown && choices.highlighted >= 0) {
      v.choiceSlot = choices.highlighted;
      v.choice = choices.slots[static_cast<size_t>(choices.highlighted)].text;
    }
  }
  v.dialogOpen = m_yesNo->IsRunning();
  v.dialogKind = m_yesNo->kind();
  v.dialogAnswer = m_yesNo->Answer();
  // A system screen's item, said like a system button's name.
  const std::string item = SpokenScreenItem();
  if (!item.empty())
    v.buttonName = item;
  else if (const int button = m_systemButtons->ButtonUnderCursor(); button >= 0)
    v.buttonName = m_systemButtons->entries()[static_cast<size_t>(button)].name;
  m_voicing->Observe(v);
}

std::string CGameApp::SpokenScreenItem() const {
  // The first screen with something to say wins. The title comes last because the config and load
  // screens can be opened from it, and their items should then be the ones spoken.
  for (std::string item : {m_config->SpokenItem(), m_saveLoad->SpokenItem(), m_history->SpokenItem(),
                           m_gallery->SpokenItem(), m_title->SpokenItem()})
    if (!item.empty()) return item;
  return {};
}

void CGameApp::OpenBacklog() {
  // The backlog does not open while the scene is being animated.
  if (m_gameMain->images()->scene().sceneAnimating) return;
  OpenOverGame(
      [this](CGameTask* owner, std::function<void()> onEnd) { return m_history->Open(owner, std::move(onEnd)); });
}

void CGameApp::DoInput(int inputCode, int pressed) { DoAction(m_inputActions->ActionFor(inputCode), pressed); }

// Carries out an action by its number. Actions happen on the release, except for the held skip,
// which needs both edges. The result is 0 if a dialog is open, for a press and for the held skip,
// and 1 otherwise.
int CGameApp::DoAction(int action, int pressed) {
  if (m_yesNo->IsRunning()) return 0;
  if (action == kActionSkipHeld) {
    // The release must get through as well, or skipping would go on after the key is let go.
    m_gameMain->SetSkipHeld(pressed ? 1 : 0);
    if (pressed) return 0;
  }
  if (pressed) return 0;

  const bool inGame = m_gameMain->IsRunning();
  if (action != kActionNone && trace().enabled()) {
    trace().Line("action", std::to_string(action) + " " + CInputActionTable::ActionNameUtf8(action) +
                               (inGame ? "" : " (no game running)"));
  }
  // The title and the extras gallery (no game under them, though the game main runs under the
  // first title) take their own clicks and keys; of the game's actions only those of the whole
  // program reach them.
  if (m_title->IsShowing() || m_gallery->IsRunning()) {
    // A list of what is allowed: an action added later stays blocked on the title and in the
    // gallery until it is named here.
    switch (action) {
      case kActionQuit:
      case kActionSurfaceViewer:
      case kActionSoundViewer:
      case kActionScriptViewer:
      case kActionTaskViewer:
      case kActionToggleFullScreen:
      case kActionMinimise:
        break;
      default:
        return 1;
    }
  }
  const std::string change = SJ("change.ogg"), cancel = SJ("cancel.ogg");
  switch (action) {
    case kActionDecide:
    case kActionDecide2:
      if (m_systemButtons->ButtonUnderCursor() >= 0) return 1;  // the button's own click
      if (ScreenShowing()) return 1;  // Enter on a screen would show the windows hidden under it
      m_gameMain->Decide();
      return 1;
    case kActionCancel:
      m_gameMain->Cancel();
      return 1;
    case kActionHideWindow:
      if (inGame) m_gameMain->HideMessageWindow(), m_gameMain->PlaySystemSound(cancel);
      return 1;
    case kActionAuto:
      if (inGame) m_gameMain->ToggleAuto(), m_gameMain->PlaySystemSound(change);
      return 1;
    case kActionSkip:
      if (inGame) m_gameMain->ToggleSkip(), m_gameMain->PlaySystemSound(change);
      return 1;
    case kActionSkipHeld:
      return 0;
    case kActionSave:
    case kActionLoad:
      // The sound is played only if the screen opened, so a refused save stays silent.
      if (inGame && OpenSaveLoadOverGame(action == kActionSave ? CSaveLoad::kSave : CSaveLoad::kLoad))
        m_gameMain->PlaySystemSound(change);
      return 1;
    case kActionQuickSave:
      if (inGame) m_gameMain->QuickSave();
      return 1;
    case kActionQuickLoad:
      if (inGame) m_gameMain->QuickLoad(), m_gameMain->PlaySystemSound(change);
      return 1;
    case kActionMenu:
    case kActionCloseMenu:
      return 1;
    case kActionConfig:
      if (inGame && OpenConfig()) m_gameMain->PlaySystemSound(change);
      return 1;
    case kActionBacklog:
    case kActionBacklogUp:
      if (inGame) OpenBacklog(), m_gameMain->PlaySystemSound(change);
      return 1;
    case kActionBacklogDown:
      // On the game screen only: over a screen the key is the screen's own (the save/load
      // screen's next page plays its own sound).
      if (inGame) m_gameMain->PlaySystemSound(change);
      return 1;
    case kActionReturnToTitle:
      // Over the game's own screens the question is asked too; the screen's update completes it.
      if (inGame)
        m_gameMain->ReturnToTitle();
      else if (m_config->IsRunning() || m_saveLoad->IsRunning() || m_history->IsRunning())
        m_gameMain->AskTitleReturnFromScreen();
      return 1;
    case kActionQuit:
      RequestQuit();
      return 1;
    case kActionPanic:
      return 1;
    case kActionSurfaceViewer:
    case kActionSoundViewer:
    case kActionScriptViewer:
    case kActionTaskViewer:
      // The action number itself tells the viewers which one to switch.
      m_viewers->Toggle(action);
      return 1;
    case kActionPreviousChoice:
      m_gameMain->BackToPreviousChoice();
      return 1;
    case kActionToggleFullScreen:
      ToggleFullScreen();
      return 1;
    case kActionMinimise:
      if (draw().IsFullScreen()) SetFullScreen(0);
      // The stored mode becomes windowed too, so the game comes back in a window. Auto and skip
      // are stopped so that the story does not run on unseen.
      m_gameMain->options()[COptionBlock::kWindowed] = 1;
      m_gameMain->SetDeactivated();
      m_gameMain->StopAutoAndSkip();
      window().platform().Minimise();
      return 1;
    case kActionReplayVoice:
      m_gameMain->ReplayVoice();
      return 1;
    default:
      return 1;
  }
}
