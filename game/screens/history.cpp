/*
 * Shows the script's past pages over a darkened copy of the scene and lets the player scroll them
 * and hear their voices again. Open() takes the page count once, paints the scene and calls
 * Compose(), which lays the pages from m_scroll downwards into a text layer; later scrolling goes
 * through ScrollTo(), which composes again. OnMessage() moves the scroll position at once but only
 * requests closing, by a flag. Update() acts on that flag and ends the task through Finish(),
 * while Draw() puts scene, scroll bar, text layer and voice buttons on the screen.
 */
#include "game/screens/history.h"

#include <algorithm>

#include "engine/task/task_list.h"
#include "game/screens/key_focus.h"
#include "game/screens/yes_no_manager.h"
#include "game/script/message/message_blend.h"
#include "game/script/message/message_layout.h"
#include "game/script/message/message_text.h"
#include "game/self_voicing.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

namespace {
constexpr const char* kBarPicture = "backlog.bmp";
constexpr const char* kChipPicture = "name_chip.bmp";
constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kDarken = 128;  // the scene moves halfway to black
// Steps of the highlight's opacity per Draw(): rising from 0 takes seven draws (240 after six,
// then capped at 255), falling back takes 26.
constexpr int kFadeRise = 40, kFadeFall = 10;
// The frame reaches 4 pixels past its item, so its outer ring starts at column 0; on the right the
// item ends at 753 and the ring at 757, short of the track at 761.
constexpr int kFocusX = 4;  // the top page's focus frame, its ring inside the screen

// The right and bottom edges lie outside: the track at x 761 with width 24 is hit from 761 to 784.
bool Inside(int px, int py, int x, int y, int width, int height) {
  return px >= x && px < x + width && py >= y && py < y + height;
}

int StepFade(int fade, bool over) { return over ? std::min(fade + kFadeRise, 255) : std::max(fade - kFadeFall, 0); }

// An empty view stays empty, before row() is asked for a place in it. The rectangle is not clipped
// here, so the caller must keep it inside the view, as DrawSpeaker() does.
GreyView SubGrey(const GreyView& view, int x, int y, int width, int height) {
  if (view.empty()) return {};
  GreyView sub = view;
  sub.pixels = view.row(y) + x;
  sub.width = width;
  sub.height = height;
  return sub;
}

// The copy keeps the sheet's other fields and only moves the start and the size. x counts pixels,
// so it is scaled by the format's bytes per pixel.
PixelView SubPixels(const PixelView& view, int x, int y, int width, int height) {
  PixelView sub = view;
  const int bytes = BytesPerPixel(view.formatCode);
  sub.pixels = view.row(y) + static_cast<intptr_t>(x) * bytes;
  sub.width = width;
  sub.height = height;
  return sub;
}
}  // namespace

CHistory::CHistory(ITaskHost& host, ScreenParts parts, HistoryParts own)
    : CGameTask(host, SJ("CHistory::【履歴】"), "CHistory"), m_parts(std::move(parts)), m_own(std::move(own)) {
  SetPhaseHandler(kUpdatePhase, &CHistory::Update);
  SetPhaseHandler(kDrawPhase, &CHistory::Draw);
}

// Half a page's share of the travel is added before dividing, so the step falls between two thumb
// places. With 10 pages and y 300: 300 + 23 - 57 = 266, and 266 * 10 / 464 gives page 5. At y 557
// the value is held at 464, which gives 10 and is clamped to 9.
int CHistory::ScrollForPointer(int y, int pages) {
  if (pages <= 0) return 0;
  const int held = std::clamp(y + (kThumbTravel / pages) / 2 - 57, 0, kThumbTravel);
  // The bottom of the track would give one past the newest page.
  return std::clamp(held * pages / kThumbTravel, 0, pages - 1);
}

// Each used line after the first adds its height and 14 more; an empty first line takes 14 off.
// Lines of 20, 20 and 0 give 40 + 54 + 14 = 108, and a page with no lines still takes 40, so
// Compose() moves down even past an empty page.
int CHistory::PageHeight(const MessageWindow& page) {
  const int h0 = page.lineHeights[0], h1 = page.lineHeights[1], h2 = page.lineHeights[2];
  int height = h0 + h1 + h2 + 54;
  if (h0 == 0) height -= 14;
  if (h1 > 0) height += 14;
  if (h2 > 0) height += 14;
  return height;
}

int CHistory::Open(CGameTask* owner, std::function<void()> onEnd) {
  // Refusing an empty backlog here means that m_pages is at least 1 below and that m_scroll starts
  // on an existing page.
  if (IsRunning() || !m_own.backlog || m_own.backlog->count() == 0) return 0;
  SetOwner(owner);
  SetOnEnd(std::move(onEnd));
  if (Start(kDefaultPriority) != 0) return 0;
  m_phase = kOpening;
  // Counted once: pages added to the backlog while the screen is open stay out of reach until the
  // next opening.
  m_pages = m_own.backlog->count();
  m_scroll = m_pages - 1;
  m_upFade = m_downFade = 0;
  m_dragging = false;
  m_pressedVoice = -1;
  m_closeRequested = false;
  m_keyboard = false;
  if (m_parts.mouse) std::tie(m_mouseX, m_mouseY) = m_parts.mouse();
  if (m_parts.loadSurface) {
    m_parts.loadSurface(m_bar, kBarPicture);
    m_parts.loadSurface(m_chips, kChipPicture);
  }
  // The scene as it stands, without the windows, darkened once.
  const int format = m_parts.target ? m_parts.target().formatCode() : kFormat8888;
  // Without this surface the screen still opens, and Draw() fills the background with black
  // instead.
  if (m_parts.createSurface && m_parts.createSurface(m_scene, kScreenWidth, kScreenHeight)) {
    m_scene.Fill(0, 0, 0);
    if (m_parts.drawGame) m_parts.drawGame(m_scene);
    m_scene.Tint(kDarken, 0, 0, 0);
  }
  m_textLayer.Create(kScreenWidth, kScreenHeight, format);
  // The game main leaves the task list by the caller's hand (CGameApp::OpenOverGame).
  m_ownerIsGame = owner != nullptr && owner == m_parts.gameMain;
  if (m_ownerIsGame && m_parts.suspendGameLayers) m_parts.suspendGameLayers();
  if (m_parts.setWeatherRunning) m_parts.setWeatherRunning(false);
  Trace("open " + std::to_string(m_pages) + " pages");
  // Comes last because it needs the scroll position, the page count, the plate sheet and the text
  // layer set above.
  Compose();
  return 1;
}

void CHistory::ReleasePictures() {
  m_bar.Release();
  m_chips.Release();
  m_scene.Release();
  // A layer of no size takes the place of the full-screen one, so the pages' pixels are not kept
  // while the screen is closed.
  m_textLayer.Create(0, 0, kFormatNone);
}

void CHistory::CloseNow() {
  if (!IsRunning()) return;
  // Owner and callback are cleared before End(), so that ending the task has nobody to call.
  // Unlike Finish(), this path plays no sound and does not draw the game again.
  SetOwner(nullptr);
  SetOnEnd(Handler{});
  End();
  m_phase = kClosed;
  ReleasePictures();
  if (m_parts.setWeatherRunning) m_parts.setWeatherRunning(true);
}

bool CHistory::Asking() const { return m_parts.yesNo && m_parts.yesNo->IsRunning(); }

void CHistory::ScrollTo(int position) {
  // The inner max keeps the upper bound from going below 0 when there are no pages; std::clamp
  // needs its bounds in order. Callers may therefore pass positions such as -1 or m_pages freely.
  const int next = std::clamp(position, 0, std::max(m_pages - 1, 0));
  // At either end a further step changes nothing, so the pages are not composed again.
  if (next == m_scroll) return;
  m_scroll = next;
  Trace("scroll " + std::to_string(m_scroll));
  Compose();
}

void CHistory::PageForward() {
  // On the newest page only the flag is set; the closing itself waits for the next Update().
  if (m_scroll >= m_pages - 1)
    m_closeRequested = true;
  else
    ScrollTo(m_scroll + 1);
}

void CHistory::DrawSpeaker(std::string_view name, int y) {
  const PixelView layer = m_textLayer.View();
  const GreyView alpha = m_textLayer.Alpha();
  // Static, so that the reference below has a living, empty table to bind to when no speaker
  // source is given, and the real table is not copied.
  static const std::vector<message_tables::Speaker> kNone;
  const auto& table = m_own.speakers ? m_own.speakers() : kNone;
  if (const message_tables::Speaker* s = message_tables::FindSpeaker(table, name)) {
    // The speaker's plate picture, kept within its own place on the sheet.
    const PixelView chips = m_chips.View();
    const int sx = s->plateX(), sy = s->plateY();
    // The smallest of the place on screen, the plate's own size and what the sheet has left from
    // sx: on a sheet 250 wide, a plate at x 100 can be at most 150 wide. A plate beginning past
    // the edge gives 0 or less and is dropped below.
    const int width = std::min({kPlateWidth, s->plateWidth(), chips.width - sx});
    const int height = std::min({kPlateHeight, s->plateHeight(), chips.height - sy});
    // A speaker found in the table is shown by the plate or not at all; the drawn name is only for
    // speakers missing from the table.
    if (chips.empty() || sx < 0 || sy < 0 || width <= 0 || height <= 0) return;
    message_blend::StretchInto(layer, alpha, 0, y, width, height, SubPixels(chips, sx, sy, width, height),
                               SubGrey(m_chips.AlphaView(), sx, sy, width, height));
    return;
  }
  if (!m_own.text) return;
  // Four dark copies at the corners of a two-pixel square, then the white name in its middle at
  // (1, 1), give the letters an outline. The white one must come last or the dark ones would cover
  // it.
  static const int kOffsets[4][2] = {{0, 0}, {0, 2}, {2, 0}, {2, 2}};
  for (const auto& o : kOffsets)
    m_own.text->DrawString(name, 18, layer, alpha, kNameX + o[0], y + kNameY + o[1], 70, 75, 136);
  m_own.text->DrawString(name, 18, layer, alpha, kNameX + 1, y + kNameY + 1, 255, 255, 255);
}

void CHistory::Compose() {
  // The buttons and heights belong to the pages laid out now. Rebuilding them changes what an
  // index into m_voiceButtons means, which is why the button release checks m_pressedVoice again.
  m_voiceButtons.clear();
  m_heights.clear();
  message_blend::ClearLayer(m_textLayer.View(), m_textLayer.Alpha());
  if (!m_own.backlog) return;
  int y = kFirstPageY;
  // A page is laid out if its top is on the screen, even when its end runs past the bottom. With
  // pages of 108 the tops are 40, 148, 256, 364, 472 and 580, and the next, 688, ends the loop.
  for (int page = m_scroll; page < m_pages && y < kScreenHeight; ++page) {
    const MessageWindow& w = m_own.backlog->Page(page);
    if (m_own.text) m_own.text->DrawPage(w, m_textLayer.View(), m_textLayer.Alpha(), kTextX, y);
    if (CBacklog::AnyVoice(m_own.backlog->PageVoices(page))) m_voiceButtons.push_back({page, kVoiceX, y + kVoiceDy});
    if (!w.Speaker().empty()) DrawSpeaker(w.Speaker(), y);
    const int height = PageHeight(w);
    m_heights.push_back(height);
    // Asked here although Trace() checks too, so that the page's text is not converted when nobody
    // listens.
    if (m_parts.trace) TracePage(page, y, w);
    y += height;
  }
}

void CHistory::TracePage(int page, int y, const MessageWindow& w) const {
  // "page 2 at 40 [ひより] 「湊くん…」": the speaker and the page's first line.
  std::string line = message_layout::PlainText(w, MessageWindow::kMaxCells);
  // Without a carriage return find() gives npos, the largest value, so the minimum is the size and
  // the line stays whole.
  line.resize(std::min(line.find('\r'), line.size()));
  Trace("page " + std::to_string(page) + " at " + std::to_string(y) + " [" + sjis::ToUtf8(w.Speaker()) + "] " +
        sjis::ToUtf8(line));
}

void CHistory::ReplayPage(int page) {
  // Enter passes the top page whether or not it has voices, so the check for voices is needed
  // here, not only where the buttons are made.
  if (!m_own.backlog || page < 0 || page >= m_pages || !CBacklog::AnyVoice(m_own.backlog->PageVoices(page))) return;
  Trace("voice replay page " + std::to_string(page));
  if (m_own.replayVoices) m_own.replayVoices(m_own.backlog->VoiceNames(m_own.backlog->SlotOfPage(page)));
}

bool CHistory::OverVoiceButton(const VoiceButton& b, int x, int y) const {
  return Inside(x, y, b.x, b.y, kVoiceSize, kVoiceSize);
}

void CHistory::Update() {
  // A title-return question asked over the backlog: a yes has ended the game, and this screen with it.
  if (m_ownerIsGame && m_parts.completeTitleReturn && m_parts.completeTitleReturn()) return;
  if (m_phase == kOpening) {
    m_phase = kRunning;  // input counts from the first frame on (not the one that opened it)
    return;
  }
  // Moving to kClosing first makes Finish() run once for a request, however many inputs asked for
  // it.
  if (m_phase == kRunning && m_closeRequested) {
    m_phase = kClosing;
    Finish();
  }
}

void CHistory::Finish() {
  if (m_parts.playSound) m_parts.playSound(SJ("cancel.ogg"));
  // Only over the game is the scene drawn back here, without the backlog on it, before the owner's
  // callback runs.
  if (m_ownerIsGame && m_parts.target && m_parts.drawGame) {
    CDirectDrawSurface& screen = m_parts.target();
    screen.Fill(0, 0, 0);
    m_parts.drawGame(screen);
    screen.MarkDirty(0, 0, screen.width(), screen.height());
  }
  if (m_own.stopVoices) m_own.stopVoices();
  if (m_parts.setWeatherRunning) m_parts.setWeatherRunning(true);
  ReleasePictures();
  // The state is settled and the pictures are released before End(), so the callback finds this
  // screen already closed.
  m_phase = kClosed;
  Trace("close");
  End();  // the owner's callback: the game goes on
}

void CHistory::Draw() {
  if (m_phase >= kClosing || !m_parts.target) return;
  CDirectDrawSurface& screen = m_parts.target();
  const PixelView target = screen.View();
  // The pointer is asked for on each draw, so the highlights follow it even when no move message
  // has arrived.
  if (m_parts.mouse) std::tie(m_mouseX, m_mouseY) = m_parts.mouse();
  if (m_scene.hasSurface())
    screen.Copy(0, 0, kScreenWidth, kScreenHeight, m_scene, 0, 0);
  else
    screen.Fill(0, 0, 0);
  const PixelView bar = m_bar.View();
  const GreyView barAlpha = m_bar.AlphaView();
  // The game's blend tables make the blends the surfaces' vector ones (the same bytes).
  const CMathTables* tables = m_own.text ? m_own.text->tables() : nullptr;
  // Draws one part of the bar picture. Opacity 0 and a picture that did not load draw nothing, so
  // the callers need no checks of their own.
  auto part = [&](int x, int y, int width, int height, int sx, int sy, int opacity) {
    if (!bar.empty() && opacity > 0)
      message_blend::BlendRect(target, x, y, width, height, bar, barAlpha, sx, sy, opacity, nullptr, tables);
  };
  part(kTrackX, kTrackY, kTrackWidth, kTrackHeight, kTrackSourceX, kTrackSourceY, 255);
  const bool overUp = Inside(m_mouseX, m_mouseY, kUpX, kUpY, kArrowWidth, kArrowHeight);
  const bool overDown = Inside(m_mouseX, m_mouseY, kDownX, kDownY, kArrowWidth, kArrowHeight);
  // Stepped once per draw, before the arrows are drawn: the highlight lies over the plain arrow at
  // this opacity.
  m_upFade = StepFade(m_upFade, overUp);
  m_downFade = StepFade(m_downFade, overDown);
  part(kUpX, kUpY, kArrowWidth, kArrowHeight, kArrowSourceX, kUpSourceY, 255);
  part(kUpX, kUpY, kArrowWidth, kArrowHeight, kArrowSourceX + kHighlightDx, kUpSourceY, m_upFade);
  part(kDownX, kDownY, kArrowWidth, kArrowHeight, kArrowSourceX, kDownSourceY, 255);
  part(kDownX, kDownY, kArrowWidth, kArrowHeight, kArrowSourceX + kHighlightDx, kDownSourceY, m_downFade);
  // Dividing by the page count, not by the last position, matches ScrollForPointer(). With 10
  // pages the newest stands at 69 + 9 * 464 / 10 = 486, so the thumb stops short of the end of its
  // travel.
  const int thumbY = kTrackY + (m_pages > 0 ? m_scroll * kThumbTravel / m_pages : 0);
  part(kThumbX, thumbY, kThumbSize, kThumbSize, kThumbSourceX, kThumbSourceY, 255);
  message_blend::BlendRect(target, 0, 0, kScreenWidth, kScreenHeight, m_textLayer.View(), m_textLayer.Alpha(), 0, 0,
                           255, nullptr, tables);
  // Drawn after the text layer, so that the buttons lie over the pages.
  for (const VoiceButton& b : m_voiceButtons) {
    const bool over = OverVoiceButton(b, m_mouseX, m_mouseY);
    part(b.x, b.y, kVoiceSize, kVoiceSize, kVoiceSourceX + (over ? kHighlightDx : 0), kVoiceSourceY, 255);
  }
  // The page at the top, from the screen's left edge (its speaker plate) to the track.
  if (m_keyboard && !m_heights.empty() && !Asking())
    DrawFocusFrame(screen, kFocusX, kFirstPageY + kVoiceDy - 4, kTrackX - 4 - 2 * kFocusX,
                   std::min(m_heights.front(), kScreenHeight - kFirstPageY) - 4);
  screen.MarkDirty(0, 0, screen.width(), screen.height());
}

LRESULT CHistory::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The input that opened the screen is not its own; nothing counts while a dialog asks.
  if (m_phase != kRunning || Asking()) return CGameTask::OnMessage(window, message, wParam, lParam);
  // These hold a place only for the mouse messages that use them below; for keys lParam carries
  // other data.
  const int x = PointParamX(lParam), y = PointParamY(lParam);
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_PRIOR) PageBack();
      if (wParam == VK_NEXT) PageForward();
      // The arrows scroll as the arrow buttons do (never closing).
      if (wParam == VK_UP || wParam == VK_DOWN) {
        m_keyboard = true;
        ScrollTo(m_scroll + (wParam == VK_DOWN ? 1 : -1));
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_ESCAPE) m_closeRequested = true;
      if (wParam == VK_RETURN && m_keyboard) ReplayPage(m_scroll);
      break;
    case WM_MOUSEWHEEL:
      // Turning the wheel down on the newest page closes the screen, since it goes through
      // PageForward().
      if (WheelDelta(wParam) > 0)
        PageBack();
      else if (WheelDelta(wParam) < 0)
        PageForward();
      return 1;
    case WM_MOUSEMOVE:
      m_keyboard = false;
      m_mouseX = x, m_mouseY = y;
      // Only y counts during a drag, so the pointer may leave the track sideways without losing
      // the thumb.
      if (m_dragging) ScrollTo(ScrollForPointer(y, m_pages));
      break;
    case WM_LBUTTONDOWN:
      m_keyboard = false;
      m_mouseX = x, m_mouseY = y;
      m_pressedVoice = -1;
      if (Inside(x, y, kUpX, kUpY, kArrowWidth, kArrowHeight)) {
        if (m_parts.playSound) m_parts.playSound(SJ("change.ogg"));
        PageBack();
      } else if (Inside(x, y, kDownX, kDownY, kArrowWidth, kArrowHeight)) {
        if (m_parts.playSound) m_parts.playSound(SJ("change.ogg"));
        // ScrollTo() and not PageForward(): the button stops at the newest page instead of
        // closing.
        ScrollTo(m_scroll + 1);
      } else if (Inside(x, y, kTrackX, kTrackY, kTrackWidth, kTrackHeight)) {
        // A press anywhere on the track moves the thumb there at once, and the drag goes on from
        // that place.
        m_dragging = true;
        ScrollTo(ScrollForPointer(y, m_pages));
      } else {
        for (size_t i = 0; i < m_voiceButtons.size(); ++i)
          if (OverVoiceButton(m_voiceButtons[i], x, y)) m_pressedVoice = static_cast<int>(i);
      }
      break;
    case WM_LBUTTONUP:
      m_dragging = false;
      // A button counts only when pressed and released on it. The range is checked because
      // scrolling in between may have left fewer buttons.
      if (m_pressedVoice >= 0 && static_cast<size_t>(m_pressedVoice) < m_voiceButtons.size() &&
          OverVoiceButton(m_voiceButtons[static_cast<size_t>(m_pressedVoice)], x, y)) {
        ReplayPage(m_voiceButtons[static_cast<size_t>(m_pressedVoice)].page);
      }
      m_pressedVoice = -1;
      break;
    case WM_RBUTTONUP:
      m_closeRequested = true;
      return 1;
    default:
      break;
  }
  return CGameTask::OnMessage(window, message, wParam, lParam);
}

// Speaks the page at the top, the one Enter would replay, as speaker and body. The separator is
// added only when there is a speaker, so narration starts directly with its text.
std::string CHistory::SpokenItem() const {
  if (!IsRunning() || m_phase != kRunning || !m_own.backlog || m_scroll < 0 || m_scroll >= m_pages) return {};
  const MessageWindow& page = m_own.backlog->Page(m_scroll);
  std::string spoken = SpokenSpeaker(page);
  if (!spoken.empty()) spoken += SJ("、");
  return spoken + SpokenBody(page);
}
