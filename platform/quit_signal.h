#pragma once
// The terminal's and the session's requests to stop (SIGINT, SIGTERM, SIGHUP), seen by polling
// instead of a handler: while one of these lives, the signals are held back and Pending says
// whether one came. A long copy asks between blocks and can cancel cleanly.
#include <signal.h>

class CQuitSignal {
 public:
  CQuitSignal();
  ~CQuitSignal();
  CQuitSignal(const CQuitSignal&) = delete;
  CQuitSignal& operator=(const CQuitSignal&) = delete;

  // True once a stop request has arrived (and from then on).
  bool Pending();

 private:
  sigset_t m_set;
  sigset_t m_old;
  bool m_seen = false;
};
