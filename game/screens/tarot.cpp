/*
 * Runs the card choice from the draw phase: Open deals the entries and loads the pictures, Draw
 * works through entering, running and closing, and DrawScreen both paints a frame and advances the
 * hover, the picture fades and the question. Messages leave marks such as m_clicked, the pointer
 * position and the focus, which the next drawn frame uses. A yes sets m_choice and kClosing, and
 * the following Draw fades back to the game before Finish reports the entry. While m_fading is set
 * Draw does nothing, so the callback at the fade's end must clear it.
 */
#include "game/screens/tarot.h"

#include <algorithm>
#include <cstdio>

#include "engine/task/task_list.h"
#include "game/screens/screen_fade.h"
#include "game/screens/yes_no_manager.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

namespace {
constexpr const char* kBackground = "sys_trtbg.bmp";
constexpr const char* kFaceDown = "tarot_r99.bmp";
constexpr const char* kSmallFaceDown = "tarot_s99.bmp";

// The pattern must hold one int conversion: "tarot_r%02d.bmp" with 7 gives tarot_r07.bmp. Names
// are cut at 31 characters.
std::string Numbered(const char* pattern, int n) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}
}  // namespace

CTarot::CTarot(ITaskHost& host, TarotParts parts)
    : CGameTask(host, SJ("CTarot::【コンフィグ】"), "CTarot"), m_parts(std::move(parts)) {
  SetPhaseHandler(kDrawPhase, &CTarot::Draw);
}

int CTarot::Open(const TarotEntries& entries, std::function<void(int entry)> chosen) {
  if (IsRunning()) return 0;
  m_chosen = std::move(chosen);
  Start(kDefaultPriority);
  m_held = m_clicked = false;
  m_focus.Reset();
  m_state = kEntering;
  m_choice = -1;
  auto load = [this](CDirectDrawSurface& s, const std::string& name) {
    if (m_parts.loadSurface) m_parts.loadSurface(s, name);
  };
  load(m_background, kBackground);
  load(m_faceDown, kFaceDown);
  // Each entry goes into a slot drawn at random until all six are filled.
  std::array<bool, kSlots> filled{};
  for (int entry = 0; entry < kSlots; ++entry) {
    int slot = 0;
    // A taken slot is drawn again, so the source must in time yield a free slot or this does not
    // end. A value of 13 gives slot 1, and m_order[1] then holds the entry. Without a source the
    // slot equals the entry, which is free at the first try.
    do {
      slot = (m_parts.random ? m_parts.random() : entry) % kSlots;
    } while (filled[static_cast<size_t>(slot)]);
    filled[static_cast<size_t>(slot)] = true;
    m_order[static_cast<size_t>(slot)] = entry;
  }
  std::string arrangement = "arrangement";
  for (int slot = 0; slot < kSlots; ++slot) {
    const TarotEntry& e = entries[static_cast<size_t>(m_order[static_cast<size_t>(slot)])];
    Slot& s = m_slots[static_cast<size_t>(slot)];
    s.obtained = e.number > 0;
    if (s.obtained) {
      load(s.card, Numbered("tarot_r%02d.bmp", e.number));
      load(s.small, Numbered("tarot_s%02d.bmp", e.number));
      load(s.large, e.picture);
    } else {
      load(s.card, kFaceDown);
      load(s.small, kSmallFaceDown);
      load(s.large, kFaceDown);
    }
    s.small.alphaMap().Fill(255);
    arrangement += " " + std::to_string(m_order[static_cast<size_t>(slot)]) + (s.obtained ? "" : "x");
  }
  m_hovered = m_previous = -1;
  m_largeFade = m_smallFade = 0;
  if (m_parts.mouse) std::tie(m_mouseX, m_mouseY) = m_parts.mouse();
  Trace(arrangement);
  return 1;
}

void CTarot::CloseNow() {
  if (!IsRunning()) return;
  End();
  m_state = kFinished;
  if (m_fading && m_parts.cancelFade) m_parts.cancelFade();  // it draws from our pictures
  m_fading = false;
  ReleasePictures();
}

// The fades' two pictures go as well, so no fade may still be running: CloseNow cancels it first,
// and Finish runs at its end or without one.
void CTarot::ReleasePictures() {
  for (Slot& s : m_slots) s.card.Release(), s.small.Release(), s.large.Release();
  m_background.Release();
  m_faceDown.Release();
  m_old.Release();
  m_next.Release();
}

bool CTarot::StartFade(CDirectDrawSurface& next, std::function<void()> done) {
  m_fading = StartScreenFade(m_parts, m_old, next, kFadeMs, std::move(done));
  return m_fading;
}

// Slots without an obtained card are passed over, so the pointer cannot choose them. The right and
// lower edges are exclusive, and where cards overlap the lowest slot number wins.
int CTarot::SlotUnderMouse() const {
  for (int slot = 0; slot < kSlots; ++slot) {
    const Slot& s = m_slots[static_cast<size_t>(slot)];
    const auto [x, y] = kCardPlaces[static_cast<size_t>(slot)];
    if (s.obtained && m_mouseX >= x && m_mouseX < x + s.card.width() && m_mouseY >= y && m_mouseY < y + s.card.height())
      return slot;
  }
  return -1;
}

// Reached only from kClosing, which DrawScreen sets together with a valid m_choice, so the index
// into m_order is not -1. m_chosen is called last, when the task has ended and its pictures are
// released.
void CTarot::Finish() {
  End();
  m_state = kFinished;
  m_fading = false;
  ReleasePictures();
  const int entry = m_order[static_cast<size_t>(m_choice)];
  Trace("chosen slot " + std::to_string(m_choice) + " entry " + std::to_string(entry));
  if (m_chosen) m_chosen(entry);
}

void CTarot::Draw() {
  if (!m_parts.target || m_fading) return;  // the fade draws the screen meanwhile
  CDirectDrawSurface& screen = m_parts.target();
  auto madeNext = [this] { return MakeScreenPicture(m_parts, m_next); };
  if (m_state == kClosing) {
    // The game screen again, faded in from the tarot; the choice goes to the game at its end.
    if (m_parts.drawGame && madeNext()) {
      // Black first, so that areas drawGame leaves alone show no old picture.
      m_next.Fill(0, 0, 0);
      m_parts.drawGame(m_next);
      if (StartFade(m_next, [this] { Finish(); })) return;
    }
    Finish();
    return;
  }
  if (m_state == kEntering) {
    // Drawn once into a picture, faded in from the screen as it was; running at the fade's end.
    m_state = kRunning;
    if (m_parts.crossFade && madeNext()) {
      DrawScreen(m_next);
      // Mouse clicks are still recorded during the fade; dropping them keeps one made then from
      // opening the question on the first live frame.
      if (StartFade(m_next, [this] { m_fading = false, m_clicked = false; })) return;
    }
  }
  DrawScreen(screen);
}

void CTarot::DrawScreen(CDirectDrawSurface& target) {
  target.Copy(0, 0, target.width(), target.height(), m_background, 0, 0);
  CYesNoManager* dialog = m_parts.yesNo;
  const bool asking = dialog && dialog->IsRunning();
  // While the question is open m_hovered stands still, so a yes means the card it was asked about
  // even if the pointer has moved on.
  if (!asking) {
    // After Open m_hovered is -1, so an answer left over from before cannot choose a card; it is
    // cleared below.
    if (dialog && dialog->Answer() == CYesNoManager::kYes && m_hovered >= 0) {
      m_state = kClosing;
      m_choice = m_hovered;
    } else {
      // While the keyboard leads, the focused card is the one turned over.
      const int under = m_focus.keyboard() ? m_focus.item() : SlotUnderMouse();
      if (under != m_hovered) {
        m_previous = m_hovered;
        m_hovered = under;
        m_largeFade = m_smallFade = 0;
      }
    }
    if (dialog) dialog->ClearAnswer();
  }
  // 17 drawn frames of 15 reach 255. On the first, the old picture is drawn at 240 and the new one
  // at 15; at 255 only the new one is drawn.
  m_largeFade = std::min(m_largeFade + 15, 255);
  auto slot = [this](int i) -> Slot& { return m_slots[static_cast<size_t>(i)]; };
  if (m_largeFade < 255) {
    if (m_previous >= 0)
      target.BitBltAlpha(kLargeX, kLargeY, slot(m_previous).large.width(), slot(m_previous).large.height(),
                         slot(m_previous).large, 0, 0, 255 - m_largeFade);
    if (m_hovered >= 0)
      target.BitBltAlpha(kLargeX, kLargeY, slot(m_hovered).large.width(), slot(m_hovered).large.height(),
                         slot(m_hovered).large, 0, 0, m_largeFade);
  } else if (m_hovered >= 0) {
    target.InnerAlphaBlt(kLargeX, kLargeY, slot(m_hovered).large.width(), slot(m_hovered).large.height(),
                         slot(m_hovered).large, 0, 0);
  }
  if (m_hovered >= 0) {
    m_smallFade = std::min(m_smallFade + 10, 255);
    target.BitBltAlpha(kSmallX, kSmallY, slot(m_hovered).small.width(), slot(m_hovered).small.height(),
                       slot(m_hovered).small, 0, 0, m_smallFade);
  }
  for (int i = 0; i < kSlots; ++i) {
    const CDirectDrawSurface& card = i == m_hovered ? slot(i).card : m_faceDown;
    const auto [x, y] = kCardPlaces[static_cast<size_t>(i)];
    target.InnerAlphaBlt(x, y, card.width(), card.height(), card, 0, 0);
  }
  if (m_focus.keyboard() && m_hovered >= 0 && !asking) {
    const auto [x, y] = kCardPlaces[static_cast<size_t>(m_hovered)];
    DrawFocusFrame(target, x, y, slot(m_hovered).card.width(), slot(m_hovered).card.height());
  }
  // A yes taken earlier in this same call has already set kClosing, which stops a second question.
  if (m_clicked && m_hovered >= 0 && !asking && m_state == kRunning && dialog) dialog->Ask(CYesNoManager::kTarotChoice);
  // Cleared even when nothing was asked, so a click beside the cards does not wait for one to be
  // hovered.
  m_clicked = false;
}

void CTarot::Key(UINT message, WPARAM key) {
  if (message == WM_KEYUP) {
    if (key == VK_RETURN) m_clicked = true;  // on the focused card, or the pointer's
    return;
  }
  const int step = key == VK_RIGHT || key == VK_DOWN ? 1 : key == VK_LEFT || key == VK_UP ? -1 : 0;
  if (step == 0) return;
  // The cards lie in a ring, the slots in order: the arrows go round the obtained ones.
  std::vector<int> obtained;
  for (int i = 0; i < kSlots; ++i)
    if (m_slots[static_cast<size_t>(i)].obtained) obtained.push_back(i);
  if (obtained.empty()) return;
  // The last argument depends on the direction: with slots 1, 3 and 4 obtained it is 1 for a
  // forward step and 4 for a backward one.
  m_focus.Cycle(obtained, step, SlotUnderMouse(), step > 0 ? obtained.front() : obtained.back());
}

LRESULT CTarot::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  m_focus.See(message);
  const bool asking = m_parts.yesNo && m_parts.yesNo->IsRunning();
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Keys count only on the live screen, not during a fade, the closing or the question.
      if (!asking && m_state == kRunning && !m_fading) Key(message, wParam);
      break;
    case WM_MOUSEMOVE:
      m_mouseX = PointParamX(lParam);
      m_mouseY = PointParamY(lParam);
      break;
    case WM_LBUTTONDOWN:
      m_held = true;
      break;
    case WM_LBUTTONUP:
      if (!asking) m_clicked = true, m_held = false;
      break;
    // Returning 1 keeps the press from CGameTask::OnMessage; the release gets there only while the
    // question is open.
    case WM_RBUTTONDOWN:
      return 1;
    case WM_RBUTTONUP:
      if (!asking) return 1;
      break;
    default:
      break;
  }
  return CGameTask::OnMessage(window, message, wParam, lParam);
}
