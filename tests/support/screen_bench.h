#pragma once
// What a system screen's unit test runs the screen on: a task list and its host, a surface
// manager in 8888 with an 800 × 600 back buffer, and the frames of the main loop. A screen's
// fixture derives from it, so its members (built after these) can be given the host and the
// back buffer.
#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/task.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"

struct ScreenBench {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;

  ScreenBench() {
    surfaces.SetFormatCode(kFormat8888);
    surfaces.CreateSurface(back, 800, 600);
  }
  // n frames: the update phase, then the draw phase, as the main loop runs them.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
    }
  }
};
