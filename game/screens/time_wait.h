#pragma once
// CTimeWait: waits a number of milliseconds, or until the player releases Enter or a mouse
// button, then ends, which calls its owner back. The title holds the brand logo with it.
#include <cstdint>
#include <functional>

#include "engine/task/game_task.h"
#include "platform/clock.h"

class CTimeWait final : public CGameTask {
 public:
  CTimeWait(ITaskHost& host, IClock& clock);

  // Starts the wait (at least 1 ms); the owner's onEnd runs when it is over.
  int Wait(uint32_t milliseconds, void* owner, std::function<void()> onEnd);
  // The stepped length of a wait: 2000 ms ends after 1785, 100 ms after 128.
  static uint32_t StepOf(uint32_t ms) { return ms < 256 ? 1 : ms >> 8; }
  static uint32_t FactorOf(uint32_t ms) { return 256 / ms ? 256 / ms : 1; }

 private:
  void Update();
  IClock& m_clock;
  uint32_t m_start = 0;
  uint32_t m_duration = 1;
};
