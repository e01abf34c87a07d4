#include "game/script/message/draw_message.h"

#include "engine/task/task_list.h"
#include "platform/sjis.h"

CDrawMessage::CDrawMessage(CMessageWindows& windows, Hooks hooks) : m_windows(windows), m_hooks(std::move(hooks)) {
  name = SJ("CDrawMessage::【メッセージ表示を管理】");
  SetPhaseHandler(kDrawPhase, &CDrawMessage::Draw);
}

int CDrawMessage::Start(CTaskList& list) { return list.Insert(this, kPriority); }

void CDrawMessage::Draw() {
  if (!visible || !m_hooks.target) return;
  const PixelView target = m_hooks.target();
  const MessageFrameState frame = m_hooks.frameState ? m_hooks.frameState() : MessageFrameState{};
  if (m_hooks.beforeWindows) m_hooks.beforeWindows();
  Rect touched;
  const bool ended = m_windows.Draw(target, frame, &touched);
  if (m_hooks.afterWindows) m_hooks.afterWindows();
  if (m_hooks.touched && touched.right > touched.left) m_hooks.touched(touched);
  if (ended && m_hooks.revealEnded) m_hooks.revealEnded();
}
