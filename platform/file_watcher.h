#pragma once
// Files that change under a folder, as the kernel reports them (inotify): every folder below
// the root is watched (folders made later too, and linked folders followed), and what was
// written, moved in, made or removed is handed over when asked, without waiting.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class CFileWatcher {
 public:
  CFileWatcher() = default;
  ~CFileWatcher();
  CFileWatcher(const CFileWatcher&) = delete;
  CFileWatcher& operator=(const CFileWatcher&) = delete;

  // Watches root and every folder below it; false with the reason when it cannot.
  bool Watch(const std::filesystem::path& root, std::string& error);
  // The files changed since the last call (paths under root as it was given, each once, in the
  // order first reported). A folder made meanwhile is watched from now on, and its files count
  // as changed.
  std::vector<std::filesystem::path> TakeChanges();
  bool watching() const { return m_fd >= 0; }

 private:
  void AddFolder(const std::filesystem::path& folder);

  int m_fd = -1;
  std::map<int, std::filesystem::path> m_folders;  // by watch descriptor
};
