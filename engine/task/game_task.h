#pragma once
// The base of every game screen and effect: a task and a window listener at once, with start,
// end and suspend, an owner with an end callback, and a click-to-advance detector.
// Both halves have a `name`: write CTask::name (the display name) or CWindowListener::name.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/task/task.h"
#include "engine/task/task_host.h"
#include "engine/task/window_listener.h"

class CGameTask : public CTask, public CWindowListener {
 public:
  static constexpr uint32_t kDefaultPriority = 0x80000000;
  static constexpr int kEndCallbackEntry = 2;  // phaseHandlers entry holding the end callback

  // taskName: "CTitle::【タイトル】" (Shift-JIS); listenerName: the bare class name.
  CGameTask(ITaskHost& host, std::string taskName, std::string listenerName);
  ~CGameTask() override;

  // Registers the listener half, remembers the priority and enters the task list; returns
  // Insert's result (0 entered, 1 priority refused, 2 already running). A task ended or
  // suspended earlier in the same phase is still linked: starting it cancels that removal.
  int Start(uint32_t priority = kDefaultPriority);
  // Leaves the list and the listener list at the next sweep and purge, then tells the owner.
  void End();
  // on 1: leave without the end callback, keeping all state; otherwise: come back at the
  // priority of the last Start.
  void Suspend(int on);

  void SetOwner(void* owner) { this->owner = owner; }
  void* GetOwner() const { return owner; }
  // The end callback, called once by End when an owner is set.
  void SetOnEnd(Handler callback) { phaseHandlers[kEndCallbackEntry] = std::move(callback); }
  template <typename T>
  void SetOnEnd(T* ownerObject, void (T::*member)()) {
    SetOwner(ownerObject);
    SetOnEnd([ownerObject, member] { (ownerObject->*member)(); });
  }

  // The click-to-advance detector: Enter released, or a mouse button released.
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  ITaskHost& host() { return m_host; }

  int acceptsInput = 1;      // arms the detector
  int advanceRequested = 0;  // set with advanceRequested2 by the detector; tasks read and clear them
  int advanceRequested2 = 0;
  void* owner = nullptr;
  uint32_t savedPriority = kDefaultPriority;

 private:
  // Enters (or stays in) the list at priority, cancelling a pending removal.
  int Enter(uint32_t priority);

  ITaskHost& m_host;
};
