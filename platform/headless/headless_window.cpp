/*
 * Stands in for a real window by feeding scripted input and turning SIGINT or SIGTERM into a quit.
 * The constructor splits the script into one queue by frame number and one by clock time; Pump
 * delivers what is due from each, frame events first. Create installs the signal handlers if
 * asked, and Destroy, also run by the destructor, restores the previous ones.
 */
#include "platform/headless/headless_window.h"

#include <signal.h>

#include <algorithm>
#include <csignal>

namespace {

// The one process-wide flag a signal handler may touch; read and cleared by the window.
volatile std::sig_atomic_t g_quitSignal = 0;
struct sigaction g_oldInt, g_oldTerm;

// The first signal asks the run to end as a quit would; a second one ends it at once.
extern "C" void OnQuitSignal(int sig) {
  if (g_quitSignal) {
    // The default action must be back before the raise, or the signal would only re-enter this
    // handler.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  g_quitSignal = 1;
}

}  // namespace

CHeadlessWindow::CHeadlessWindow(IClock& clock, std::vector<ScriptEvent> events, std::vector<ShotRequest> shots,
                                 bool catchQuitSignals)
    : m_clock(clock), m_catchSignals(catchQuitSignals), m_presenter(std::move(shots)) {
  for (ScriptEvent& e : events) (e.when == ScriptEvent::AtFrame ? m_frameEvents : m_timeEvents).push_back(std::move(e));
  auto byTime = [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; };
  std::stable_sort(m_frameEvents.begin(), m_frameEvents.end(), byTime);
  std::stable_sort(m_timeEvents.begin(), m_timeEvents.end(), byTime);
}

CHeadlessWindow::~CHeadlessWindow() { Destroy(); }

bool CHeadlessWindow::Create(std::string_view titleSjis, int width, int height) {
  if (width <= 0 || height <= 0) {
    m_error = "bad window size";
    return false;
  }
  m_title = titleSjis;
  m_created = true;
  // A repeated Create skips this, since it would save OnQuitSignal itself as the old handler.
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

void CHeadlessWindow::Pump(CEventSource& events) {
  // g_quitSignal stays set so the handler can recognise a second signal; m_quitSignalSeen keeps
  // Quit from being sent again.
  if (m_signalsInstalled && g_quitSignal && !m_quitSignalSeen) {
    m_quitSignalSeen = true;
    events.Quit();
  }
  const uint64_t frames = m_presenter.frameCount();
  const uint32_t now = m_clock.NowMs();
  // An event at frame 3 goes out on the first Pump after the third Present, one at frame 0 on the
  // first Pump.
  while (!m_frameEvents.empty() && m_frameEvents.front().at <= frames) {
    FeedInputActions(m_frameEvents.front(), events);
    m_frameEvents.pop_front();
  }
  while (!m_timeEvents.empty() && m_timeEvents.front().at <= now) {
    FeedInputActions(m_timeEvents.front(), events);
    m_timeEvents.pop_front();
  }
}
