#pragma once
// The frame pacer: holds each iteration of the main loop to its share of a second. The period
// is kept in 16.16 fixed-point milliseconds, so 30 frames a second run 33, 33, 33, 34, then
// 33, 33, 34 ms and average 33 1/3. A frame that comes late is caught up over the next frames
// (up to 250 ms late; later than that the schedule restarts from now).
#include <array>
#include <cstdint>

#include "platform/clock.h"

class CFramePacer {
 public:
  static constexpr uint32_t kRestartLateness = 250;  // ms

  explicit CFramePacer(IClock& clock) : m_clock(clock) { SetFrameRate(60); }

  // Resets the pacer; 0 turns pacing off (nothing sleeps).
  void SetFrameRate(uint32_t fps);
  // Called once per frame after presenting: records the frame and sleeps out the rest of it.
  void Wait();

  uint32_t fps() const { return m_fps; }
  uint32_t period() const { return m_period; }        // 16.16 ms
  uint32_t reference() const { return m_reference; }  // ms of the clock
  uint32_t frameCounter() const { return m_frameCounter; }
  bool lagging() const { return m_lagging != 0; }
  uint32_t laggingLastPeriod() const { return m_laggingLastPeriod; }
  uint32_t workingTotal() const { return m_workingTotal; }
  // The length in ms the pacer gave the last frame (0 with pacing off).
  uint32_t lastFrameLength() const { return m_lastFrameLength; }
  // The last 32 frame start times and working times (0 for late frames); write index 0..63,
  // 32 or more meaning both rings are full.
  const std::array<uint32_t, 32>& timestamps() const { return m_timestamps; }
  const std::array<uint32_t, 32>& workingTimes() const { return m_workingTimes; }
  uint32_t writeIndex() const { return m_writeIndex; }

 private:
  IClock& m_clock;
  uint32_t m_fps = 0;
  uint32_t m_period = 0;
  uint32_t m_reference = 0;
  uint32_t m_fraction = 0;
  uint32_t m_workingTotal = 0;
  std::array<uint32_t, 32> m_timestamps{};
  std::array<uint32_t, 32> m_workingTimes{};
  uint32_t m_writeIndex = 0;
  uint32_t m_frameCounter = 0;
  uint8_t m_lagging = 0;
  uint32_t m_laggingLastPeriod = 0;
  uint32_t m_laggingRunning = 0;
  uint32_t m_lastFrameLength = 0;
};
