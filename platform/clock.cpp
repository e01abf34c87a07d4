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

uint32_t CSteadyClock::NowMs() const { return static_cast<uint32_t>((MonotonicNs() - m_startNs) / 1000000); }

void CSteadyClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
