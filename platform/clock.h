#pragma once
// The engine clock: a millisecond counter. The window build uses the monotonic clock;
// headless runs use a virtual clock that only moves when told (or when the program sleeps).
#include <cstdint>

class IClock {
 public:
  virtual ~IClock() = default;
  virtual uint32_t NowMs() const = 0;     // wraps like a 32-bit tick count
  virtual void SleepMs(uint32_t ms) = 0;
};

class CSteadyClock final : public IClock {
 public:
  CSteadyClock();
  uint32_t NowMs() const override;
  void SleepMs(uint32_t ms) override;

 private:
  int64_t m_startNs;
};

class CVirtualClock final : public IClock {
 public:
  explicit CVirtualClock(uint32_t startMs = 0) : m_now(startMs) {}
  uint32_t NowMs() const override { return m_now; }
  void SleepMs(uint32_t ms) override { m_now += ms; }  // sleeping is time passing, instantly
  void Advance(uint32_t ms) { m_now += ms; }
  void Set(uint32_t ms) { m_now = ms; }

 private:
  uint32_t m_now;
};
