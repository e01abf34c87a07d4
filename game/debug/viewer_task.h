#pragma once
// CViewerTask, the task viewer ("デバッグダイアログ"): one line "%08X %s" (priority, name) per task
// of the task list, how the data are read, and the dates of the five archives. With
// "リアルタイム更新" off the list is the one taken at the last "表示更新" (Refresh).
#include <functional>
#include <string>
#include <vector>

#include "game/debug/viewer.h"

class CTaskList;

class CViewerTask final : public CViewer {
 public:
  struct Archive {
    std::string label;  // "SCRIPT", "PICT", "SOUND", "DAT", "SYSTEM"
    std::string path;
  };
  explicit CViewerTask(CTaskList& tasks);
  bool realtime = true;
  void Refresh();
  std::vector<Archive> archives;
  bool fromArchives = true;
  std::vector<std::string> Lines() override;

 private:
  CTaskList& m_tasks;
  std::vector<std::string> m_taskLines;
};
