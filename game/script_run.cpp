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
#include "game/game_system_commands.h"
#include "game/random_source.h"
#include "game/script/images/game_images.h"
#include "game/script/message/message_display.h"
#include "game/script/script_sources.h"
#include "game/script/sound/sound_commands.h"
#include "game/script/state/option_file.h"
#include "platform/clock.h"
#include "platform/message_box.h"

CScriptRun::CScriptRun(CScriptRunParts parts) : m_parts(std::move(parts)) {
  auto log = [this](std::string_view line) { Log(line); };
  CScriptCallbacks callbacks;
  callbacks.errorLog = log;
  callbacks.trace = m_parts.trace;
  callbacks.random = m_parts.random.Draw();
  CScriptServices services = ScriptServices(m_state, m_parts.clock, m_parts.resources, std::move(callbacks));

  // The file paths are filled in by Load, when the install folder is known.
  CGameMainFiles files;
  files.reloadVariables = [this, log] { script_sources::LoadVariables(m_parts.resources, m_state.variables, log); };
  files.openOriginScreen = [this](int origin) {
    if (m_parts.openOriginScreen) m_parts.openOriginScreen(origin);
  };

  m_system = std::make_unique<CGameSystemCommands>([this] { m_gameMain->EndGame(); });
  m_images = std::make_unique<CGameImages>(
      m_parts.host, m_parts.resources, m_parts.surfaces, [this](int row) { m_state.seen.Mark(row); }, log,
      m_parts.random.Draw());

  CDrawMessage::Hooks hooks;
  CDirectDrawSurface& back = m_parts.backBuffer;
  hooks.target = [&back] { return back.View(); };
  hooks.frameState = [this] {
    MessageFrameState state;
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
  hooks.revealEnded = [this] {
    m_state.options[COptionBlock::kAutoTimerStart] = static_cast<int>(m_parts.clock.NowMs());
  };
  m_messages =
      std::make_unique<CMessageDisplay>(m_parts.renderer, m_parts.resources, &m_parts.tables, std::move(hooks));
  m_messages->family().trace = m_parts.trace;
  m_messages->windows().trace = m_parts.trace;
  files.setUpWindows = [this] {
    m_messages->StartGame(m_parts.backBuffer.formatCode());
    CTaskList* list = m_parts.host.TaskList();
    if (list && !m_messages->drawTask().list()) m_messages->drawTask().Start(*list);
  };
  files.hideWindows = [this] { m_messages->EndGame(); };
  files.setUpSounds = [this] {
    if (m_sound) m_sound->ResetAll();  // every channel empty, music looping, the options' volumes
  };
  files.freeSounds = [this] {
    m_movie->Stop();
    if (m_sound) {
      m_sound->StopMovie();
      m_sound->ResetAll();
    }
  };

  CCommandFamilies families;
  families.image = &m_images->family();
  families.window = &m_messages->family();
  families.message = &m_messages->family();
  families.system = m_system.get();
  CMovieParts movieParts{
      .host = m_parts.host, .clock = m_parts.clock, .resources = m_parts.resources, .backBuffer = back};
  movieParts.messageBox = [this, log](std::string_view caption, std::string_view text) {
    if (m_parts.messageBox) {
      m_parts.messageBox->Show(caption, text, MB_ICONERROR);
    } else {
      log(std::string(caption) + ": " + std::string(text));
    }
  };
  if (CTraceLog* trace = m_parts.sound ? m_parts.sound->trace() : nullptr) {
    movieParts.trace = [trace](std::string_view line) { trace->LineSjis("movie", line); };
  }
  // The scene and the windows are drawn whole again over the movie's last frame.
  movieParts.screenReleased = [this] { m_images->scene().Invalidate(); };
  movieParts.gameScreenRunning = [this] { return m_gameMain && m_gameMain->gameInProgress(); };
  movieParts.sound = m_parts.sound;
  m_movie = std::make_unique<CMovieDxShow>(std::move(movieParts));

  if (m_parts.sound) {
    auto reader = [this](std::string_view name, CResourceBuffer& data, uint32_t& size) {
      return m_parts.resources.ReadResource(name, 2, data, size);
    };
    m_sound = std::make_unique<CSoundCommands>(m_parts.host, *m_parts.sound, m_parts.clock, reader, m_state.options);
    m_sound->SetMoviePlayer(m_movie.get());
    families.sound = m_sound.get();
  }
  m_gameMain = std::make_unique<CGameMain>(m_parts.host, std::move(services), families, std::move(files));
  // The backlog's voice half: each voice is recorded for the text on screen, and a page that
  // enters the backlog starts the next text's record.
  if (m_sound) {
    m_sound->SetVoiceRecorder(
        [this](int channel, std::string_view name) { m_gameMain->backlogVoices().Record(channel, name); });
  }
  m_messages->windows().onBacklog = [this](const MessageWindow&) { m_gameMain->backlogVoices().NextPage(); };
  // The game screen: every frame the scene's animations step and the scene is drawn when it
  // changed. While no game runs other screens own the back buffer.
  m_gameMain->SetPhaseHandler(CTask::kDrawPhase, [this] {
    if (m_gameMain->gameInProgress())
      m_images->scene().Frame(m_parts.backBuffer);
    else
      m_images->scene().Invalidate();
  });
}

CScriptRun::~CScriptRun() = default;

void CScriptRun::ReplayVoices() {
  if (!m_sound) return;
  std::array<std::string, 10> names;
  const CBacklogVoices& voices = m_gameMain->backlogVoices();
  for (int i = 0; i < CBacklogVoices::kVoices; ++i)
    names[static_cast<size_t>(i)] = voices.Name(voices.writePosition(), CBacklogVoices::kFirstChannel + i);
  if (m_parts.trace) m_parts.trace("voice replay");
  m_sound->ReplayVoices(names);
}

std::string CScriptRun::optionFile() const { return m_parts.resources.InstallFile("sys\\option.dat"); }
std::string CScriptRun::kidokuFile() const { return m_parts.resources.InstallFile("sys\\kidoku.dat"); }

void CScriptRun::Load() {
  CGameMainFiles& files = m_gameMain->files();
  files.optionFile = optionFile();
  files.kidokuFile = kidokuFile();
  files.lastChoiceSave = m_parts.resources.InstallFile("save\\save_sel.sav");
  m_images->LoadTables();
  m_state.Load(m_parts.resources, [this](std::string_view line) { Log(line); });
  std::string error;
  if (!m_state.record.Read(kidokuFile(), &error) && !error.empty()) Log(error);
  error.clear();
  if (!option_file::Read(optionFile(), m_state.variables, m_state.options, m_state.seen, &error) && !error.empty())
    Log(error);
}

void CScriptRun::SaveState() {
  std::string error;
  if (!m_state.record.Write(kidokuFile(), &error)) Log(error);
  error.clear();
  if (!option_file::Write(optionFile(), m_state.variables, m_state.options, m_state.seen, &error)) Log(error);
}

void CScriptRun::Log(std::string_view line) const {
  if (m_parts.errorLog) m_parts.errorLog(line);
}
