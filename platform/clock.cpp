/*
 * Supplies time from two sources: the steady clock counted from construction, and a virtual
 * counter turned into a date by adding it to a fixed start.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace {
int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

CSteadyClock::CSteadyClock() : m_startNs(MonotonicNs()) {}

// The cut to 32 bits makes the count start again at 0 after 4294967296 ms, about 49.7 days.
uint32_t CSteadyClock::NowMs() const { return static_cast<uint32_t>((MonotonicNs() - m_startNs) / 1000000); }

void CSteadyClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::tm SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::tm CSteadyClock::LocalTime() const { return SystemLocalTime(); }

std::tm CVirtualClock::LocalTime() const {
  // 2000/01/01 00:00:00 as a UTC time, read back as UTC: the same date in every time zone.
  constexpr std::time_t kStart = 946684800;
  // Whole seconds only: a counter of 61999 ms gives 00:01:01.
  const std::time_t when = kStart + static_cast<std::time_t>(m_now / 1000);
  std::tm t{};
  gmtime_r(&when, &t);
  return t;
}
