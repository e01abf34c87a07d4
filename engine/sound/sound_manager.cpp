/*
 * Ties sound buffers to one audio device and to the timer that refills streams. Initialize picks
 * the timer by device: the null device gets one that follows the clock and is stepped by Pump,
 * while a real one gets a threaded timer and Pump returns at once. A stream buffer made here also
 * enters a registry under its own lock, which RestoreAll walks when the application is activated.
 */
#include "engine/sound/sound_manager.h"

#include <algorithm>

#include "engine/sound/refill_timer.h"
#include "engine/sound/sound_buffer.h"
#include "platform/audio/audio_device.h"
#include "platform/clock.h"

CSoundManager::CSoundManager() { name = "CSoundManager"; }

CSoundManager::~CSoundManager() { Shutdown(); }

int CSoundManager::Initialize(IAudioDevice* device, IClock& clock) {
  if (m_initialised || !device) return 1;
  m_device = device;
  m_clock = &clock;
  if (device->IsNull()) {
    auto timer = std::make_unique<CClockRefillTimer>(clock);
    m_clockTimer = timer.get();
    m_timer = std::move(timer);
  } else {
    m_timer = std::make_unique<CThreadRefillTimer>();
  }
  m_initialised = 1;
  return 0;
}

void CSoundManager::Shutdown() {
  m_timer.reset();
  // Points at the object m_timer owned, so it goes too; Pump then finds no ticks and just mixes.
  m_clockTimer = nullptr;
}

int CSoundManager::CreateBuffer(CSoundBuffer& buffer, const uint8_t* data, uint32_t size, int flags) {
  if (!m_initialised) return 1;
  if (flags & kStatic) return buffer.CreateStaticSoundBuffer(*this, data, size);
  if (flags & kStream) {
    if (buffer.CreateStreamSoundBuffer(*this, data, size) != 0) return 1;
    RegisterStream(&buffer);
    return 0;
  }
  return 0;
}

void CSoundManager::RegisterStream(CSoundBuffer* buffer) {
  std::lock_guard<CLock> lock(m_registryLock);
  if (std::find(m_streams.begin(), m_streams.end(), buffer) == m_streams.end()) m_streams.push_back(buffer);
}

int CSoundManager::UnregisterStream(CSoundBuffer* buffer) {
  if (!m_initialised) return 0;
  std::lock_guard<CLock> lock(m_registryLock);
  auto it = std::find(m_streams.begin(), m_streams.end(), buffer);
  if (it == m_streams.end()) return 0;
  m_streams.erase(it);
  return 1;
}

size_t CSoundManager::streamCount() const {
  std::lock_guard<CLock> lock(m_registryLock);
  return m_streams.size();
}

void CSoundManager::RestoreAll() {
  if (!m_initialised) return;
  std::lock_guard<CLock> lock(m_registryLock);
  for (CSoundBuffer* b : m_streams) b->RestoreLost();
}

LRESULT CSoundManager::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_ACTIVATEAPP && wParam != 0) RestoreAll();
  return 0;
}

void CSoundManager::Pump() {
  if (!m_initialised || !m_device->IsNull()) return;
  const uint32_t now = m_clock->NowMs();
  uint32_t due = 0;
  // The mix stops at each tick's due time so that the refill meets the device as it stood then.
  // With ticks due at 500 and 1000 and now at 1200, it mixes to 500, ticks, mixes to 1000, ticks,
  // and ends at 1200.
  while (m_clockTimer && m_clockTimer->NextDue(now, due)) {
    m_device->MixUntil(due);
    m_clockTimer->RunNext();
  }
  m_device->MixUntil(now);
}
