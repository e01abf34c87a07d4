#include "platform/headless/headless_window.h"

#include <signal.h>

#include <algorithm>
#include <csignal>

#include "platform/frame_pixels.h"
#include "platform/png_writer.h"

namespace {

// The one process-wide flag a signal handler may touch; read and cleared by the window.
volatile std::sig_atomic_t g_quitSignal = 0;
struct sigaction g_oldInt, g_oldTerm;

// The first signal asks the run to end as a quit would; a second one ends it at once.
extern "C" void OnQuitSignal(int sig) {
  if (g_quitSignal) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  g_quitSignal = 1;
}

}  // namespace

CHeadlessWindow::CHeadlessWindow(IClock& clock, std::vector<ScriptEvent> events, std::vector<ShotRequest> shots,
                                 bool catchQuitSignals)
    : m_clock(clock), m_shots(std::move(shots)), m_catchSignals(catchQuitSignals) {
  for (ScriptEvent& e : events) (e.when == ScriptEvent::AtFrame ? m_frameEvents : m_timeEvents).push_back(std::move(e));
  auto byTime = [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; };
  std::stable_sort(m_frameEvents.begin(), m_frameEvents.end(), byTime);
  std::stable_sort(m_timeEvents.begin(), m_timeEvents.end(), byTime);
  std::stable_sort(m_shots.begin(), m_shots.end(),
                   [](const ShotRequest& a, const ShotRequest& b) { return a.frame < b.frame; });
}

CHeadlessWindow::~CHeadlessWindow() { Destroy(); }

bool CHeadlessWindow::Create(std::string_view titleSjis, int width, int height) {
  if (width <= 0 || height <= 0) {
    m_error = "bad window size";
    return false;
  }
  m_title = titleSjis;
  m_width = width;
  m_height = height;
  m_created = true;
  if (m_catchSignals && !m_signalsInstalled) {
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    g_quitSignal = 0;
    sigaction(SIGINT, &sa, &g_oldInt);
    sigaction(SIGTERM, &sa, &g_oldTerm);
    m_signalsInstalled = true;
  }
  return true;
}

void CHeadlessWindow::Destroy() {
  if (m_signalsInstalled) {
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
    m_signalsInstalled = false;
  }
  m_created = false;
  m_visible = false;
}

bool CHeadlessWindow::Present(const PixelView& frame, const Rect& changed) {
  ++m_frames;
  m_lastChanged = changed;
  bool ok = true;
  if (frame.empty() || !IsFrameFormat(frame.formatCode)) {
    m_error = "present: no frame in a supported pixel format";
    ok = false;
  } else {
    Rect r = changed;
    if (m_screen.empty() || frame.width != m_width || frame.height != m_height) {
      // A new screen starts black and takes the whole first frame, as the real window does.
      m_width = frame.width;
      m_height = frame.height;
      m_screen.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
      r = {0, 0, m_width, m_height};
    }
    r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
    r.right = std::min(r.right, m_width), r.bottom = std::min(r.bottom, m_height);
    for (int y = r.top; y < r.bottom && r.left < r.right; ++y) {
      ConvertRowToBgrx(frame, r.left, y, r.right - r.left,
                       m_screen.data() + (static_cast<size_t>(y) * m_width + r.left) * 4);
    }
  }
  // Shots of this frame (a shot of a frame that failed shows the screen as it stands).
  while (!m_shots.empty() && m_shots.front().frame <= m_frames) {
    const ShotRequest shot = m_shots.front();
    m_shots.erase(m_shots.begin());
    if (shot.frame != m_frames) continue;  // frame 0 or duplicates that were already passed
    std::string why;
    if (m_screen.empty()) {
      m_error = shot.path + ": no frame to write";
      ok = false;
    } else if (!WritePngFile(shot.path, screen(), &why)) {
      m_error = why;
      ok = false;
    }
  }
  return ok;
}

PixelView CHeadlessWindow::screen() const {
  PixelView v;
  if (m_screen.empty()) return v;
  v.pixels = const_cast<uint8_t*>(m_screen.data());
  v.pitch = m_width * 4;
  v.width = m_width;
  v.height = m_height;
  v.formatCode = kFormat8888;
  return v;
}

void CHeadlessWindow::Pump() {
  if (m_signalsInstalled && g_quitSignal && !m_quitSignalSeen) {
    m_quitSignalSeen = true;
    m_queue.Push({WM_QUIT, 0, 0});
  }
  const uint32_t now = m_clock.NowMs();
  while (!m_frameEvents.empty() && m_frameEvents.front().at <= m_frames) {
    for (const PlatformMessage& m : m_frameEvents.front().messages) m_queue.Push(m);
    m_frameEvents.pop_front();
  }
  while (!m_timeEvents.empty() && m_timeEvents.front().at <= now) {
    for (const PlatformMessage& m : m_timeEvents.front().messages) m_queue.Push(m);
    m_timeEvents.pop_front();
  }
}

bool CHeadlessWindow::PollMessage(PlatformMessage& out) {
  Pump();
  return m_queue.Pop(out);
}

bool CHeadlessWindow::PeekMessage(PlatformMessage& out) {
  Pump();
  return m_queue.Peek(out);
}

size_t CHeadlessWindow::RemoveMessages(std::initializer_list<UINT> kinds, UINT keepFirstOf) {
  Pump();
  return m_queue.Remove(kinds, keepFirstOf);
}
