/*
 * Brings up the window, the presenter and the sound in that order, then alternates one message
 * with one frame until a quit, a closed window, the frame limit or a failed headless present ends
 * the loop. Run drives the whole sequence and returns early when a start-up step fails. Failures
 * met later are kept in m_exitStatus, which Run returns only after the sound is finished and the
 * window closed. The audio device has to be settled before InitSound hands it to the sound
 * manager.
 */
#include "engine/app/qdk_app.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/log/engine_log.h"
#include "platform/audio/null_audio_device.h"
#include "platform/sjis.h"

CQDKApp::CQDKApp(std::unique_ptr<IPlatformWindow> window, IClock& clock, IMessageBox& messageBox, CTraceLog& trace)
    : m_clock(clock),
      m_messageBox(messageBox),
      m_trace(trace),
      m_draw(clock, messageBox),
      m_audio(std::make_unique<CNullAudioDevice>()),
      m_window(std::move(window)),
      m_backBufferListener(m_draw.backBuffer(), "CDirectDrawSurface") {
  name = "CQDKApp";
  m_mouse.SetCursor(&m_window.platform().cursor());
  m_trace.SetFrameSource([this] { return framesPresented(); });
  EngineLog().SetClock(&clock);
  m_sound.SetTrace(&m_trace);
}

// The log and the trace were given a clock and a callback that captures this, so both are detached
// first. Tasks are removed next, while the members they may use still exist, since members are
// destroyed only after this body.
CQDKApp::~CQDKApp() {
  EngineLog().SetClock(nullptr);
  m_trace.SetFrameSource(nullptr);
  m_tasks.RemoveAll();
  m_sound.Shutdown();
}

void CQDKApp::SetAudioDevice(std::unique_ptr<IAudioDevice> device, std::string fallbackReason) {
  // The sound manager holds a plain pointer to the device once initialised, so a swap after that
  // would leave it dangling. Refusing null keeps m_audio valid for RunFrame and FinishSound, which
  // use it unchecked.
  if (!device || m_sound.initialised()) return;
  m_audio = std::move(device);
  m_audioFallback = std::move(fallbackReason);
}

// Options, when set, replace a device handed over earlier. False means that no device could be
// made at all; a fallback with a reason still counts as success and is only reported.
bool CQDKApp::InitSound() {
  if (m_audioOptions) {
    AudioDeviceResult made = CreateAudioDevice(*m_audioOptions);
    if (!made.device) {
      std::fprintf(stderr, "kagero_ex_app: %s\n", made.error.c_str());
      return false;
    }
    SetAudioDevice(std::move(made.device), std::move(made.fallbackReason));
  }
  if (!m_audioFallback.empty()) ReportNoSoundCard(m_audioFallback);
  m_sound.Initialize(m_audio.get(), m_clock);
  m_window.listeners().RegisterListener(&m_sound, 1);
  return true;
}

void CQDKApp::ReportNoSoundCard(const std::string& reason) {
  // One line in each log; the game goes on silently.
  EngineLog().Write("CSoundManager: no sound card (" + reason + "); playing on the null device");
  m_trace.Line("sound", "device null (" + reason + ")");
}

void CQDKApp::FinishSound() {
  // Pumped once more so that sound due since the last frame reaches the device before its output
  // is completed.
  m_sound.Pump();
  std::string error;
  if (!m_audio->Finish(&error)) {
    std::fprintf(stderr, "kagero_ex_app: %s\n", error.c_str());
    m_trace.Line("error", error);
    m_exitStatus = kExitRunFailed;
  }
}

LRESULT CQDKApp::OnMessage(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_DESTROY) m_window.platform().events().PostQuit(0);
  return 0;
}

int CQDKApp::Run(int width, int height, int surfaceFlags, int, int) {
  m_screenWidth = width;
  m_screenHeight = height;
  std::error_code ec;
  m_programFolder = std::filesystem::current_path(ec).string();
  if (m_programFolder.empty() || m_programFolder.back() != '/') m_programFolder += '/';

  EngineLog().Write("CreateWindow");
  if (!m_window.CreateWindow(m_titleSjis, width, height)) {
    m_windowFailed = true;
    const IPlatformWindow& platform = m_window.platform();
    if (platform.noDisplay()) {
      // Nothing a window error box could show on: one line that says what to do.
      std::fprintf(stderr, "kagero_ex_app: %s; without a display, run with --headless\n", platform.error().c_str());
    } else {
      m_messageBox.Show("err", "Create Window error.", MB_OK);
      std::fprintf(stderr, "kagero_ex_app: %s\n", platform.error().c_str());
    }
    return kExitStartFailed;
  }
  EngineLog().Write("CreateWindow done");
  // CreateWindow has already registered the window itself, so the calls from here on fix the
  // listener order: application, back buffer, mouse, sound.
  m_window.listeners().RegisterListener(this, 1);
  EngineLog().Write("CDraw Initializing");
  if (!m_draw.Initialise(m_window, width, height, 0, surfaceFlags)) {
    m_window.DestroyWindow();
    return kExitStartFailed;
  }
  EngineLog().Write("CDraw Initalized");
  m_window.listeners().RegisterListener(&m_backBufferListener, 1);
  m_window.listeners().RegisterListener(&m_mouse, 1);
  if (!InitSound()) {
    m_window.DestroyWindow();
    return kExitRunFailed;
  }
  m_window.SetClientSize(width, height);
  m_window.Centre();
  m_window.Show();
  MainLoop();
  // Has to come before the return reads m_exitStatus, because a failed finish turns an otherwise
  // good run into kExitRunFailed.
  FinishSound();
  m_window.DestroyWindow();
  return m_exitStatus;
}

int CQDKApp::MainLoop() {
  while (PumpMessage()) {
    RunFrame();
    m_clock.SleepMs(1);
    // Checked after the frame, so with a limit of 1 the first frame is still run in full.
    if (RunShouldEnd()) break;
  }
  return 0;
}

bool CQDKApp::PumpMessage() {
  if (!m_window.created()) return false;
  CEventSource& events = m_window.platform().events();
  PlatformMessage message;
  // An empty queue also returns true: the loop goes on to its frame instead of waiting for input.
  if (!events.PeekMessage(message)) return true;
  events.PollMessage(message);
  if (message.message == WM_QUIT) {
    m_trace.Line("quit", "WM_QUIT");
    return false;
  }
  m_window.WindowProc(message.message, message.wParam, message.lParam);
  return true;
}

void CQDKApp::RunFrame() {
  std::string noCard;
  if (m_audio->TakeFallback(noCard)) ReportNoSoundCard(noCard);  // a card opened in the background
  m_sound.Pump();  // the null device's mix and its refills, up to this frame's time
  m_tasks.BeginFrame();
  m_tasks.RunPhase(CTask::kUpdatePhase);
  m_tasks.RunPhase(CTask::kDrawPhase);
  m_tasks.EndFrame();
  if (m_trace.enabled()) TraceTaskChanges();
}

// The present failure is tested before the frame limit, so a failure on the very last frame still
// sets the exit status.
bool CQDKApp::RunShouldEnd() {
  if (!m_window.created()) return true;
  if (m_window.platform().IsHeadless() && m_draw.presentFailures() != 0) {
    // A headless run exists for its frames: one that cannot be written ends the run.
    std::fprintf(stderr, "kagero_ex_app: %s\n", m_draw.lastPresentError().c_str());
    m_trace.Line("error", m_draw.lastPresentError());
    m_exitStatus = kExitRunFailed;
    return true;
  }
  if (m_frameLimit != 0 && framesPresented() >= m_frameLimit) {
    m_trace.Line("frames", "limit reached");
    return true;
  }
  return false;
}

// Compares the list with the copy from the last call, by address and name together: a new task at
// a freed address shows up as an end and a start if its name differs. The names are copies because
// an ended task may be gone by now; its old pointer is only compared, never followed.
void CQDKApp::TraceTaskChanges() {
  std::vector<SeenTask> now;
  for (const CTask* t = m_tasks.head()->next; t && t != m_tasks.tail(); t = t->next) now.push_back({t, t->name});
  auto contains = [](const std::vector<SeenTask>& list, const SeenTask& entry) {
    for (const SeenTask& s : list) {
      if (s.task == entry.task && s.name == entry.name) return true;
    }
    return false;
  };
  for (const SeenTask& s : m_seenTasks) {
    if (!contains(now, s)) m_trace.LineSjis("task-end", s.name);
  }
  for (const SeenTask& s : now) {
    if (!contains(m_seenTasks, s)) m_trace.LineSjis("task-start", s.name);
  }
  m_seenTasks = std::move(now);
}
