#pragma once
// The engine clock: a millisecond counter and the wall clock's local date and time. The window
// build uses the monotonic clock and the system's local time; headless runs use a virtual
// clock that only moves when told (or when the program sleeps), and whose date is a fixed
// 2000/01/01 00:00:00 plus the virtual time, so two runs write the same dates.
#include <cstdint>
#include <ctime>

class IClock {
 public:
  virtual ~IClock() = default;
  virtual uint32_t NowMs() const = 0;  // wraps like a 32-bit tick count
  virtual void SleepMs(uint32_t ms) = 0;
  // The local date and time (log lines, save dates).
  virtual std::tm LocalTime() const = 0;
};

// The system's local date and time now (what CSteadyClock gives; for the few places that date
// a line before the application's clock exists).
std::tm SystemLocalTime();

class CSteadyClock final : public IClock {
 public:
  CSteadyClock();
  uint32_t NowMs() const override;
  void SleepMs(uint32_t ms) override;
  std::tm LocalTime() const override;

 private:
  int64_t m_startNs;
};

class CVirtualClock final : public IClock {
 public:
  explicit CVirtualClock(uint32_t startMs = 0) : m_now(startMs) {}
  uint32_t NowMs() const override { return m_now; }
  void SleepMs(uint32_t ms) override { m_now += ms; }  // sleeping is time passing, instantly
  std::tm LocalTime() const override;
  void Advance(uint32_t ms) { m_now += ms; }
  void Set(uint32_t ms) { m_now = ms; }

 private:
  uint32_t m_now;
};
