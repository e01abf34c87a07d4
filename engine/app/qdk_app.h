#pragma once
// CQDKApp: the engine's application frame. It owns the presenter, the task list, the window
// and the mouse, and runs start-up, the main loop and the end. A game derives from it and
// replaces OnMessage and MainLoop.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/draw.h"
#include "engine/app/mouse.h"
#include "engine/app/qdk_window.h"
#include "engine/log/trace_log.h"
#include "engine/sound/sound_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "engine/task/window_listener.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_device_factory.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/window.h"

class CQDKApp : public CWindowListener, public ITaskHost {
 public:
  // Exit statuses of the program.
  enum : int { kExitOk = 0, kExitStartFailed = 1, kExitUsage = 2, kExitRunFailed = 3 };

  // None is owned but the platform window. The trace may be closed (tracing off).
  CQDKApp(std::unique_ptr<IPlatformWindow> window, IClock& clock, IMessageBox& messageBox, CTraceLog& trace);
  ~CQDKApp() override;

  // The engine's default: WM_DESTROY posts WM_QUIT with exit code 0.
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // The engine's default loop: one message, one frame, until WM_QUIT.
  virtual int MainLoop();
  // Creates the window and the presenter and runs the main loop. Returns the exit status:
  // kExitOk, or kExitStartFailed when the window or the presenter could not be made, or what
  // the main loop set with SetExitStatus.
  virtual int Run(int width, int height, int surfaceFlags, int gdiOnly, int wideMode);

  CTaskList* TaskList() override { return &m_tasks; }
  CListenerList* ListenerList() override { return &m_window.listeners(); }

  CDraw& draw() { return m_draw; }
  CTaskList& tasks() { return m_tasks; }
  CQDKWindow& window() { return m_window; }
  CMouse& mouse() { return m_mouse; }
  IClock& clock() { return m_clock; }
  IMessageBox& messageBox() { return m_messageBox; }
  CTraceLog& trace() { return m_trace; }
  int screenWidth() const { return m_screenWidth; }
  int screenHeight() const { return m_screenHeight; }
  // The program folder: the current directory at Run, ending in "/".
  const std::string& programFolder() const { return m_programFolder; }
  // x in the low, y in the high 32 bits (signed).
  uint64_t cursorPosition() const { return m_mouse.cursorPosition(); }

  // The audio device, handed over before Run (the null device until then). fallbackReason:
  // why the sound card was wanted but could not be opened ("" when it was not wanted).
  void SetAudioDevice(std::unique_ptr<IAudioDevice> device, std::string fallbackReason = {});
  // The device Run makes once the window stands (so a run without a display tries no sound
  // card); a device that cannot be made (an --audio-out file that cannot be written) ends Run
  // with kExitRunFailed.
  void SetAudioOptions(AudioDeviceOptions options) { m_audioOptions = std::move(options); }
  CSoundManager& sound() { return m_sound; }
  IAudioDevice& audioDevice() { return *m_audio; }

  // The window title (Shift-JIS), set before Run.
  void SetTitle(std::string titleSjis) { m_titleSjis = std::move(titleSjis); }

  // The run ends after this many frames (0: no limit), as a confirmed quit would.
  void SetFrameLimit(uint64_t frames) { m_frameLimit = frames; }
  uint64_t framesPresented() const { return m_window.platform().presenter().frameCount(); }
  void SetExitStatus(int status) { m_exitStatus = status; }
  int exitStatus() const { return m_exitStatus; }
  // True when Run could not make the window.
  bool windowFailed() const { return m_windowFailed; }

 protected:
  // Takes at most one waiting message and sends it through the window procedure.
  // False when it was WM_QUIT (or the window is gone).
  bool PumpMessage();
  // BeginFrame, the update phase, the draw phase, EndFrame; then the trace of tasks that
  // came and went.
  void RunFrame();
  // The frame limit was reached, or a present of a headless run failed.
  bool RunShouldEnd();
  // Writes task-start/task-end lines for the changes of the task list since the last call.
  void TraceTaskChanges();
  // The sound manager on the device handed over (registered as a listener), and at the end
  // the device's output completed (a WAV that cannot be written makes the run fail).
  bool InitSound();
  void FinishSound();
  void ReportNoSoundCard(const std::string& reason);

 private:
  // Fields in the order the engine builds them (and takes them down in reverse).
  IClock& m_clock;
  IMessageBox& m_messageBox;
  CTraceLog& m_trace;
  CDraw m_draw;
  CTaskList m_tasks;
  std::unique_ptr<IAudioDevice> m_audio;  // outlives the sound manager and every buffer
  std::string m_audioFallback;
  std::optional<AudioDeviceOptions> m_audioOptions;
  CSoundManager m_sound;
  CQDKWindow m_window;
  CMouse m_mouse;
  CListenerAdapter<CDirectDrawSurface> m_backBufferListener;
  int m_screenWidth = 0, m_screenHeight = 0;
  std::string m_programFolder;
  std::string m_titleSjis;
  uint64_t m_frameLimit = 0;
  int m_exitStatus = kExitOk;
  bool m_windowFailed = false;
  struct SeenTask {
    const CTask* task;
    std::string name;
  };
  std::vector<SeenTask> m_seenTasks;
};
