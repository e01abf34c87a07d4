#pragma once
// CViewerScript, the script viewer: the current script text with its line numbers around the
// running line (or the selected one, when following is off), the file being read, the JumpR
// stack, and the execution history.
#include <string>
#include <string_view>
#include <vector>

#include "game/debug/edit_field.h"
#include "game/debug/viewer.h"

struct ReturnStack;

class CViewerScript final : public CViewer {
 public:
  static constexpr int kShownLines = 9;
  static constexpr size_t kHistoryLimit = 100;
  static constexpr size_t kHistoryShown = 5;
  CViewerScript();

  void ScriptText(std::string_view fileName, std::string_view text);
  void Position(std::string_view fileName, int position);
  void JumpStack(const ReturnStack& stack);
  // Where the script runs now, between reports: moves the running line (and the selection
  // while following), leaves the history alone.
  void Follow(int position);

  // "実行履歴を使用しない" and "スクリプト実行位置の追尾をしない".
  bool noHistory = false;
  bool noFollow = false;
  bool askingJump = false;
  // "ﾌｧｲﾙから実行" ("スクリプト.txt") and the data conversion ("データ.*"): while files is not
  // empty the panel shows them to choose from.
  struct Chooser {
    std::vector<std::string> files;
    int selected = 0;
    bool conversion = false;
  } chooser;
  // The data conversion's second step: the name of the result ("コンバート後データ名の入力").
  CEditField conversionName;
  std::string conversionSource;
  bool overwriteAsked = false;  // the name typed is an existing file: Enter again replaces it
  void ClearHistory() { m_history.clear(); }
  // The selected line (1-based); moving it turns following off.
  int selectedLine() const { return m_selected; }
  void SelectLine(int line);
  // Byte position of a line's start (1-based), -1 when the text has no such line.
  int LineStart(int line) const;
  int LineCount() const { return static_cast<int>(m_lineStarts.size()); }
  int LineOf(int position) const;
  // Lines first..last (1-based, inclusive) joined with CR LF, for the clipboard.
  std::string LinesText(int first, int last) const;
  const std::string& fileName() const { return m_file; }
  // The line that ran last: the one holding the byte before the position (a wait that ends its
  // line leaves the position at the start of the next).
  int currentLine() const;
  int firstShownLine() const;
  const std::vector<std::string>& history() const { return m_history; }
  std::vector<std::string> Lines() override;

 private:
  std::string m_file, m_text;
  std::vector<int> m_lineStarts{0};
  int m_position = 0;
  int m_selected = 1;
  std::vector<std::string> m_stack;    // "Jump元->Jump先" entries, oldest first
  std::vector<std::string> m_history;  // "file:line", newest last
};
