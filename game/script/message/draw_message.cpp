/*
 * Runs one frame of window drawing as a task phase: asks the windows what changed, has the scene
 * under that area repainted, paints the windows there and reports the rectangle to present. The
 * constructor registers Draw as the phase handler, and Start enters the task in the list. Draw
 * passes the same frame state to BeginFrame and, after Paint, to EndFrame.
 */
#include "game/script/message/draw_message.h"

#include "engine/task/task_list.h"
#include "game/script/message/message_blend.h"
#include "game/script/message/message_draw_list.h"
#include "platform/sjis.h"

CDrawMessage::CDrawMessage(CMessageWindows& windows, Hooks hooks) : m_windows(windows), m_hooks(std::move(hooks)) {
  name = SJ("CDrawMessage::【メッセージ表示を管理】");
  SetPhaseHandler(kDrawPhase, &CDrawMessage::Draw);
}

int CDrawMessage::Start(CTaskList& list) { return list.Insert(this, kPriority); }

void CDrawMessage::Draw() {
  if (!visible || !m_hooks.target) {
    m_windows.ForgetDrawn();
    return;
  }
  const PixelView target = m_hooks.target();
  const MessageFrameState frame = m_hooks.frameState ? m_hooks.frameState() : MessageFrameState{};
  const Rect screen{0, 0, target.width, target.height};
  Rect changed = message_draw_list::Clip(m_windows.BeginFrame(frame), screen);
  if (m_hooks.restore && m_hooks.overlays)
    message_blend::Grow(changed, message_draw_list::Clip(m_hooks.overlays(), screen));
  if (m_hooks.beforeWindows) m_hooks.beforeWindows();
  Rect touched;
  if (m_hooks.restore) {
    Rect repainted = m_hooks.repainted ? message_draw_list::Clip(m_hooks.repainted(), screen) : Rect{};
    // If the scene already repainted x 0..100 and the change spans 20..40 within it, restore is
    // skipped; otherwise the area it painted is joined to repainted.
    if (!message_draw_list::Contains(repainted, changed))
      message_blend::Grow(repainted, message_draw_list::Clip(m_hooks.restore(changed), screen));
    // Everything under this area is the bare scene now: the windows go over all of it, and all
    // of it goes to the screen.
    touched = repainted;
    // drawn is not passed on: where a window vanished nothing may be drawn, yet the bare scene
    // there must still reach the screen, so touched stays the whole repainted area.
    Rect drawn;
    m_windows.Paint(target, touched, &drawn);
  } else {
    m_windows.Paint(target, screen, &touched);
  }
  if (m_hooks.afterWindows) m_hooks.afterWindows();
  if (m_hooks.touched && touched.right > touched.left) m_hooks.touched(touched);
  if (m_windows.EndFrame(frame) && m_hooks.revealEnded) m_hooks.revealEnded();
}
