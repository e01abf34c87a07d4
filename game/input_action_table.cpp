/*
 * Turns the action names of a key assignment text into action numbers, and numbers back into
 * names, through one table. Load clears the slots first and then gives row n's action to slot n,
 * so a slot without a row stays at kActionNone. It looks each name up with ActionByName, which
 * compares in Shift-JIS.
 */
#include "game/input_action_table.h"

#include <string>

#include "engine/archive/definition_file.h"
#include "platform/sjis.h"

namespace {

struct NamedAction {
  const char* nameUtf8;
  int action;
};

constexpr NamedAction kActionNames[] = {
    {"決定", kActionDecide},
    {"決定2", kActionDecide2},
    {"取消", kActionCancel},
    {"ウィンドウ消去", kActionHideWindow},
    {"オート", kActionAuto},
    {"スキップ", kActionSkip},
    {"スキップ２", kActionSkipHeld},
    {"セーブ", kActionSave},
    {"ロード", kActionLoad},
    {"クイックセーブ", kActionQuickSave},
    {"クイックロード", kActionQuickLoad},
    {"メニュー", kActionMenu},
    {"メニューを閉じる", kActionCloseMenu},
    {"コンフィグ", kActionConfig},
    {"履歴スクロール", kActionBacklog},
    {"バックログ", kActionBacklog},
    {"履歴上へ", kActionBacklogUp},
    {"履歴下へ", kActionBacklogDown},
    {"タイトルへ戻る", kActionReturnToTitle},
    {"ゲーム終了", kActionQuit},
    {"パニックボタン", kActionPanic},
    {"サーフェイスビュア", kActionSurfaceViewer},
    {"サウンドビュア", kActionSoundViewer},
    {"スクリプトビュア", kActionScriptViewer},
    {"タスクビュア", kActionTaskViewer},
    {"直前選択肢へ", kActionPreviousChoice},
    {"画面変更", kActionToggleFullScreen},
    {"最小化", kActionMinimise},
    {"ボイス再生", kActionReplayVoice},
};

}  // namespace

int CInputActionTable::ActionByName(std::string_view nameSjis) {
  for (const NamedAction& entry : kActionNames) {
    if (SJ(entry.nameUtf8) == nameSjis) return entry.action;
  }
  return kActionNone;
}

const char* CInputActionTable::ActionNameUtf8(int action) {
  // The backlog action has two names in the table; the first, "履歴スクロール", is the one returned.
  for (const NamedAction& entry : kActionNames) {
    if (entry.action == action) return entry.nameUtf8;
  }
  return "";
}

int CInputActionTable::Load(std::string_view text) {
  Clear();
  // The row limit matters: the loop uses the row number as an index into m_actions without a
  // further check.
  const deffile::CTable table(text, 1, kInputSlotCount);
  int assigned = 0;
  for (size_t slot = 0; slot < table.rows(); ++slot) {
    // The name runs from the first comma to the end of the line (it may hold commas itself).
    const std::vector<std::string>& row = table.Row(slot);
    std::string name;
    // Field 0 is the description, so joining starts at 1: fields "x", "a", "b" give the name
    // "a,b". The trim below may work byte by byte because no Shift-JIS trail byte is a space or
    // tab.
    for (size_t i = 1; i < row.size(); ++i) {
      if (i > 1) name += ',';
      name += row[i];
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    m_actions[slot] = ActionByName(name);
    if (m_actions[slot] != kActionNone) ++assigned;
  }
  return assigned;
}
