#include "engine/task/game_task.h"

#include "engine/task/listener_list.h"
#include "engine/task/task_list.h"

CGameTask::CGameTask(ITaskHost& host, std::string taskName, std::string listenerName) : m_host(host) {
  CTask::name = std::move(taskName);
  CWindowListener::name = std::move(listenerName);
}

CGameTask::~CGameTask() {
  if (CListenerList* listeners = m_host.ListenerList()) listeners->Unregister(this);
}

int CGameTask::Enter(uint32_t priority) {
  CTaskList* tasks = m_host.TaskList();
  if (!tasks) return 1;
  if (priority == 0 || priority == 0xFFFFFFFF) return 1;  // refused before anything changes
  if (CListenerList* listeners = m_host.ListenerList()) listeners->RegisterListener(this, 0);
  if (tasks->Contains(this)) {
    if (!removeRequested) return 2;
    // Ended (or suspended) and started again before the sweep: keep it instead of letting
    // the sweep take the task away while its listener stays registered.
    removeRequested = 0;
    holdFlag = 0;
    return tasks->Move(this, priority);
  }
  removeRequested = 0;  // an End while out of the list must not remove the next run at once
  return tasks->Insert(this, priority);
}

int CGameTask::Start(uint32_t priority) {
  if (priority == 0 || priority == 0xFFFFFFFF) return 1;
  savedPriority = priority;
  int result = Enter(priority);
  advanceRequested = 0;
  advanceRequested2 = 0;
  return result;
}

void CGameTask::End() {
  removeRequested = 1;
  detachRequested = 1;
  if (owner && phaseHandlers[kEndCallbackEntry]) {
    // Cleared before the call: the callback may reopen this task with a new owner and callback.
    Handler callback = std::move(phaseHandlers[kEndCallbackEntry]);
    phaseHandlers[kEndCallbackEntry] = nullptr;
    owner = nullptr;
    callback();
  }
  advanceRequested2 = 0;
}

void CGameTask::Suspend(int on) {
  CTaskList* tasks = m_host.TaskList();
  if (!tasks) return;
  if (on == 1) {
    if (tasks->Contains(this)) {
      removeRequested = 1;
      detachRequested = 1;
    }
    return;
  }
  if (!tasks->Contains(this) || removeRequested) Enter(savedPriority);
}

LRESULT CGameTask::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
  const bool click = (message == WM_KEYUP && wParam == VK_RETURN) || message == WM_LBUTTONUP || message == WM_RBUTTONUP;
  if (click && acceptsInput == 1) {
    advanceRequested = 1;
    advanceRequested2 = 1;
  }
  return 0;
}
