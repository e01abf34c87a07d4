/*
 * Runs the life of a transition: Begin stores the pictures and enters the task list, OnDraw calls
 * the derived DrawFrame in each draw phase, and Finish or Stop ends the run. Derived classes turn
 * the clock into progress with Elapsed or Stepped. Begin resets the rectangle to the whole screen
 * and may release old buffers, so a derived Start sets its own rectangle and buffers after it.
 */
#include "game/effects/transition.h"

#include <algorithm>

CUpdateTransition::CUpdateTransition(CTransitionContext& context, const char* className)
    : CGameTask(context.host, className, className), m_context(context), m_className(className) {
  SetPhaseHandler(kDrawPhase, [this] { OnDraw(); });
}

void CUpdateTransition::Begin(uint32_t durationMs, CDirectDrawSurface& screen, const CDirectDrawSurface* old,
                              const CDirectDrawSurface& next) {
  // A restart skips End, so no callback fires here and m_onEnd carries over to the new run.
  if (m_running) ReleaseRun();
  m_duration = std::max<uint32_t>(durationMs, 1);
  m_screen = &screen;
  m_old = old;
  m_new = &next;
  m_x = m_y = 0;
  m_width = screen.width();
  m_height = screen.height();
  m_start = m_context.clock.NowMs();
  m_running = true;
  if (m_context.trace)
    m_context.trace(std::string("transition ") + m_className + " " + std::to_string(m_duration) + " start");
  // The end callback goes through the task's own: End calls it once when an owner is set.
  SetOnEnd([this] {
    // Emptied before the call, so the callback can set another one and start this transition
    // again.
    std::function<void()> onEnd = std::move(m_onEnd);
    m_onEnd = nullptr;
    if (onEnd) onEnd();
  });
  SetOwner(this);
  Start(kPriority);
}

uint64_t CUpdateTransition::Elapsed() const {
  // The clock's counter wraps at 2^32; the difference is taken in its own width first.
  return static_cast<uint32_t>(m_context.clock.NowMs() - m_start);
}

void CUpdateTransition::RestartClock() { m_start = m_context.clock.NowMs(); }

int CUpdateTransition::Stepped(int steps, int cap) const {
  const uint64_t d = m_duration;
  const uint64_t n = static_cast<uint64_t>(std::max(steps, 1));
  // Both ratios truncate, so the cap need not fall on the duration: D = 1000 with 256 steps gives
  // s = 3, and 255 is reached at 765 ms. With D = 100, s = 1 and m = 2, so 50 ms gives 100.
  const uint64_t s = std::max<uint64_t>(1, d / n);
  const uint64_t m = std::max<uint64_t>(1, n / d);
  const uint64_t q = Elapsed() / s * m;
  return static_cast<int>(std::min<uint64_t>(q, static_cast<uint64_t>(std::max(cap, 0))));
}

void CUpdateTransition::CopyOld() {
  if (m_old) m_screen->Copy(m_x, m_y, m_width, m_height, *m_old, m_x, m_y);
}

void CUpdateTransition::CopyNew() {
  if (m_new) m_screen->Copy(m_x, m_y, m_width, m_height, *m_new, m_x, m_y);
}

void CUpdateTransition::Finish() {
  CopyNew();
  Stop();
}

void CUpdateTransition::Stop() {
  if (!m_running) return;
  // Cleared first so that a nested Stop returns at once. Buffers go before End, because its
  // callback may start a new run whose buffers must survive.
  m_running = false;
  ReleaseRun();
  if (m_context.trace)
    m_context.trace(std::string("transition ") + m_className + " " + std::to_string(m_duration) + " end");
  End();
}

void CUpdateTransition::OnDraw() {
  if (!m_running || !m_screen) return;
  if (advanceRequested) {
    advanceRequested = advanceRequested2 = 0;
    Skip();
    return;
  }
  DrawFrame();
}
