// The debug viewers' controls: which panel a click lands on, what each panel's keys do, and the
// boxes typed in. What the controls change in the game is in debug_viewers.cpp.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "engine/task/task_list.h"
#include "game/debug/data_conversion.h"
#include "game/debug/debug_viewers.h"
#include "platform/sjis.h"

namespace {
// Top to bottom, for the clicks: the variable viewer opens over the others, the surface
// previews over the four quarters.
constexpr std::array<CDebugViewers::Index, CDebugViewers::kCount> kStacking = {
    CDebugViewers::kNumList, CDebugViewers::kTask, CDebugViewers::kSurf, CDebugViewers::kSound, CDebugViewers::kScript};

// The mouse button of a button message (0 left, 1 right, 2 middle), -1 for any other message.
int ButtonOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return 1;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return 2;
    default:
      return -1;
  }
}

bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int CDebugViewers::PanelAt(int x, int y) const {
  auto inside = [x, y](const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  if (shown(kNumList) && inside(PanelRect(kNumList))) return kNumList;
  // The previews lie under the variable viewer and over the rest.
  if (m_game.tasks.Contains(&m_preview) && !m_preview.removeRequested &&
      (inside(PreviewRect(false)) || inside(PreviewRect(true))))
    return kPreviewPanel;
  for (const Index index : kStacking)
    if (shown(index) && inside(PanelRect(index))) return index;
  return kNoPanel;
}

void CDebugViewers::Select(Index index, int y) {
  m_focus = index;
  // The panel's first line is its title (a click there only gives the panel the keys), then the
  // list from where it was scrolled to.
  const int shownRow = (y - PanelRect(index).top - kMargin) / kLineHeight;
  if (shownRow < 1) return;
  const int row = shownRow - 1 + m_scroll[static_cast<size_t>(index)];
  if (index == kScript && row >= 2) m_script->SelectLine(m_script->firstShownLine() + row - 2);
  if (index == kNumList && row >= 0 && row < static_cast<int>(m_numList->rows().size())) m_numList->selected = row;
  if (index == kSound && row >= 0 && row < m_sound->count()) m_sound->selected = row;
  if (index == kSurf && row >= 0 && row < m_surf->count()) m_surf->selected = row;
}

bool CDebugViewers::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int button = ButtonOf(message);
  if (button >= 0) {
    const bool press = message != WM_LBUTTONUP && message != WM_RBUTTONUP && message != WM_MBUTTONUP;
    // Every button on a panel is the panel's, and so is the release of a press it took, wherever
    // it comes (the game acts on releases).
    bool& taken = m_buttonsTaken[static_cast<size_t>(button)];
    const bool releaseOfTaken = !press && taken;
    if (!press) taken = false;
    const int hit = PanelAt(PointParamX(lParam), PointParamY(lParam));
    if (hit == kNoPanel) {
      if (press && button == 0) m_focus = -1;  // a click elsewhere takes the keys back
      return releaseOfTaken;
    }
    if (press) taken = true;
    if (press && button == 0 && hit != kPreviewPanel) Select(static_cast<Index>(hit), PointParamY(lParam));
    return true;
  }
  if (message == WM_MOUSEWHEEL) {
    // The wheel over a panel moves its selection as Up and Down do (and gives it the keys).
    const int hit = PanelAt(PointParamX(lParam), PointParamY(lParam));
    if (hit == kNoPanel) return false;
    if (hit != kPreviewPanel) {
      m_focus = hit;
      const int notches = WheelDelta(wParam) / kWheelDelta;
      for (int n = 0; n < std::abs(notches); ++n) PanelKey(WM_KEYDOWN, notches > 0 ? VK_UP : VK_DOWN);
    }
    return true;
  }
  if (message != WM_KEYDOWN && message != WM_KEYUP) return false;
  const int key = static_cast<int>(wParam);
  // The release of a key whose press a panel took is the panel's too (the game acts on releases).
  const bool pressTaken = message == WM_KEYUP && m_keysTaken.erase(key) > 0;
  if (m_focus < 0) return pressTaken;
  const bool taken = PanelKey(message, key) || pressTaken;
  if (taken && message == WM_KEYDOWN) m_keysTaken.insert(key);
  return taken;
}

bool CDebugViewers::PanelKey(UINT message, int key) {
  const Index index = static_cast<Index>(m_focus);
  const int step = key == VK_UP || key == VK_LEFT      ? -1
                   : key == VK_DOWN || key == VK_RIGHT ? 1
                   : key == VK_PRIOR                   ? -10
                   : key == VK_NEXT                    ? 10
                                                       : 0;
  // A box being typed in takes its keys first (the releases too); the panels act on presses.
  switch (index) {
    case kScript:
      return ScriptKey(message, key, step);
    case kNumList:
      return NumListKey(message, key, step);
    case kSound:
      return SoundKey(message, key, step);
    default:
      break;
  }
  if (message != WM_KEYDOWN) return false;
  if (key == VK_ESCAPE) {
    m_focus = -1;
    return true;
  }
  return index == kSurf ? SurfKey(key, step) : TaskKey(key);
}

bool CDebugViewers::ScriptKey(UINT message, int key, int step) {
  CViewerScript& s = *m_script;
  if (s.conversionName.open()) {
    const std::string typed = s.conversionName.text();
    const CEditField::Result result = s.conversionName.Key(message, static_cast<WPARAM>(key));
    if (result == CEditField::kCancelled) s.overwriteAsked = false;
    if (result != CEditField::kDone) {
      if (result == CEditField::kTaken && s.conversionName.text() != typed) s.overwriteAsked = false;
      return result != CEditField::kIgnored;
    }
    // An existing file is replaced only after a second Enter on the same name.
    const std::string path = m_game.outputPath ? m_game.outputPath(sjis::ToUtf8(typed)) : std::string();
    std::error_code ec;
    if (!s.overwriteAsked && !path.empty() && std::filesystem::exists(path, ec) &&
        dataconv::RefuseName(s.conversionSource, typed).empty()) {
      s.overwriteAsked = true;
      s.conversionName.Open(SJ("コンバート後データ名の入力"), typed);
      return true;
    }
    s.overwriteAsked = false;
    ConvertData(s.conversionSource, typed);
    return true;
  }
  if (message != WM_KEYDOWN) return false;
  if (key == VK_ESCAPE) {
    m_focus = -1;
    return true;
  }
  CViewerScript::Chooser& chooser = s.chooser;
  if (!chooser.files.empty()) {
    // Choosing the file: Up and Down choose, Enter takes it, Left goes back.
    const int count = static_cast<int>(chooser.files.size());
    if (key == VK_UP || key == VK_DOWN)
      chooser.selected = std::clamp(chooser.selected + step, 0, count - 1);
    else if (key == VK_RETURN) {
      const std::string file = chooser.files[static_cast<size_t>(std::clamp(chooser.selected, 0, count - 1))];
      const bool conversion = chooser.conversion;
      chooser = {};
      if (conversion) {
        s.conversionSource = file;
        s.conversionName.Open(SJ("コンバート後データ名の入力"), dataconv::ProposedName(file));
      } else {
        RunFromFile(file);
      }
    } else if (key == VK_LEFT)
      chooser = {};
    else
      return false;
    return true;
  }
  if (key == VK_RIGHT || key == 'V') {
    const bool conversion = key == 'V';
    chooser.files = conversion ? (m_game.dataFiles ? m_game.dataFiles() : std::vector<std::string>{})
                               : (m_game.scriptFiles ? m_game.scriptFiles() : std::vector<std::string>{});
    chooser.selected = 0;
    chooser.conversion = conversion;
    if (chooser.files.empty()) TraceLine(conversion ? "convert refused: no files" : "run refused: no script files");
    return true;
  }
  // A jump to the selected line is forced: the first Enter asks, the second jumps.
  const bool asked = s.askingJump;
  s.askingJump = false;
  if (step)
    s.SelectLine(s.selectedLine() + step);
  else if (key == VK_RETURN && asked)
    JumpToLine(s.selectedLine());
  else if (key == VK_RETURN)
    s.askingJump = true;
  else if (key == 'C')
    CopySelectedLines(1);
  else if (key == VK_TAB)
    shown(kNumList) ? Hide(kNumList) : Show(kNumList);
  else if (key == 'H')
    s.ClearHistory();
  else if (key == 'F')
    s.noFollow = !s.noFollow;
  else if (key == VK_HOME)
    RunFromStart();
  else
    return false;
  return true;
}

bool CDebugViewers::NumListKey(UINT message, int key, int step) {
  CViewerNumList& list = *m_numList;
  if (list.edit.open()) {
    const CEditField::Result result = list.edit.Key(message, static_cast<WPARAM>(key));
    if (result == CEditField::kDone) SetVariable(list.editName, list.edit.text());
    return result != CEditField::kIgnored;
  }
  if (message != WM_KEYDOWN) return false;
  if (key == VK_ESCAPE) {
    // The variable viewer has no action of its own: Esc on it closes it.
    Hide(kNumList);
    m_focus = -1;
    return true;
  }
  if (key == VK_RETURN) {
    EditSelectedVariable();
    return true;
  }
  const int rows = static_cast<int>(list.rows().size());
  if (!step || rows == 0) return step != 0;
  if (key == VK_UP || key == VK_DOWN) {
    list.selected = std::clamp(list.selected + step, 0, rows - 1);
    return true;
  }
  // Left and right (page keys: by ten) change the selected number.
  const CViewerNumList::Row& row = list.rows()[static_cast<size_t>(std::clamp(list.selected, 0, rows - 1))];
  int value = 0;
  if (!row.text && ParseInt(row.value, value))
    SetVariable(row.name, std::to_string(static_cast<int64_t>(value) + step));
  return true;
}

bool CDebugViewers::SoundKey(UINT message, int key, int step) {
  CViewerSound& sound = *m_sound;
  if (sound.loopField.open()) {
    const CEditField::Result result = sound.loopField.Key(message, static_cast<WPARAM>(key));
    if (result == CEditField::kDone) {
      int ms = -1;
      sound.loopPosition = ParseInt(sound.loopField.text(), ms) && ms >= 0 ? ms : -1;
      TraceLine("loop-position " + (sound.loopPosition < 0 ? std::string("none") : std::to_string(ms)));
    }
    return result != CEditField::kIgnored;
  }
  if (message != WM_KEYDOWN) return false;
  if (key == VK_ESCAPE) {
    m_focus = -1;
    return true;
  }
  if (step == 1 || step == -1)
    sound.selected = std::clamp(sound.selected + step, 0, std::max(0, sound.count() - 1));
  else if (key == VK_RETURN)
    TestPlay();
  else if (key == VK_DELETE)
    StopSound();
  else if (key == 'R')
    sound.realtime = !sound.realtime;
  else if (key == 'L') {
    sound.loop = !sound.loop;
    TraceLine(std::string("loop ") + (sound.loop ? "on" : "off"));
  } else if (key == VK_TAB)
    sound.loopField.Open(SJ("ループ位置指定"), sound.loopPosition < 0 ? "" : std::to_string(sound.loopPosition), true);
  else
    return false;
  return true;
}

bool CDebugViewers::SurfKey(int key, int step) {
  if (step == 1 || step == -1)
    m_surf->selected = std::clamp(m_surf->selected + step, 0, std::max(0, m_surf->count() - 1));
  else if (key == VK_RETURN)
    WriteSelectedSurface();
  else if (key == 'P')
    SetPreviews(!m_surf->previews);
  else if (key == 'O')
    ToggleObjectList();
  else
    return false;
  return true;
}

bool CDebugViewers::TaskKey(int key) {
  if (key == VK_RETURN)
    m_task->Refresh();
  else if (key == 'R')
    m_task->realtime = !m_task->realtime;
  else
    return false;
  return true;
}
