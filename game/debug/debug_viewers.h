#pragma once
// CDebugViewers: the five development viewers, owned by the application. They are hidden at
// start and their lists are kept filled by the game's reports (the interpreter's through
// IScriptReports, the variable table's through its observer, the surfaces and sound channels
// registered once). A shown viewer joins the task list and paints its panel over the frame
// with the text renderer (the surface previews are a task of their own, over the panels);
// clicks on a panel select its rows, and the keys act on the panel clicked last; what a panel
// takes never reaches the game. What a viewer changes in the game goes through the
// interpreter's own calls and is traced ("viewer ...").
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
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
  // A panel's lines: their height and the margin inside its rectangle.
  static constexpr int kLineHeight = 14;
  static constexpr int kMargin = 4;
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
    std::function<std::vector<std::string>()> scriptFiles = {};  // the ".txt" names of the script archive
    // Where a file of the install folder is (a surface's BMP, the data conversion's files).
    std::function<std::string(const std::string& fileUtf8)> outputPath = {};
    std::function<std::vector<std::string>()> dataFiles = {};  // the install folder's files (Shift-JIS)
    std::string libKeyText = {};                               // the definition files' key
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
  // The previews of the selected surface ("[DEBUG] %s", "[DEBUG-α] %s"), and the list of
  // image objects in place of the registered surfaces.
  void SetPreviews(bool on);
  void ToggleObjectList();
  // The variable viewer's box: opens it on the selected row; SetVariable when it is confirmed.
  void EditSelectedVariable();
  // The data conversion: the install folder's file scrambled with the definition files' key
  // into another of its files (plain names only, never over the source).
  int ConvertData(const std::string& sourceSjis, const std::string& targetSjis);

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
  // Where the surface previews stand (over the script and task panels' places).
  static Rect PreviewRect(bool alpha);
  const CTask& previewTask() const { return m_preview; }

 private:
  void Paint(Index i);
  void PaintPreviews();
  // Fills the rectangle and draws the lines on it with the text renderer (whose settings are
  // put back), marks it dirty; returns the view of the rectangle, empty when it is off screen.
  PixelView DrawPanel(Rect r, const std::vector<std::string>& lines, bool focused);
  // A task joins the list, or stays in it when it was about to leave.
  void Link(CTask& task, uint32_t priority);
  void Unlink(CTask& task);
  void UpdatePreviewTask();
  // The panel under a point, topmost first (an Index, kPreviewPanel or kNoPanel).
  static constexpr int kNoPanel = -1, kPreviewPanel = -2;
  int PanelAt(int x, int y) const;
  // A left press on a panel: it takes the keys, and the row under the press is selected.
  void Select(Index index, int y);
  // The keys of a focused panel (true: the panel took the message).
  bool PanelKey(UINT message, int key);
  bool ScriptKey(UINT message, int key, int step);
  bool NumListKey(UINT message, int key, int step);
  bool SoundKey(UINT message, int key, int step);
  bool SurfKey(int key, int step);
  bool TaskKey(int key);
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
  CTask m_preview;                       // paints the surface previews while they are on and the surface viewer shown
  int m_focus = -1;                      // the panel clicked last, while shown
  std::array<int, kCount> m_scroll{};    // the first list line each panel showed last
  std::set<int> m_keysTaken;             // keys held down whose press a panel took
  std::array<bool, 3> m_buttonsTaken{};  // left, right, middle pressed on a panel
};
