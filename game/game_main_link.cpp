#include "game/game_main_link.h"

#include <cstdlib>
#include <utility>

#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/task_list.h"
#include "game/script/images/game_images.h"
#include "game/script/message/message_display.h"
#include "game/script/state/option_file.h"
#include "game/script/script_sources.h"
#include "game/script/sound/sound_commands.h"
#include "platform/sjis.h"

CGameMainLink::CGameMainLink(ITaskHost& host, CTraceLog& trace, IClock& clock, CResourceManager& resources,
                             CGameErrorLog& errorLog, CDirectDrawManager& surfaces, CDirectDrawSurface& backBuffer)
    : m_host(host),
      m_clock(clock),
      m_trace(trace),
      m_resources(resources),
      m_errorLog(errorLog),
      m_surfaces(surfaces),
      m_backBuffer(backBuffer) {}

CGameMainLink::~CGameMainLink() = default;

std::string CGameMainLink::optionFile() const { return m_resources.InstallFile("sys\\option.dat"); }
std::string CGameMainLink::kidokuFile() const { return m_resources.InstallFile("sys\\kidoku.dat"); }

void CGameMainLink::MakeGameMain() {
  CScriptCallbacks callbacks;
  callbacks.errorLog = [this](std::string_view line) { Log(line); };
  callbacks.trace = [this](std::string_view line) { m_trace.LineSjis("script", line); };  // script text is Shift-JIS
  callbacks.random = [] { return std::rand(); };
  CScriptServices s = ScriptServices(m_script, m_clock, m_resources, std::move(callbacks));
  CGameMainFiles files;
  files.optionFile = optionFile();
  files.kidokuFile = kidokuFile();
  files.lastChoiceSave = m_resources.InstallFile("save\\save_sel.sav");
  files.reloadVariables = [this] {
    script_sources::LoadVariables(m_resources, m_script.variables, [this](std::string_view line) { Log(line); });
  };
  files.openOriginScreen = [this](int origin) {
    if (m_openOrigin) m_openOrigin(origin);
  };
  m_system = std::make_unique<CGameSystemCommands>([this] { m_gameMain->EndGame(); });
  m_images = std::make_unique<CGameImages>(
      m_host, m_resources, m_surfaces, [this](int row) { m_script.seen.Mark(row); },
      [this](std::string_view line) { Log(line); }, [] { return std::rand(); });
  CCommandFamilies families;
  families.image = &m_images->family();
  families.system = m_system.get();
  if (m_soundManager) {
    auto reader = [this](std::string_view name, CResourceBuffer& data, uint32_t& size) {
      return m_resources.ReadResource(name, 2, data, size);
    };
    m_sound = std::make_unique<CSoundCommands>(m_host, *m_soundManager, m_clock, reader, m_script.options);
    families.sound = m_sound.get();
  }
  if (m_renderer) MakeMessageDisplay(files, families);
  m_gameMain = std::make_unique<CGameMain>(m_host, std::move(s), families, std::move(files));
  // The game screen: every frame the scene's animations step and the scene is drawn.
  m_gameMain->SetPhaseHandler(CTask::kDrawPhase, [this] {
    if (m_gameMain->gameInProgress()) m_images->scene().Frame(m_backBuffer);
  });
}

void CGameMainLink::MakeMessageDisplay(CGameMainFiles& files, CCommandFamilies& families) {
  CDrawMessage::Hooks hooks;
  hooks.target = [this] { return m_backBuffer.View(); };
  hooks.frameState = [this] {
    MessageFrameState state;
    if (!m_gameMain) return state;
    CScriptInterpreter& in = m_gameMain->interpreter();
    state.waitingForClick = in.waitingForClick();
    state.skipMode = m_script.options[COptionBlock::kSkip];
    state.windowsHidden = in.windowsHidden;
    state.textSpeed = m_script.options.Level(COptionBlock::kTextSpeed);
    return state;
  };
  hooks.touched = [this](const Rect& r) { m_backBuffer.MarkDirty(r.left, r.top, r.right, r.bottom); };
  hooks.revealEnded = [this] { m_script.options[COptionBlock::kAutoTimerStart] = static_cast<int>(m_clock.NowMs()); };
  m_messages = std::make_unique<CMessageDisplay>(*m_renderer, m_resources, m_tables, std::move(hooks));
  files.setUpWindows = [this] {
    m_messages->StartGame(m_backBuffer.formatCode());
    if (CTaskList* list = m_host.TaskList(); list && !m_messages->drawTask().list()) m_messages->drawTask().Start(*list);
  };
  files.hideWindows = [this] { m_messages->EndGame(); };
  families.window = &m_messages->family();
  families.message = &m_messages->family();
}

void CGameMainLink::Prepare() {
  // The task is made once the install folder is known: its files live there.
  if (!m_gameMain) MakeGameMain();
  m_prepared = true;
  m_images->LoadTables();
  auto log = [this](std::string_view line) { Log(line); };
  m_script.Load(m_resources, log);
  std::string error;
  if (!m_script.record.Read(kidokuFile(), &error) && !error.empty()) Log(error);
  error.clear();
  if (!option_file::Read(optionFile(), m_script.variables, m_script.options, m_script.seen, &error) && !error.empty())
    Log(error);
}

void CGameMainLink::Start() {
  if (m_gameMain) m_gameMain->StartTask();
}

void CGameMainLink::StartNewGame(const std::string& scriptFile) {
  if (!m_gameMain) return;
  m_gameMain->interpreter().gameOrigin = 0;
  if (m_sound) m_sound->ResetAll();  // a new game sets the fifteen channels up afresh
  m_gameMain->StartGame(scriptFile);
}

bool CGameMainLink::IsRunning() const {
  return m_gameMain && m_gameMain->list() != nullptr && !m_gameMain->removeRequested;
}

void CGameMainLink::Decide() {
  if (!m_gameMain) return;
  if (m_gameMain->interpreter().windowsHidden) {
    m_gameMain->interpreter().windowsHidden = 0;  // the first click shows the hidden windows again
    return;
  }
  m_gameMain->interpreter().SetInput(CScriptInterpreter::kInputAdvance);
}

void CGameMainLink::StopAutoAndSkip() {
  if (!m_gameMain) return;
  m_gameMain->interpreter().SetSkipMode(0);
  m_gameMain->interpreter().SetAutoMode(0);
}

void CGameMainLink::SetSkipHeld(int on) {
  if (m_gameMain) m_gameMain->interpreter().SetSkipMode(on ? 1 : 0);
}

void CGameMainLink::ToggleAuto() {
  if (!m_gameMain) return;
  m_gameMain->interpreter().SetAutoMode(m_script.options[COptionBlock::kAuto] ? 0 : 1);
}

void CGameMainLink::ToggleSkip() {
  if (!m_gameMain) return;
  m_gameMain->interpreter().SetSkipMode(m_script.options[COptionBlock::kSkip] ? 0 : 1);
}

void CGameMainLink::HideMessageWindow() {
  if (!m_gameMain) return;
  StopAutoAndSkip();
  CScriptInterpreter& in = m_gameMain->interpreter();
  in.windowsHidden = in.windowsHidden ? 0 : 1;
}

void CGameMainLink::PlaySystemSound(std::string_view nameSjis) {
  if (m_playSystemSound) m_playSystemSound(nameSjis);
}

void CGameMainLink::SaveOptions() {
  if (!m_prepared) return;  // nothing was read: writing would only put defaults over the player's files
  std::string error;
  if (!m_script.record.Write(kidokuFile(), &error)) Log(error);
  error.clear();
  if (!option_file::Write(optionFile(), m_script.variables, m_script.options, m_script.seen, &error)) Log(error);
  m_trace.Line("saved", "sys/option.dat sys/kidoku.dat");
}

void CGameMainLink::Finish() {
  if (IsRunning()) m_gameMain->End();
}

void CGameMainLink::Stub(std::string_view what) {
  m_trace.Line("stub", "CGameMain: " + std::string(what) + " is not built yet");
}

void CGameMainLink::Log(std::string_view line) { m_errorLog.Log(line); }
