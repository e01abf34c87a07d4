#include "platform/quit_signal.h"

#include <ctime>

CQuitSignal::CQuitSignal() {
  sigemptyset(&m_set);
  sigaddset(&m_set, SIGINT);
  sigaddset(&m_set, SIGTERM);
  sigaddset(&m_set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
}

CQuitSignal::~CQuitSignal() {
  // A request that came and was acted on is consumed; the old mask comes back.
  while (!m_seen && Pending()) {
  }
  pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}

bool CQuitSignal::Pending() {
  if (m_seen) return true;
  timespec zero{0, 0};
  if (sigtimedwait(&m_set, nullptr, &zero) > 0) m_seen = true;
  return m_seen;
}
