/*
 * Ends the wait from its update phase, once the stepped time is up or an advance was requested.
 */
#include "game/screens/time_wait.h"

#include <algorithm>

CTimeWait::CTimeWait(ITaskHost& host, IClock& clock) : CGameTask(host, "CTimeWait", "CTimeWait"), m_clock(clock) {
  SetPhaseHandler(kUpdatePhase, &CTimeWait::Update);
}

int CTimeWait::Wait(uint32_t milliseconds, void* owner, std::function<void()> onEnd) {
  m_duration = std::max<uint32_t>(milliseconds, 1);
  m_start = m_clock.NowMs();
  advanceRequested = advanceRequested2 = 0;
  SetOwner(owner);
  SetOnEnd(std::move(onEnd));
  return Start(kDefaultPriority);
}

void CTimeWait::Update() {
  if (!advanceRequested) {
    // The unsigned difference stays right when the clock wraps. For 1000 ms the step is 3 and the
    // factor 1, so the wait ends after 255 * 3 = 765 ms.
    const uint32_t t = (m_clock.NowMs() - m_start) / StepOf(m_duration);
    if (t == 0 || static_cast<uint64_t>(t) * FactorOf(m_duration) < 255) return;
  }
  advanceRequested = advanceRequested2 = 0;
  End();
}
