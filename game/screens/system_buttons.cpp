/*
 * Reads the table of system buttons, draws them and turns a click into an action name for
 * m_parts.perform. OnMessage records the press or release in m_mouse and m_pressed, Update matches
 * the two and performs the action, and Draw paints, drags and then moves m_mouse on. Update
 * therefore has to see a press or release before the next Draw does. Entries, images and groups
 * refer to each other by index, and a button's place and visibility are resolved through its
 * parent, one level deep.
 */
#include "game/screens/system_buttons.h"

#include <algorithm>

#include "game/script/message/message_blend.h"
#include "game/script/script_parser.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

namespace {
constexpr size_t kMaxName = 259;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// The file's lines, each cut by the CSV helpers' own line reader.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  int pos = 0;
  const int length = static_cast<int>(text.size());
  while (pos < length) {
    std::string line;
    const int next = CScriptParser::ReadLine(text, pos, line);
    lines.push_back(std::move(line));
    if (next <= pos) break;
    pos = next;
  }
  return lines;
}

std::string Field(std::string_view line, int index) {
  std::string f;
  CScriptParser::GetField(line, index, f);
  return f;
}
}  // namespace

// Fills out as it goes, so on false it still holds the images and entries read so far, with
// out.missing telling which end marker was not found.
bool ParseSystemButtons(std::string_view text, SystemButtonDefinition& out) {
  out = {};
  const std::vector<std::string> lines = Lines(text);
  const std::string imagesEnd = SJ("□画像定義終了"), entriesEnd = SJ("□定義終了");
  const std::string yes = SJ("○"), none = SJ("×"), absolute = SJ("絶対"), hidden = SJ("非表示");
  size_t i = 2;  // two header lines
  auto missing = [&out](int marker) {
    out.missing = marker;
    return false;
  };
  for (; i < lines.size() && !StartsWith(lines[i], imagesEnd); ++i) {
    std::string name = CScriptParser::TrimSpaces(Field(lines[i], 1));
    // An unused image keeps its place as an empty name, because the states refer to images by
    // index.
    out.images.push_back(name == none ? std::string() : name);
    out.imageLines.push_back(static_cast<int>(i) + 1);
  }
  if (i >= lines.size()) return missing(SystemButtonDefinition::kImagesEnd);
  i += 1 + 9;  // the end-of-images line and nine lines not read
  for (;;) {
    if (i >= lines.size()) return missing(SystemButtonDefinition::kEntriesEnd);
    if (StartsWith(lines[i], entriesEnd)) return true;
    const int headLine = static_cast<int>(i) + 1;
    SystemButton b;
    const std::string& head = lines[i];
    b.enabled = StartsWith(Field(head, 1), yes) ? 1 : 0;
    b.name = Field(head, 2).substr(0, kMaxName);
    b.name.resize(sjis::CutLength(b.name, kMaxName));
    b.draggable = StartsWith(Field(head, 3), yes) ? 1 : 0;
    const std::string parent = Field(head, 4);
    b.parent = StartsWith(parent, absolute) ? -1 : CScriptParser::ParseInt(parent);
    b.visible = StartsWith(Field(head, 5), hidden) ? 0 : 1;
    // An entry is its head line and one line for each state. If the file stops among them the
    // entry is dropped, since it is stored only after this loop.
    for (size_t s = 0; s < b.states.size(); ++s) {
      if (++i >= lines.size()) return missing(SystemButtonDefinition::kEntriesEnd);
      const std::string& line = lines[i];
      SystemButtonState& st = b.states[s];
      st.image = CScriptParser::GetFieldInt(line, 1);
      st.x = CScriptParser::GetFieldInt(line, 2);
      st.y = CScriptParser::GetFieldInt(line, 3);
      st.sourceX = CScriptParser::GetFieldInt(line, 4);
      st.sourceY = CScriptParser::GetFieldInt(line, 5);
      st.width = CScriptParser::GetFieldInt(line, 6);
      st.height = CScriptParser::GetFieldInt(line, 7);
    }
    out.entries.push_back(std::move(b));
    out.entryLines.push_back(headLine);
    ++i;
  }
}

CSystemButtonManager::CSystemButtonManager(ITaskHost& host, Parts parts)
    : CGameTask(host, SJ("CSystemButtonManager::【システムボタンを管理】"), "CSystemButtonManager"),
      m_parts(std::move(parts)) {
  SetPhaseHandler(kUpdatePhase, &CSystemButtonManager::Update);
  SetPhaseHandler(kDrawPhase, &CSystemButtonManager::Draw);
}

// Clears the old set before parsing, so a failed parse returns 0 and leaves no buttons at all.
// m_pressed is reset too, as it indexes the old entries.
int CSystemButtonManager::Load(std::string_view text) {
  m_entries.clear();
  m_images.clear();
  m_groups.clear();
  m_pressed = -1;
  SystemButtonDefinition d;
  if (!ParseSystemButtons(text, d)) return 0;
  for (const std::string& name : d.images) {
    auto surface = std::make_unique<CDirectDrawSurface>();
    if (!name.empty() && m_parts.loadSurface) m_parts.loadSurface(*surface, name);
    m_images.push_back(std::move(surface));
  }
  m_entries = std::move(d.entries);
  // Groups beyond the tenth are not addressable; their entries keep their own flags.
  for (int i = 0; i < static_cast<int>(m_entries.size()) && static_cast<int>(m_groups.size()) < kMaxGroups; ++i)
    if (m_entries[static_cast<size_t>(i)].parent == -1) m_groups.push_back(i);
  return 1;
}

// The target is kept as a bare pointer for Draw to use, so it must stay valid until Detach clears
// it.
void CSystemButtonManager::Attach(CDirectDrawSurface* target) {
  m_target = target;
  Start(kPriority);
}

void CSystemButtonManager::Detach() {
  m_target = nullptr;
  End();
}

// group counts the entries without a parent, in file order: with m_groups {0, 6}, group 1 sets
// entry 6, and its children follow through Visible. A group out of range returns 0.
int CSystemButtonManager::SetGroupVisible(int group, int visible) {
  if (group < 0 || group >= groupCount()) return 0;
  m_entries[static_cast<size_t>(m_groups[static_cast<size_t>(group)])].visible = visible ? 1 : 0;
  return 1;
}

int CSystemButtonManager::IsGroupVisible(int group) const {
  if (group < 0 || group >= groupCount()) return 0;
  return m_entries[static_cast<size_t>(m_groups[static_cast<size_t>(group)])].visible;
}

// For an entry with a parent, its own visible flag is not looked at; the parent's flag decides,
// and a grandparent is not asked.
bool CSystemButtonManager::Visible(int i) const {
  const SystemButton& b = m_entries[static_cast<size_t>(i)];
  if (b.parent == -1) return b.visible != 0;
  // A parent outside the entries makes the entry invisible; it is never followed.
  if (b.parent < 0 || b.parent >= static_cast<int>(m_entries.size())) return false;
  return m_entries[static_cast<size_t>(b.parent)].visible != 0;
}

bool CSystemButtonManager::Excluded(int i) const {
  return i == kHiddenEntry || m_entries[static_cast<size_t>(i)].parent == kHiddenEntry;
}

// A child's coordinates are relative to its parent's in the same state: a parent at x 100 and a
// child at 20 give 120. In novel mode y becomes 8 in place of the sum, except for children of
// kHiddenEntry.
std::pair<int, int> CSystemButtonManager::Position(int i, int state) const {
  const SystemButton& b = m_entries[static_cast<size_t>(i)];
  const SystemButtonState& s = b.states[static_cast<size_t>(state)];
  int x = s.x, y = s.y;
  if (b.parent >= 0 && b.parent < static_cast<int>(m_entries.size())) {
    const SystemButtonState& p = m_entries[static_cast<size_t>(b.parent)].states[static_cast<size_t>(state)];
    x += p.x;
    y += p.y;
  }
  if (m_parts.novelMode && m_parts.novelMode() && b.parent != kHiddenEntry) y = 8;
  return {x, y};
}

// Runs backwards because Draw paints forwards: where entries overlap, the one on top wins.
// Disabled entries are passed over, so one beneath can be hit. The edges are inclusive: left 100
// and width 40 cover 100 to 139, and a zero width hits nothing.
int CSystemButtonManager::EntryAt(int x, int y) const {
  if (m_parts.shown && !m_parts.shown()) return -1;
  for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; --i) {
    const SystemButton& b = m_entries[static_cast<size_t>(i)];
    if (!b.enabled || !Visible(i) || Excluded(i)) continue;
    const auto [left, top] = Position(i, SystemButton::kNormal);
    const SystemButtonState& s = b.states[0];
    if (x >= left && x <= left + s.width - 1 && y >= top && y <= top + s.height - 1) return i;
  }
  return -1;
}

int CSystemButtonManager::ButtonUnderCursor() const {
  if (m_parts.dialogOpen && m_parts.dialogOpen()) return -1;
  if (!m_parts.mouse) return -1;
  const auto [x, y] = m_parts.mouse();
  return EntryAt(x, y);
}

// Later rules override earlier ones: being on outranks hover, and an active choice disables "オート"
// even when it is on. The result serves drawing only; hits go by b.enabled in EntryAt.
int CSystemButtonManager::StateOf(int i, int under) const {
  const SystemButton& b = m_entries[static_cast<size_t>(i)];
  const bool held = m_mouse == kJustPressed || m_mouse == kHeld;
  int state = SystemButton::kNormal;
  if (!b.enabled) return SystemButton::kDisabled;
  if (i == under) state = i == m_pressed && held ? SystemButton::kPressed : SystemButton::kHover;
  const bool choice = m_parts.choiceActive && m_parts.choiceActive();
  if (b.name == SJ("オート")) {
    if (m_autoOn) state = SystemButton::kPressed;
    if (choice) state = SystemButton::kDisabled;
  } else if (b.name == SJ("スキップ")) {
    if (m_skipOn) state = SystemButton::kPressed;
    if (choice || (m_parts.unreadText && m_parts.unreadText())) state = SystemButton::kDisabled;
  } else if (b.name == SJ("バックログ")) {
    if (m_parts.backlogEmpty && m_parts.backlogEmpty()) state = SystemButton::kDisabled;
  }
  return state;
}

void CSystemButtonManager::DrawState(CDirectDrawSurface& target, int i, int state, std::pair<int, int> at) {
  const SystemButtonState& s = m_entries[static_cast<size_t>(i)].states[static_cast<size_t>(state)];
  // An image index outside the image lines, or an image line left empty, draws nothing.
  if (s.image < 0 || s.image >= static_cast<int>(m_images.size()) || s.width <= 0 || s.height <= 0) return;
  const CDirectDrawSurface& image = *m_images[static_cast<size_t>(s.image)];
  if (!image.hasSurface()) return;
  target.InnerAlphaBlt(at.first, at.second, s.width, s.height, image, s.sourceX, s.sourceY);
  message_blend::Grow(m_drawn, Rect{at.first, at.second, at.first + s.width, at.second + s.height});
}

void CSystemButtonManager::Update() {
  if (m_mouse == kJustPressed) {
    // OnMessage has already set this for the mouse, but Enter sets only m_mouse, so its button is
    // found here. The pointer is noted as the start of a possible drag.
    m_pressed = ButtonUnderCursor();
    if (m_parts.mouse) std::tie(m_lastX, m_lastY) = m_parts.mouse();
  } else if (m_mouse == kReleased) {
    const bool dialog = m_parts.dialogOpen && m_parts.dialogOpen();
    // A click counts only when released on the button it began on. The m_pressed >= 0 test is
    // needed because with nothing pressed and nothing under the pointer both sides are -1, which
    // would match and index the entries with -1.
    if (m_pressed >= 0 && ButtonUnderCursor() == m_pressed && !dialog)
      m_pending = m_entries[static_cast<size_t>(m_pressed)].name;
    m_pressed = -1;
  }
  if (!m_pending.empty()) {
    // Taken out before the call, so the action runs once and its name stays valid whatever perform
    // does to the entries.
    const std::string action = std::move(m_pending);
    m_pending.clear();
    if (m_parts.perform) m_parts.perform(action);
  }
}

void CSystemButtonManager::Draw() {
  m_drawn = Rect{};
  const bool held = m_mouse == kJustPressed || m_mouse == kHeld;
  if (m_target && !(m_parts.shown && !m_parts.shown())) {
    // Dragging begins at the draw after the press and adds the pointer's movement since the last
    // one: from 300 to 312 moves x by 12. Children follow a dragged parent through Position.
    if (m_mouse == kHeld && m_pressed >= 0 && m_entries[static_cast<size_t>(m_pressed)].draggable && m_parts.mouse) {
      const auto [x, y] = m_parts.mouse();
      for (int s = 0; s < 4; ++s) {
        m_entries[static_cast<size_t>(m_pressed)].states[static_cast<size_t>(s)].x += x - m_lastX;
        m_entries[static_cast<size_t>(m_pressed)].states[static_cast<size_t>(s)].y += y - m_lastY;
      }
      m_lastX = x, m_lastY = y;
    }
    const int under = ButtonUnderCursor();
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
      if (!Visible(i) || Excluded(i) || i == kUndrawnEntry) continue;
      SystemButton& b = m_entries[static_cast<size_t>(i)];
      const int state = StateOf(i, under);
      // The hover picture fades in by 40 a draw, full after 7 draws, and out by 10, gone after 26
      // from 255.
      b.fade = (i != under || held) ? std::max(b.fade - 10, 0) : std::min(b.fade + 40, 255);
      // A press or a disabled look ends the fade at once; otherwise the second branch below would
      // blend normal and hover and leave state unused.
      if (state == SystemButton::kDisabled || held) b.fade = 0;
      const auto at = Position(i, SystemButton::kNormal);
      if (b.fade == 0) {
        DrawState(*m_target, i, state, at);
      } else {
        DrawState(*m_target, i, SystemButton::kNormal, at);
        const SystemButtonState& h = b.states[SystemButton::kHover];
        if (h.image >= 0 && h.image < static_cast<int>(m_images.size()) &&
            m_images[static_cast<size_t>(h.image)]->hasSurface()) {
          m_target->BitBltAlpha(at.first, at.second, h.width, h.height, *m_images[static_cast<size_t>(h.image)],
                                h.sourceX, h.sourceY, b.fade);
          message_blend::Grow(m_drawn, Rect{at.first, at.second, at.first + h.width, at.second + h.height});
        }
      }
    }
    if (under >= 0 && m_entries[static_cast<size_t>(under)].enabled)
      DrawState(*m_target, under, SystemButton::kCaption, Position(under, SystemButton::kCaption));
  }
  // Done even when nothing was painted. Without it the next Update would take the same press as
  // new and look again for the button under the pointer.
  if (m_mouse == kJustPressed)
    m_mouse = kHeld;
  else if (m_mouse == kReleased)
    m_mouse = kIdle;
}

// A mouse press on a button, and the release that follows it, return 1 and do not reach
// CGameTask::OnMessage. The release may be off the button, since m_pressed stays set until Update.
// Enter acts as a mouse button at the pointer but is passed on as well.
LRESULT CSystemButtonManager::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      m_pressed = ButtonUnderCursor();
      m_mouse = kJustPressed;
      if (m_pressed >= 0) return 1;
      break;
    case WM_LBUTTONUP:
      m_mouse = kReleased;
      if (m_pressed >= 0) return 1;
      break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) m_mouse = kJustPressed;
      break;
    case WM_KEYUP:
      if (wParam == VK_RETURN) m_mouse = kReleased;
      break;
    default:
      break;
  }
  return CGameTask::OnMessage(window, message, wParam, lParam);
}
