#pragma once
// The one-shot ticks that refill stream buffers. With a sound card a thread runs them off the
// frame loop; with the null device they run on the frame loop at their exact time of the
// run's clock, between the mixing steps, so two runs with the same input mix the same bytes.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

class CSoundBuffer;
class IClock;

class CRefillTimer {
 public:
  virtual ~CRefillTimer() = default;
  // A tick of buffer after delayMs, replacing one still pending; returns its id (never 0).
  virtual uint32_t Arm(CSoundBuffer* buffer, uint32_t delayMs) = 0;
  // Drops the pending tick (a running one is not waited for: it finds its id gone).
  virtual void Cancel(CSoundBuffer* buffer) = 0;
  // Returns when no tick of buffer runs (at once on the timer's own thread).
  virtual void WaitIdle(CSoundBuffer* buffer) = 0;
  virtual size_t pendingCount() const = 0;
};

// Ticks on their own thread, timed by the steady clock.
class CThreadRefillTimer final : public CRefillTimer {
 public:
  CThreadRefillTimer();
  ~CThreadRefillTimer() override;
  uint32_t Arm(CSoundBuffer* buffer, uint32_t delayMs) override;
  void Cancel(CSoundBuffer* buffer) override;
  void WaitIdle(CSoundBuffer* buffer) override;
  size_t pendingCount() const override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    Clock::time_point due;
    uint32_t id;
  };
  void Loop();

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::map<CSoundBuffer*, Pending> m_pending;
  CSoundBuffer* m_running = nullptr;
  uint32_t m_nextId = 1;
  bool m_quit = false;
  std::thread m_thread;
};

// Ticks run by RunDue on the caller's thread, timed by the run's clock.
class CClockRefillTimer final : public CRefillTimer {
 public:
  explicit CClockRefillTimer(IClock& clock) : m_clock(clock) {}
  uint32_t Arm(CSoundBuffer* buffer, uint32_t delayMs) override;
  void Cancel(CSoundBuffer* buffer) override;
  void WaitIdle(CSoundBuffer*) override {}
  size_t pendingCount() const override { return m_pending.size(); }

  // The time of the earliest tick due at or before nowMs, if there is one.
  bool NextDue(uint32_t nowMs, uint32_t& dueMs) const;
  // Runs the earliest pending tick (ticks it arms count from its own time).
  void RunNext();

 private:
  struct Pending {
    uint32_t due;
    uint32_t id;
  };
  const std::pair<CSoundBuffer* const, Pending>* Earliest() const;

  IClock& m_clock;
  std::map<CSoundBuffer*, Pending> m_pending;
  uint32_t m_nextId = 1;
  bool m_inTick = false;
  uint32_t m_tickTime = 0;
};
