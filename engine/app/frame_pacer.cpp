/*
 * Wait compares the time since m_reference with the length due to this frame. An early frame
 * sleeps out the rest and moves the reference on by exactly that length, while a late one leaves
 * the reference behind now, so the next frame has less to wait.
 */
#include "engine/app/frame_pacer.h"

void CFramePacer::SetFrameRate(uint32_t fps) {
  m_fps = fps;
  m_period = fps != 0 ? 65536000u / fps : 0;
  m_fraction = 0;
  m_workingTotal = 0;
  m_timestamps.fill(0);
  m_workingTimes.fill(0);
  m_writeIndex = 0;
  m_frameCounter = 0;
  m_lagging = 0;
  m_laggingLastPeriod = 0;
  m_laggingRunning = 0;
  m_lastFrameLength = 0;
  m_reference = m_clock.NowMs();
}

void CFramePacer::Wait() {
  const uint32_t now = m_clock.NowMs();
  if (m_fps != 0 && m_frameCounter % m_fps == 0) {
    m_laggingLastPeriod = m_laggingRunning;
    m_laggingRunning = 0;
  }
  m_timestamps[m_writeIndex % 32] = now;
  // Going from 64 back to 32 keeps the slot order unbroken, since both give slot 0.
  if (++m_writeIndex == 64) m_writeIndex = 32;
  ++m_frameCounter;

  if (m_fps == 0) {
    m_workingTimes[m_writeIndex % 32] = 0;
    m_lastFrameLength = 0;
    return;
  }
  // Only the fraction is carried from frame to frame; the whole milliseconds are this frame's.
  m_fraction = (m_fraction & 0xFFFF) + m_period;
  const uint32_t length = m_fraction >> 16;
  m_lastFrameLength = length;

  const uint32_t elapsed = now - m_reference;
  if (elapsed < length) {
    m_workingTotal += elapsed;
    m_workingTimes[m_writeIndex % 32] = elapsed;
    m_lagging = 0;
    m_clock.SleepMs(length - elapsed);
    m_reference += length;
    return;
  }
  // With a length of 16 and 20 ms elapsed, late is 4 and the reference becomes now - 4: the next
  // frame starts with 4 ms already used.
  uint32_t late = elapsed - length;
  if (late >= kRestartLateness) late = 0;
  if (late >= 3 * length) {
    m_lagging = 1;
    ++m_laggingRunning;
  }
  m_reference = now - late;
  m_workingTimes[m_writeIndex % 32] = 0;
}
