/*
 * Formats the task list, the way data are read and the archive dates. Refresh copies priorities
 * and names into m_taskLines, and Lines reuses that copy unless realtime is set; the dates are
 * read from disk at each call either way.
 */
#include "game/debug/viewer_task.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/task/task_list.h"
#include "platform/sjis.h"

CViewerTask::CViewerTask(CTaskList& tasks)
    : CViewer("CViewerTask", SJ("タスクビュア"), SJ("デバッグダイアログ")), m_tasks(tasks) {}

void CViewerTask::Refresh() {
  m_taskLines.clear();
  char buf[16];
  // Head and tail only mark the ends of the list and are not shown.
  for (const CTask* t = m_tasks.head()->next; t && t != m_tasks.tail(); t = t->next) {
    std::snprintf(buf, sizeof buf, "%08X ", static_cast<unsigned>(t->priority));
    m_taskLines.push_back(buf + t->name);
  }
}

namespace {
std::string FileDate(const std::string& path) {
  std::error_code ec;
  const auto when = std::filesystem::last_write_time(path, ec);
  // The error_code overload reports a missing file without throwing, so that archive shows "-".
  if (ec) return "-";
  // The file clock may count from another epoch, so it is converted before to_time_t.
  const auto sys = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(when));
  const std::time_t t = std::chrono::system_clock::to_time_t(sys);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local);
  return buf;
}
}  // namespace

std::vector<std::string> CViewerTask::Lines() {
  if (realtime) Refresh();
  std::vector<std::string> out;
  out.push_back(SJ("【タスクリスト】"));
  out.insert(out.end(), m_taskLines.begin(), m_taskLines.end());
  out.push_back(fromArchives ? SJ("実行形式：アーカイブ") : SJ("実行形式：ファイル"));
  out.push_back(SJ("ARCファイル更新日"));
  for (const Archive& a : archives) out.push_back("  " + a.label + " " + FileDate(a.path));
  return out;
}
