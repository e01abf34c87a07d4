#pragma once
// The priority-ordered task list. From the "HeadTask" sentinel (priority 0) to the "TailTask"
// sentinel (0xFFFFFFFF) priorities never decrease; real tasks use 1 to 0xFFFFFFFE. Removal is
// deferred to the sweep after each phase, and deletion of owned tasks to the end of a frame.
#include <cstdint>
#include <vector>

#include "engine/task/task.h"

class CTaskList {
 public:
  static constexpr uint32_t kLowestPriority = 1;
  static constexpr uint32_t kHighestPriority = 0xFFFFFFFE;

  CTaskList();
  virtual ~CTaskList();
  CTaskList(const CTaskList&) = delete;
  CTaskList& operator=(const CTaskList&) = delete;

  // 0: linked after the last task of lower priority (so the newest of equals runs first);
  // 1: priority refused (0 or 0xFFFFFFFF, the sentinels'); 2: already in this list or another.
  int Insert(CTask* task, uint32_t priority);
  // 1 when the task is reachable from the head.
  int Contains(const CTask* task) const;
  // 0: unlinked; 3: unlinked and queued for deletion (deleteOnRemove); 2: not in a list
  // (the tail, or never linked); 1: the head. The task keeps its stale links.
  int Unlink(CTask* task);
  // Moves a linked task to a new priority (an unlinked one is inserted); results as Insert,
  // except that a task already at that priority stays where it is and gives 0.
  int Move(CTask* task, uint32_t priority);
  // Unlinks every task whose removal was asked for, clearing its removal and hold flags.
  void Sweep();
  // Runs phase on every task from head to tail, then sweeps. A task linked during the walk
  // runs in this pass only if it lands after the running task.
  void RunPhase(int phase);
  void BeginFrame();
  // Deletes the queued tasks unless the last phase queued some (those wait for a later frame).
  void EndFrame();
  // Unlinks every task, then deletes every queued one. For the owner of a private list.
  void RemoveAll();

  CTask* head() { return &m_head; }
  CTask* tail() { return &m_tail; }
  const CTask* head() const { return &m_head; }
  const CTask* tail() const { return &m_tail; }
  const std::vector<CTask*>& pendingDeletes() const { return m_pendingDeletes; }
  int frameDepth() const { return m_frameDepth; }

 private:
  static bool IsValidPriority(uint32_t priority) { return priority != 0 && priority != 0xFFFFFFFF; }
  void DeletePending();

  CTask m_head;
  CTask m_tail;
  std::vector<CTask*> m_pendingDeletes;
  int m_frameDepth = 0;
  int m_deletionsQueued = 0;
};
