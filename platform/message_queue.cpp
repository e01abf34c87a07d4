/*
 * Keeps platform messages in arrival order and merges some of them as they are pushed. Merging
 * looks only at the last waiting message, so nothing is moved past another.
 */
#include "platform/message_queue.h"

#include <algorithm>

void CMessageQueue::Push(const PlatformMessage& message) {
  if (!m_queue.empty()) {
    PlatformMessage& last = m_queue.back();
    // Only the newest of adjacent moves is kept; with a click between two moves, both stay.
    if (message.message == WM_MOUSEMOVE && last.message == WM_MOUSEMOVE) {
      last = message;
      return;
    }
    // An auto-repeat press of the key whose press is still waiting raises its repeat count
    // (low 16 bits of lParam) instead of queueing another press.
    const bool repeat = (message.lParam & kKeyRepeatBit) != 0;
    if (repeat && (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
        last.message == message.message && last.wParam == message.wParam) {
      const LPARAM count = last.lParam & 0xFFFF;
      // The count stops at 0xFFFF, as one more would carry into the flag bits above it.
      if (count < 0xFFFF) last.lParam = (last.lParam & ~LPARAM(0xFFFF)) | (count + 1);
      return;
    }
  }
  m_queue.push_back(message);
}

bool CMessageQueue::Pop(PlatformMessage& out) {
  if (m_queue.empty()) return false;
  out = m_queue.front();
  m_queue.pop_front();
  return true;
}

bool CMessageQueue::Peek(PlatformMessage& out) const {
  if (m_queue.empty()) return false;
  out = m_queue.front();
  return true;
}

// Returns how many messages were removed. With keepFirstOf 0 none of the listed kinds is spared;
// otherwise the first message of that kind stays.
size_t CMessageQueue::Remove(std::initializer_list<UINT> kinds, UINT keepFirstOf) {
  bool kept = keepFirstOf == 0;
  const size_t before = m_queue.size();
  std::erase_if(m_queue, [&](const PlatformMessage& m) {
    if (std::find(kinds.begin(), kinds.end(), m.message) == kinds.end()) return false;
    if (!kept && m.message == keepFirstOf) {
      kept = true;
      return false;
    }
    return true;
  });
  return before - m_queue.size();
}
