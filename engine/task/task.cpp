#include "engine/task/task.h"

#include "engine/task/task_list.h"

CTask::CTask() = default;

CTask::~CTask() {
  // An owner may destroy a task that is still linked (at shutdown, in any order): take it out
  // so the list is never left pointing at it.
  if (m_list) {
    deleteOnRemove = 0;  // being destroyed already
    m_list->Unlink(this);
  }
}

void CTask::RunPhase(int phase) {
  if (removeRequested || holdFlag) return;
  if (phase < 0 || phase >= kPhaseCount || !phaseHandlers[phase]) return;
  // A handler may install another for its own phase; run a copy so the one running stays alive.
  Handler handler = phaseHandlers[phase];
  handler();
}

void CTask::SetPhaseHandler(int phase, Handler handler) {
  if (phase < 0 || phase >= kPhaseCount) return;
  phaseHandlers[phase] = std::move(handler);
}
