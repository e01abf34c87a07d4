/*
 * Keeps a text copy of the variable table and formats it for the panel. Load rebuilds the copy,
 * Changed patches single values in it by name, and Lines prints what the rows hold without reading
 * the table again.
 */
#include "game/debug/viewer_num_list.h"

#include <cstdio>

#include "game/script/state/variable_table.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"

CViewerNumList::CViewerNumList() : CViewer("CViewerNumList", SJ("変数ビュア"), SJ("変数ビュア")) {}

void CViewerNumList::Load(const CVariableTable& table) {
  m_rows.clear();
  for (const NumericVariable& v : table.numbers())
    m_rows.push_back({v.row, false, v.name, std::to_string(v.value), v.minimum, v.maximum});
  for (const StringVariable& v : table.strings()) m_rows.push_back({v.row, true, v.name, v.value, 0, 0});
}

// Linear search that ignores case and stops at the first match. A name not in the rows is ignored,
// and the limits stay as loaded.
void CViewerNumList::Changed(std::string_view name, std::string_view value) {
  for (Row& r : m_rows) {
    if (sjis::EqualsNoCase(r.name, name)) {
      r.value = std::string(value);
      return;
    }
  }
}

std::vector<std::string> CViewerNumList::Lines() {
  std::vector<std::string> out;
  char head[48];
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const Row& r = m_rows[i];
    // Row 12, when selected, starts with "*[0012] ".
    std::snprintf(head, sizeof head, "%s[%04d] ", static_cast<int>(i) == selected ? "*" : " ", r.row);
    if (r.text)
      out.push_back(head + r.name + " = \"" + r.value + "\"");
    else
      out.push_back(head + r.name + " = " + r.value + " (" + std::to_string(r.minimum) + "..." +
                    std::to_string(r.maximum) + ")");
  }
  if (edit.open()) {
    out.push_back(SJ("▽変数の変更　（動作上の問題が発生する可能性もあります）"));
    out.push_back(SJ("変数名 ") + editName);
    out.push_back(edit.Line() + SJ(" [OK: Enter]"));
  }
  return out;
}
