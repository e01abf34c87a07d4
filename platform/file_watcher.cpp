/*
 * Keeps a map from inotify watch descriptors to folder paths and uses it to turn kernel events
 * back into full paths. Watch opens the one inotify descriptor and AddFolder fills the map
 * recursively; TakeChanges drains the queued events, adds folders that appeared and drops those
 * whose watch ended. Nothing runs between calls: events wait in the kernel until TakeChanges asks.
 */
#include "platform/file_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
}

CFileWatcher::~CFileWatcher() {
  if (m_fd >= 0) close(m_fd);
}

bool CFileWatcher::Watch(const fs::path& root, std::string& error) {
  if (m_fd < 0) m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_fd < 0) {
    error = std::string("inotify: ") + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = root.string() + ": no such folder";
    return false;
  }
  AddFolder(root);
  return true;
}

void CFileWatcher::AddFolder(const fs::path& folder) {
  // inotify follows a linked folder given by its path; its events come under that path.
  const int wd = inotify_add_watch(m_fd, folder.c_str(), kEvents);
  if (wd < 0) return;
  // The watch is in place before the folder is listed, so a sub-folder made meanwhile is either
  // listed or reported as an event.
  m_folders[wd] = folder;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) AddFolder(it->path());
  }
}

std::vector<fs::path> CFileWatcher::TakeChanges() {
  std::vector<fs::path> changed;
  if (m_fd < 0) return changed;
  auto note = [&changed](const fs::path& p) {
    if (std::find(changed.begin(), changed.end(), p) == changed.end()) changed.push_back(p);
  };
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: the name follows the fixed part, and len counts its padding too.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      // The kernel sends this once a watch is gone, for instance with its folder; the descriptor
      // then stands for nothing.
      if (e->mask & IN_IGNORED) {
        m_folders.erase(e->wd);
        continue;
      }
      auto folder = m_folders.find(e->wd);
      if (folder == m_folders.end() || e->len == 0) continue;
      const fs::path path = folder->second / e->name;
      if (e->mask & IN_ISDIR) {
        if (e->mask & (IN_CREATE | IN_MOVED_TO)) {
          AddFolder(path);
          std::error_code ec;
          // Entries made before the new watch was in place sent no event, so whatever is found
          // counts as changed; note drops those an event reports again.
          for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
               it.increment(ec))
            note(it->path());
        }
        continue;
      }
      // A file made empty and then written reports its close; its creation alone is not news.
      if (e->mask & IN_CREATE) continue;
      note(path);
    }
  }
  return changed;
}
