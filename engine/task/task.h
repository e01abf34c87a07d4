#pragma once
// The task: anything that lives through more than one frame (screens, effects, the message
// window, sound processes, the presenter). Tasks sit in one priority-ordered CTaskList that
// the main loop walks once per phase; each phase calls the task's handler for it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CTaskList;

class CTask {
 public:
  static constexpr int kPhaseCount = 16;
  // A handler runs with the task as its object; derived classes install member functions
  // (SetPhaseHandler(0, &CTitle::Update)) and swap them at run time to change state.
  using Handler = std::function<void()>;

  CTask();
  virtual ~CTask();
  CTask(const CTask&) = delete;  // handlers hold the task's address
  CTask& operator=(const CTask&) = delete;

  // Calls handler phase unless the task is held or about to be removed.
  void RunPhase(int phase);

  void SetPhaseHandler(int phase, Handler handler);
  template <typename T>
  void SetPhaseHandler(int phase, void (T::*member)()) {
    T* self = static_cast<T*>(this);
    SetPhaseHandler(phase, [self, member] { (self->*member)(); });
  }

  // Phase 0 updates, phase 1 draws; the main list runs only those two.
  static constexpr int kUpdatePhase = 0;
  static constexpr int kDrawPhase = 1;

  // Fields the list, the screens and the task viewer read and set directly.
  int holdFlag = 0;         // while non-zero the handlers are skipped; cleared when the task leaves the list
  int removeRequested = 0;  // asks the list to unlink the task at its next sweep
  int deleteOnRemove = 0;   // the list owns the task and deletes it after unlinking
  std::string name = "DefaultName";
  std::array<Handler, kPhaseCount> phaseHandlers;  // empty: does nothing
  uint32_t priority = 0;                           // lower runs first in each phase (and draws underneath)
  CTask* next = nullptr;
  CTask* prev = nullptr;

  // The list the task is linked in, or null (its links may then be stale).
  CTaskList* list() const { return m_list; }

 private:
  friend class CTaskList;
  CTaskList* m_list = nullptr;
};
