/*
 * Cuts the script text into lines by byte offset and formats a window of them with the jump stack
 * and the history. ScriptText has to come before the positions that refer to its text, because it
 * rebuilds the offsets used by the line lookups and resets position and selection. Position and
 * Follow then move the running line, and Lines turns the resulting state into text.
 */
#include "game/debug/viewer_script.h"

#include <algorithm>
#include <cstdio>

#include "game/script/script_interpreter.h"
#include "platform/sjis.h"

CViewerScript::CViewerScript() : CViewer("CViewerScript", SJ("スクリプトビュア"), SJ("スクリプトビュア")) {}

void CViewerScript::ScriptText(std::string_view fileName, std::string_view text) {
  m_file = std::string(fileName);
  m_text = std::string(text);
  m_lineStarts.assign(1, 0);
  for (size_t i = 0; i < m_text.size(); ++i)
    if (m_text[i] == '\n') m_lineStarts.push_back(static_cast<int>(i + 1));
  m_position = 0;
  m_selected = 1;
}

int CViewerScript::LineOf(int position) const {
  // The number of starts at or before the position is the 1-based line: with starts 0 and 3,
  // position 2 gives 1 and position 3 gives 2.
  return static_cast<int>(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position) - m_lineStarts.begin());
}

int CViewerScript::LineStart(int line) const {
  if (line < 1 || line > LineCount()) return -1;
  return m_lineStarts[static_cast<size_t>(line - 1)];
}

int CViewerScript::currentLine() const { return LineOf(std::max(0, m_position - 1)); }

void CViewerScript::Position(std::string_view fileName, int position) {
  m_position = position;
  if (!noFollow) m_selected = currentLine();
  if (noHistory) return;
  // The line number is worked out from the loaded text, so fileName should be the file last passed
  // to ScriptText.
  m_history.push_back(std::string(fileName) + ":" + std::to_string(currentLine()));
  if (m_history.size() > kHistoryLimit) m_history.erase(m_history.begin());
}

void CViewerScript::Follow(int position) {
  m_position = position;
  if (!noFollow) m_selected = currentLine();
}

void CViewerScript::JumpStack(const ReturnStack& stack) {
  m_stack.clear();
  for (int i = 0; i < stack.count; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Each entry leads to the file of the next one, and the last to the current file: A and B on
    // the stack with C loaded give A->B and B->C.
    const std::string to = i + 1 < stack.count ? stack.files[k + 1] : m_file;
    m_stack.push_back(stack.files[k] + ":" + std::to_string(stack.positions[k]) + "->" + to);
  }
}

void CViewerScript::SelectLine(int line) {
  m_selected = std::clamp(line, 1, LineCount());
  // Otherwise the next Position or Follow would move the selection back to the running line.
  noFollow = true;
}

std::string CViewerScript::LinesText(int first, int last) const {
  std::string out;
  first = std::max(first, 1);
  last = std::min(last, LineCount());
  for (int line = first; line <= last; ++line) {
    const size_t a = static_cast<size_t>(m_lineStarts[static_cast<size_t>(line - 1)]);
    const size_t b = line < LineCount() ? static_cast<size_t>(m_lineStarts[static_cast<size_t>(line)]) : m_text.size();
    std::string text = m_text.substr(a, b - a);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    out += text;
    if (line < last) out += "\r\n";
  }
  return out;
}

int CViewerScript::firstShownLine() const {
  // Centres the selection, then holds the window inside the text. With 100 lines, selecting 20
  // starts at 16 and selecting 99 starts at 92; a text shorter than the window starts at 1.
  return std::max(1, std::min(m_selected - kShownLines / 2, LineCount() - kShownLines + 1));
}

std::vector<std::string> CViewerScript::Lines() {
  std::vector<std::string> out;
  // Tested before the chooser, so the name box takes the panel if both are active.
  if (conversionName.open()) {
    out.push_back(SJ("コンバートするデータの選択 ") + conversionSource);
    out.push_back(conversionName.Line());
    if (overwriteAsked) out.push_back(SJ("同じ名前のファイルがあります。上書きしますか？ Enter"));
    return out;
  }
  if (!chooser.files.empty()) {
    out.push_back(chooser.conversion ? SJ("コンバートするデータの選択 (データ.*)")
                                     : SJ("実行するスクリプトファイルを選んでください"));
    for (size_t i = 0; i < chooser.files.size(); ++i)
      out.push_back((static_cast<int>(i) == chooser.selected ? "*" : " ") + chooser.files[i]);
    return out;
  }
  out.push_back(SJ("現在読み込み中のファイル[") + m_file + "]");
  const int first = firstShownLine();
  const int last = std::min(LineCount(), first + kShownLines - 1);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%d", first);
  out.push_back(SJ("[ファイル名] ") + m_file + " : " + buf + SJ("～") + std::to_string(last) + SJ(" 行目 ["));
  const int running = currentLine();
  for (int line = first; line <= last; ++line) {
    std::snprintf(buf, sizeof buf, "%s%s", line == running ? ">" : " ", line == m_selected ? "*" : " ");
    char number[32];
    std::snprintf(number, sizeof number, "[%05d] ", line);
    out.push_back(buf + SJ("行番号") + number + LinesText(line, line));
  }
  if (askingJump) out.push_back(SJ("指定個所へ移動しますか？（※強制ジャンプなので処理に注意）Enter"));
  out.push_back(SJ("▽JumpRスタック"));
  for (const std::string& e : m_stack) out.push_back("  " + e);
  // The newest entries of the execution history ("file:line" of each jump, load and return).
  out.push_back(SJ("▽実行履歴"));
  const size_t from = m_history.size() > kHistoryShown ? m_history.size() - kHistoryShown : 0;
  for (size_t k = from; k < m_history.size(); ++k) out.push_back("  " + m_history[k]);
  return out;
}
