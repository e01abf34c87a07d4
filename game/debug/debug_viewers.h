#pragma once
// CDebugViewers: the five development viewers, owned by the application. They are hidden at
// start and their lists are kept filled by the game's reports (the interpreter's through
// IScriptReports, the variable table's through its observer, the surfaces and sound channels
// registered once). A shown viewer joins the task list and paints its panel over the frame
// with the text renderer; clicks on a panel select its rows, and the keys act on the panel
// clicked last. What a viewer changes in the game goes through the interpreter's own calls
// and is traced ("viewer ...").
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/debug/viewer_num_list.h"
#include "game/debug/viewer_script.h"
#include "game/debug/viewer_sound.h"
#include "game/debug/viewer_surf.h"
#include "game/debug/viewer_task.h"
#include "game/script/script_reports.h"
#include "platform/window.h"

class CDirectDrawSurface;
class CScriptInterpreter;
class CTaskList;
class CTextRenderer;
class CTraceLog;

class CDebugViewers final : public IScriptReports {
 public:
  // Panels draw after every screen and before the presenter.
  static constexpr uint32_t kPanelPriority = 0xF0000000;
  enum Index { kNumList, kScript, kSound, kSurf, kTask, kCount };

  // What the viewers reach of the game; all of it outlives them.
  struct Game {
    CTaskList& tasks;
    CTraceLog& trace;
    CTextRenderer& renderer;
    CDirectDrawSurface& backBuffer;
    std::function<CScriptInterpreter*()> interpreter = {};           // null while no game main exists
    std::function<void(const std::string& file)> startNewGame = {};  // a new game at that script
    std::function<void()> sceneChanged = {};                         // a panel painted over the frame, or went
    std::function<int(std::string_view textSjis)> copyToClipboard = {};
    std::function<std::vector<std::string>()> scriptFiles = {};               // the ".txt" names of the script archive
    std::function<std::string(const std::string& fileUtf8)> outputPath = {};  // where a surface's BMP goes
  };
  explicit CDebugViewers(Game game);
  ~CDebugViewers() override;

  // The viewer actions (surface, sound, script and task viewer): show a hidden one, hide a shown one.
  void Toggle(int action);
  void Show(Index i);
  void Hide(Index i);
  bool shown(Index i) const { return viewer(i).shown; }

  // Handles a window message meant for a panel (a click inside one, a key while one has the
  // focus); false leaves it to the game.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Every viewer's lists as text (UTF-8), as the panels show them.
  std::string DumpText();
  bool Dump(const std::string& path, std::string& error);

  // The actions that change the game, as a script would do them; 0 when refused (traced).
  int SetVariable(std::string_view nameSjis, std::string_view valueSjis);
  int JumpToLine(int line);
  int RunFromFile(const std::string& fileSjis);
  int RunFromStart() { return RunFromFile("main.txt"); }
  // "選択スクリプトのコピー": the selected line and count-1 after it.
  int CopySelectedLines(int count);
  // "テスト再生" / "停止" of the selected sound process.
  int TestPlay();
  int StopSound();
  // The selected surface as "NAME.bmp" (24-bit) where outputPath says; refused, with the
  // viewer's message, when there is none or its width is not a multiple of 8.
  int WriteSelectedSurface();

  // IScriptReports
  void ScriptText(std::string_view fileName, std::string_view text) override;
  void Position(std::string_view fileName, int position) override;
  void JumpStack(const ReturnStack& stack) override;

  CViewerNumList& numList() { return *m_numList; }
  CViewerScript& script() { return *m_script; }
  CViewerSound& sound() { return *m_sound; }
  CViewerSurf& surf() { return *m_surf; }
  CViewerTask& task() { return *m_task; }
  CViewer& viewer(Index i) const { return *m_all[static_cast<size_t>(i)]; }
  // Where a viewer's panel stands on the screen.
  static Rect PanelRect(Index i);

 private:
  void Paint(Index i);
  void TraceLine(const std::string& textSjis);
  // The script viewer follows the running line between the reports (no history entry).
  void FollowPosition();
  int Focused() const { return m_focus; }

  Game m_game;
  std::unique_ptr<CViewerNumList> m_numList;
  std::unique_ptr<CViewerScript> m_script;
  std::unique_ptr<CViewerSound> m_sound;
  std::unique_ptr<CViewerSurf> m_surf;
  std::unique_ptr<CViewerTask> m_task;
  std::array<CViewer*, kCount> m_all{};
  int m_focus = -1;                    // the panel clicked last, while shown
  std::array<int, kCount> m_scroll{};  // the first list line each panel showed last
};
