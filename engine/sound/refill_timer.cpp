/*
 * Two one-shot timers that call a buffer's OnStreamTimer when its tick falls due. Pending ticks
 * are keyed by buffer, so arming again replaces the earlier one, and the new id lets the buffer
 * tell a stale tick from the current one. Both take the entry out before running it, so a tick can
 * arm its successor.
 */
#include "engine/sound/refill_timer.h"

#include "engine/sound/sound_buffer.h"
#include "platform/clock.h"

// The thread is the last member declared, so all that Loop uses exists before it starts.
CThreadRefillTimer::CThreadRefillTimer() : m_thread([this] { Loop(); }) {}

CThreadRefillTimer::~CThreadRefillTimer() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
    m_pending.clear();
  }
  // The mutex is released by now, as Loop needs it to see m_quit and return.
  m_changed.notify_all();
  m_thread.join();
}

uint32_t CThreadRefillTimer::Arm(CSoundBuffer* buffer, uint32_t delayMs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const uint32_t id = m_nextId++;
  // Id 0 means no tick, so the count goes from 0xFFFFFFFF to 1.
  if (m_nextId == 0) m_nextId = 1;
  m_pending[buffer] = {Clock::now() + std::chrono::milliseconds(delayMs), id};
  m_changed.notify_all();
  return id;
}

void CThreadRefillTimer::Cancel(CSoundBuffer* buffer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pending.erase(buffer);
}

void CThreadRefillTimer::WaitIdle(CSoundBuffer* buffer) {
  // A tick waiting here for itself to finish would never return.
  if (std::this_thread::get_id() == m_thread.get_id()) return;
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [&] { return m_running != buffer; });
}

size_t CThreadRefillTimer::pendingCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pending.size();
}

void CThreadRefillTimer::Loop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_quit) {
    if (m_pending.empty()) {
      m_changed.wait(lock);
      continue;
    }
    auto first = m_pending.begin();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
      if (it->second.due < first->second.due) first = it;
    }
    const Clock::time_point due = first->second.due;  // the entry may go while we wait
    if (Clock::now() < due) {
      m_changed.wait_until(lock, due);
      // Searches afresh after each wake, since an earlier tick may have been armed or this one
      // cancelled.
      continue;
    }
    CSoundBuffer* buffer = first->first;
    const uint32_t id = first->second.id;
    m_pending.erase(first);
    m_running = buffer;  // a buffer being destroyed waits for this to clear
    // The tick may call Arm, which takes this mutex, so holding it here would deadlock.
    lock.unlock();
    buffer->OnStreamTimer(id);
    lock.lock();
    m_running = nullptr;
    m_changed.notify_all();
  }
}

uint32_t CClockRefillTimer::Arm(CSoundBuffer* buffer, uint32_t delayMs) {
  const uint32_t id = m_nextId++;
  if (m_nextId == 0) m_nextId = 1;
  // Counting from the due time keeps late frames from adding drift: a tick due at 1000 but run at
  // 1016 with a delay of 250 arms the next for 1250, not 1266.
  const uint32_t base = m_inTick ? m_tickTime : m_clock.NowMs();
  m_pending[buffer] = {base + delayMs, id};
  return id;
}

void CClockRefillTimer::Cancel(CSoundBuffer* buffer) { m_pending.erase(buffer); }

const std::pair<CSoundBuffer* const, CClockRefillTimer::Pending>* CClockRefillTimer::Earliest() const {
  const std::pair<CSoundBuffer* const, Pending>* best = nullptr;
  for (const auto& entry : m_pending) {
    // Earlier time first (the clock wraps, so compare differences); the older tick on a tie.
    if (!best || static_cast<int32_t>(entry.second.due - best->second.due) < 0 ||
        (entry.second.due == best->second.due && entry.second.id < best->second.id)) {
      best = &entry;
    }
  }
  return best;
}

bool CClockRefillTimer::NextDue(uint32_t nowMs, uint32_t& dueMs) const {
  const auto* first = Earliest();
  // The signed difference survives the wrap: a tick due at 0xFFFFFFFB is 10 ms overdue when the
  // clock shows 5.
  if (!first || static_cast<int32_t>(nowMs - first->second.due) < 0) return false;
  dueMs = first->second.due;
  return true;
}

void CClockRefillTimer::RunNext() {
  const auto* first = Earliest();
  if (!first) return;
  CSoundBuffer* buffer = first->first;
  const Pending tick = first->second;
  m_pending.erase(buffer);
  m_inTick = true;
  m_tickTime = tick.due;
  buffer->OnStreamTimer(tick.id);
  m_inTick = false;
}
