#include "engine/task/listener_list.h"

#include <algorithm>
#include <mutex>

bool CListenerList::IsRegistered(const CWindowListener* listener) const {
  std::lock_guard guard(m_lock);
  return listener && std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

int CListenerList::RegisterListener(CWindowListener* listener, int kind) {
  if (!listener) return 0;
  // The duplicate scan runs under the lock too: the sound thread may register meanwhile.
  std::lock_guard guard(m_lock);
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
    listener->detachRequested = 0;
    return 1;
  }
  if (m_count >= kMaxListeners) return 0;
  listener->listenerKind = kind;
  m_listeners.push_back(listener);
  ++m_count;
  return 1;
}

LRESULT CListenerList::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard guard(m_lock);
  ++m_dispatchDepth;
  LRESULT result = 0;
  // Listeners registered by a listener are appended and see this message too.
  for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
    CWindowListener* l = *it;
    if (!l || l->detachRequested || l->muted) continue;
    result = l->OnMessage(window, message, wParam, lParam);
    if (result != 0) break;
  }
  --m_dispatchDepth;
  // A dispatch inside a listener leaves the list alone: the outer one is walking it.
  if (m_dispatchDepth == 0) PurgeLocked();
  if (result != 0) return result;
  if (m_defaultSuppressed) return 0;
  return m_defaultResult ? m_defaultResult(window, message, wParam, lParam) : 0;
}

void CListenerList::Purge() {
  std::lock_guard guard(m_lock);
  if (m_dispatchDepth == 0) PurgeLocked();
}

void CListenerList::PurgeLocked() {
  for (auto it = m_listeners.begin(); it != m_listeners.end();) {
    CWindowListener* l = *it;
    if (l && !l->detachRequested) {
      ++it;
      continue;
    }
    if (l) {
      l->detachRequested = 0;
      if (l->listenerKind != 1) l->muted = 0;
      --m_count;
    }
    it = m_listeners.erase(it);
  }
}

void CListenerList::Unregister(CWindowListener* listener) {
  std::lock_guard guard(m_lock);
  auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (it == m_listeners.end()) return;
  --m_count;
  if (m_dispatchDepth > 0)
    *it = nullptr;  // the dispatch is walking the list; erase at its purge
  else
    m_listeners.erase(it);
}

int CListenerList::count() const {
  std::lock_guard guard(m_lock);
  return m_count;
}
