#include "engine/task/task_list.h"

CTaskList::CTaskList() {
  m_head.name = "HeadTask";
  m_head.priority = 0;
  m_tail.name = "TailTask";
  m_tail.priority = 0xFFFFFFFF;
  m_head.next = &m_tail;
  m_tail.prev = &m_head;
}

CTaskList::~CTaskList() {
  // Owned tasks still linked at the end are deleted too; the others are only let go.
  RemoveAll();
  m_head.next = nullptr;
  m_tail.prev = nullptr;
}

int CTaskList::Insert(CTask* task, uint32_t priority) {
  if (!IsValidPriority(priority)) return 1;
  if (task->m_list || Contains(task)) return 2;  // in this list, or linked in another
  task->priority = priority;
  // The last node whose priority is lower than the new one; the head (0) always qualifies.
  CTask* after = &m_head;
  for (CTask* p = m_head.next; p && p != &m_tail; p = p->next)
    if (p->priority < priority) after = p;
  task->next = after->next;
  task->prev = after;
  after->next->prev = task;
  after->next = task;
  task->m_list = this;
  return 0;
}

int CTaskList::Contains(const CTask* task) const {
  for (const CTask* p = &m_head; p; p = p->next)
    if (p == task) return 1;
  return 0;
}

int CTaskList::Unlink(CTask* task) {
  if (!task->next) return 2;
  if (!task->prev) return 1;
  // A task unlinked before still has its stale links; joining them again would cut the list.
  if (task->m_list != this) return 2;
  task->prev->next = task->next;
  task->next->prev = task->prev;
  task->m_list = nullptr;
  if (task->deleteOnRemove) {
    task->deleteOnRemove = 0;
    m_pendingDeletes.push_back(task);
    m_deletionsQueued = 1;
    return 3;
  }
  return 0;
}

int CTaskList::Move(CTask* task, uint32_t priority) {
  if (!IsValidPriority(priority)) return 1;
  if (task == &m_head || task == &m_tail) return 2;
  if (task->m_list != this) return Insert(task, priority);
  if (task->priority == priority) return 0;
  task->prev->next = task->next;
  task->next->prev = task->prev;
  task->m_list = nullptr;
  return Insert(task, priority);
}

void CTaskList::Sweep() {
  for (CTask* p = m_head.next; p && p != &m_tail;) {
    CTask* following = p->next;
    if (p->removeRequested) {
      p->removeRequested = 0;
      p->holdFlag = 0;
      Unlink(p);
    }
    p = following;
  }
}

void CTaskList::RunPhase(int phase) {
  m_deletionsQueued = 0;
  for (CTask* p = &m_head; p && p != &m_tail;) {
    p->RunPhase(phase);
    p = p->next;  // read only now: the handler may have linked tasks after this one
  }
  Sweep();
}

void CTaskList::BeginFrame() { ++m_frameDepth; }

void CTaskList::EndFrame() {
  --m_frameDepth;
  if (m_deletionsQueued == 0) DeletePending();
}

void CTaskList::RemoveAll() {
  for (CTask* p = m_head.next; p && p != &m_tail;) {
    CTask* following = p->next;
    p->removeRequested = 0;
    p->holdFlag = 0;
    Unlink(p);
    p = following;
  }
  DeletePending();
}

void CTaskList::DeletePending() {
  // A task's destructor may queue more; keep going until the queue stays empty.
  while (!m_pendingDeletes.empty()) {
    std::vector<CTask*> batch;
    batch.swap(m_pendingDeletes);
    for (CTask* task : batch) delete task;
  }
}
