/*
 * Runs a yes/no question as a task: Ask loads the pictures and starts it, OnMessage notes keys,
 * clicks and pointer positions, and Draw, the phase handler, turns these into an answer and steps
 * the fades. A click with a button lit starts the fade-out, and Close ends the task when that is
 * done. As all progress happens in Draw, timing counts frames, not milliseconds.
 */
#include "game/screens/yes_no_manager.h"

#include <algorithm>
#include <array>

#include "engine/task/task_list.h"
#include "game/screens/key_focus.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

namespace {
// Indexed by kind, so the order matters; Ask checks the range first.
constexpr std::array<const char*, CYesNoManager::kKindCount> kPanels = {
    "dlg_end.bmp",  "dlg_end.bmp",  "dlg_title.bmp",  "dlg_scene.bmp",  "dlg_end.bmp",
    "dlg_load.bmp", "dlg_save.bmp", "dlg_update.bmp", "dlg_delete.bmp", "sys_def_base1.bmp"};
constexpr const char* kButtonPicture = "dialog_item.bmp";
constexpr int kFadeStep = 50;

// With Yes at x 278 and width 96, pixels 278 to 373 hit and 374 misses.
bool Inside(int x, int y, int left, int top, int width, int height) {
  return x >= left && x <= left + width - 1 && y >= top && y <= top + height - 1;  // inclusive edges
}
const char* AnswerName(int answer) { return answer == CYesNoManager::kYes ? "yes" : "no"; }
}  // namespace

CYesNoManager::CYesNoManager(ITaskHost& host, YesNoParts parts)
    : CGameTask(host, SJ("CYesNoManager::【YESNOを管理】"), "CYesNoManager"), m_parts(std::move(parts)) {
  SetPhaseHandler(kDrawPhase, &CYesNoManager::Draw);
}

int CYesNoManager::Ask(int kind) {
  if (kind < 0 || kind >= kKindCount) {
    Trace("refused kind " + std::to_string(kind));
    return 0;
  }
  if (m_parts.confirmationsOn && !m_parts.confirmationsOn()) {
    m_answer = kYes;
    Trace("kind " + std::to_string(kind) + " answered yes (confirmations are off)");
    return 1;
  }
  // An open question keeps its kind and progress; the 1 returned does not tell it from a newly
  // opened one.
  if (list() != nullptr && !removeRequested) return 1;
  if (m_parts.loadSurface) {
    m_parts.loadSurface(m_panel, kPanels[static_cast<size_t>(kind)]);
    m_parts.loadSurface(m_buttons, kButtonPicture);
  }
  m_kind = kind;
  Start(kPriority);
  m_open = true;
  m_alpha = 0;
  m_closing = false;
  m_clicked = false;
  // Makes the first frame after the fade-in test the pointer where it already rests, which also
  // replaces an answer left from an earlier question.
  m_mouseMoved = true;
  m_keyboard = false;
  m_yesFade = m_noFade = 0;
  if (m_parts.mouse) std::tie(m_mouseX, m_mouseY) = m_parts.mouse();
  Trace("open kind " + std::to_string(kind) + " " + kPanels[static_cast<size_t>(kind)]);
  return 1;
}

// Leaves m_answer and m_kind alone, since the caller reads the answer after the dialog is gone.
void CYesNoManager::Close() {
  End();
  m_panel.Release();
  m_buttons.Release();
  m_open = false;
  Trace("closed kind " + std::to_string(m_kind) + ", answer " + std::to_string(m_answer));
}

void CYesNoManager::Draw() {
  if (!m_parts.target) return;
  CDirectDrawSurface& target = m_parts.target();
  target.TintRect(0, 0, target.width(), target.height(), m_alpha / 4, 0, 0, 0);
  // Fading in draws at 0, 50, 100, 150, 200 and 250, then the capped 255 lets the dialog be
  // answered. Fading out draws from 255 down to 5; as 5 - 50 is below zero, that sixth frame also
  // closes it.
  if (m_alpha < 255 || m_closing) {
    target.BitBltAlpha(kPanelX, kPanelY, kPanelWidth, kPanelHeight, m_panel, 0, 0, m_alpha);
    if (!m_closing) {
      m_alpha = std::min(m_alpha + kFadeStep, 255);
      m_clicked = false;  // a click while it fades in is not an answer
    } else if (m_alpha - kFadeStep < 0) {
      m_alpha = 0;
      Close();
    } else {
      m_alpha -= kFadeStep;
    }
    return;
  }
  target.InnerAlphaBlt(kPanelX, kPanelY, kPanelWidth, kPanelHeight, m_panel, 0, 0);
  if (m_mouseMoved) {
    m_keyboard = false;
    // Kept so that the sound plays on entering a button, not on each move within it.
    const int before = m_answer;
    m_answer = kNone;
    if (Inside(m_mouseX, m_mouseY, kPanelX + kYesX, kPanelY + kButtonY, kButtonWidth, kButtonHeight)) m_answer = kYes;
    if (Inside(m_mouseX, m_mouseY, kPanelX + kNoX, kPanelY + kButtonY, kButtonWidth, kButtonHeight)) m_answer = kNo;
    if (m_answer != kNone && m_answer != before && m_parts.sound) m_parts.sound(SJ("onmouse.ogg"));
    m_mouseMoved = false;
  }
  if (m_clicked && m_answer != kNone) {
    if (m_parts.sound) m_parts.sound(m_answer == kYes ? SJ("ok.ogg") : SJ("cancel.ogg"));
    m_closing = true;
    Trace(std::string("answered ") + AnswerName(m_answer));
  }
  DrawButton(kYes, kYesX, 0, m_yesFade);
  DrawButton(kNo, kNoX, kButtonHeight, m_noFade);
  if (m_keyboard && !m_closing && m_answer != kNone)
    DrawFocusFrame(target, kPanelX + (m_answer == kYes ? kYesX : kNoX), kPanelY + kButtonY, kButtonWidth,
                   kButtonHeight);
  // A click lasts one frame; made with no button lit, it is dropped here instead of answering once
  // the pointer reaches one.
  m_clicked = false;
}

// The caller's fade level lives on between frames: from 0 to full takes 7 frames at 40 each, back
// to 0 takes 26 at 10. The lit picture, at x 96 of the sheet, is blended over the plain one at x 0
// by that level.
void CYesNoManager::DrawButton(int answer, int x, int sourceY, int& fade) {
  CDirectDrawSurface& target = m_parts.target();
  const bool lit = m_answer == answer;
  fade = lit ? std::min(fade + 40, 255) : std::max(fade - 10, 0);
  const int left = kPanelX + x, top = kPanelY + kButtonY;
  if (fade == 0) {
    target.InnerAlphaBlt(left, top, kButtonWidth, kButtonHeight, m_buttons, lit ? kButtonWidth : 0, sourceY);
  } else {
    target.InnerAlphaBlt(left, top, kButtonWidth, kButtonHeight, m_buttons, 0, sourceY);
    target.BitBltAlpha(left, top, kButtonWidth, kButtonHeight, m_buttons, kButtonWidth, sourceY, fade);
  }
}

LRESULT CYesNoManager::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_LEFT || wParam == VK_RIGHT) {
        if (m_parts.sound) m_parts.sound(SJ("onmouse.ogg"));
        m_answer = wParam == VK_LEFT ? kYes : kNo;
        m_keyboard = true;
        m_mouseMoved = false;  // pressed while it fades in, the key's answer stands
      }
      return 1;
    case WM_KEYUP:
      if (wParam == VK_RETURN) m_clicked = true;
      if (wParam == VK_ESCAPE) m_answer = kNo, m_clicked = true;
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return 1;
    case WM_LBUTTONUP:
      m_clicked = true;
      return 1;
    case WM_MOUSEMOVE:
      m_mouseMoved = true;
      m_mouseX = PointParamX(lParam);
      m_mouseY = PointParamY(lParam);
      return CGameTask::OnMessage(window, message, wParam, lParam);
    default:
      return CGameTask::OnMessage(window, message, wParam, lParam);
  }
}
