#pragma once
// The base of the screen transitions: a task at 0x80000000 that turns the screen from an old
// picture into a new one over a duration, one frame in each draw phase, and tells its owner at
// the end. A click or Enter released while it runs ends it in that frame with the new picture
// on the screen. Progress is computed in 64 bits from the clock, so a long duration or a
// stalled frame never wraps back; it is clamped to the end.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/game_task.h"
#include "platform/clock.h"

struct Rect;

// What every transition shares: the task host, the clock and the trace.
struct CTransitionContext {
  ITaskHost& host;
  IClock& clock;
  std::function<void(std::string_view)> trace = {};  // "transition NAME MS start|end"; empty: off
};

class CUpdateTransition : public CGameTask {
 public:
  static constexpr uint32_t kPriority = 0x80000000;

  CUpdateTransition(CTransitionContext& context, const char* className);

  bool running() const { return m_running; }
  const char* className() const { return m_className; }
  // The end callback of the current run (called once, at its end).
  void SetEndCallback(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }
  // Ends a run without its callback (the game it belonged to has ended).
  void Cancel() {
    m_onEnd = nullptr;
    Stop();
  }

 protected:
  // Stores the common arguments, sets the start time and enters the task list; a run still
  // going is restarted with the new arguments.
  void Begin(uint32_t durationMs, CDirectDrawSurface& screen, const CDirectDrawSurface* old,
             const CDirectDrawSurface& next);
  // Milliseconds since the start (or the last Restart), 64 bits.
  uint64_t Elapsed() const;
  void RestartClock();
  // The stepped progress with `steps` steps: floor(elapsed / s) × m with s = max(1, D / steps)
  // and m = max(1, steps / D), capped at cap.
  int Stepped(int steps, int cap) const;
  // The new picture on the screen (the rectangle when one was given), then the end.
  void Finish();
  // The end without drawing.
  void Stop();
  void CopyOld();
  void CopyNew();

  virtual void DrawFrame() = 0;
  // A click: the new picture at once, and the end.
  virtual void Skip() { Finish(); }
  // Buffers a run allocated, released at its end.
  virtual void ReleaseRun() {}

  CTransitionContext& m_context;
  CDirectDrawSurface* m_screen = nullptr;
  const CDirectDrawSurface* m_old = nullptr;
  const CDirectDrawSurface* m_new = nullptr;
  uint32_t m_duration = 1;
  int m_x = 0, m_y = 0, m_width = 0, m_height = 0;  // the rectangle that changes

 private:
  void OnDraw();

  const char* m_className;
  uint32_t m_start = 0;
  bool m_running = false;
  std::function<void()> m_onEnd;
};
