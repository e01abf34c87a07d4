#pragma once
// The window's listeners, in registration order. The window procedure offers every message
// to them through Dispatch; registration and dispatch hold the list's lock.
#include <functional>
#include <list>

#include "engine/task/window_listener.h"
#include "platform/lock.h"

class CListenerList {
 public:
  static constexpr int kMaxListeners = 256;
  // What the window answers when no listener does (the platform's default handling).
  using DefaultResult = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

  // 1 on success (an already registered listener has its pending detach cancelled);
  // 0 when 256 listeners are registered.
  int RegisterListener(CWindowListener* listener, int kind);
  // The first non-zero answer, or (when none answers) 0 if the default is suppressed,
  // else the default result.
  LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Drops every listener whose detach was asked for.
  void Purge();
  // Drops a listener at once (its object is going away); safe inside a dispatch.
  void Unregister(CWindowListener* listener);

  // Non-zero: unanswered messages give 0 instead of the default result.
  void SetDefaultSuppressed(int suppressed) { m_defaultSuppressed = suppressed; }
  void SetDefaultResult(DefaultResult handler) { m_defaultResult = std::move(handler); }

  int count() const;
  bool IsRegistered(const CWindowListener* listener) const;

 private:
  void PurgeLocked();

  mutable CLock m_lock;
  std::list<CWindowListener*> m_listeners;  // null: unregistered during a dispatch, erased at the purge
  int m_count = 0;
  int m_dispatchDepth = 0;
  int m_defaultSuppressed = 0;
  DefaultResult m_defaultResult;
};
