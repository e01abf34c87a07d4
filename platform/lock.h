#pragma once
// The lock object: one mutex with Enter and Leave, as the engine's classes use it.
#include <mutex>

class CLock {
 public:
  void Enter() { m_mutex.lock(); }
  void Leave() { m_mutex.unlock(); }
  // Satisfies BasicLockable so std::lock_guard / std::scoped_lock work on it.
  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex m_mutex;  // the engine re-enters a held lock from callbacks on the same thread
};
