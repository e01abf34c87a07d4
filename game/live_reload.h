#pragma once
// Live reload for authors: with a data folder (--data-dir), a script, picture or table saved
// while the game runs is taken between frames. The current script is read again and goes on at
// the same place counted from its nearest label (the page on screen is run again from its
// start), keeping the variables and the return stack; a script the interpreter could not take
// keeps the old one running and the linter's message goes to the error log (and so to the
// title bar). Pictures shown by the scene are read again, and tables where the game can take
// them between frames (the others at their next read). Shift+R reloads whatever is shown.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_watcher.h"
#include "platform/window_messages.h"

class CImageScene;
class CResourceManager;
class CScriptInterpreter;

class CLiveReload {
 public:
  // What became of a changed table or definition file.
  struct TableReload {
    enum Kind { kNextRead, kTaken, kRefused };
    Kind kind = kNextRead;
    std::string note;        // taken: said after the name in the trace; refused: why
    bool pageAgain = false;  // the page on screen is to be laid out again
  };
  struct Parts {
    CResourceManager& resources;
    std::function<CScriptInterpreter*()> interpreter;  // null while no game is underway
    std::function<CImageScene*()> scene;               // null while no game is underway
    std::function<void(std::string_view)> trace;       // the words after "reload" (Shift-JIS)
    std::function<void(std::string_view)> errorLog;    // one line of the game error log (Shift-JIS)
    // A changed table or definition file (its entry name) taken where the game holds it; none:
    // every one is left to its next read.
    std::function<TableReload(const std::string& name)> table = {};
  };
  explicit CLiveReload(Parts parts);

  // Watches the data folder; false with the reason when the kernel will not.
  bool Start(std::string& error);
  // Between frames: what changed since the last call.
  void Poll();
  // Shift+R: the current script and every shown picture read again.
  void Force();
  // Keys on their way to the game: true for the R of Shift+R and the release of its Shift (taken here).
  bool OnKey(UINT message, WPARAM key);

 private:
  void Take(const std::vector<std::filesystem::path>& changed);
  void ReloadTable(const std::string& name);
  void ReloadPictures(const std::vector<std::string>& names, bool all);
  // The current script when the interpreter is at rest at a click wait; until then it stays due.
  void ReloadScriptWhenDue();

  Parts m_parts;
  CFileWatcher m_watcher;
  bool m_scriptDue = false;
  bool m_shift = false;
  bool m_shiftUsed = false;  // R was pressed while this Shift was held
};
