/*
 * Maps a name to a lock file in a per-user folder and uses flock on that file as a mutex between
 * processes. Create and IsHeld both check the name first, then go through LockFile, which prepares
 * the folder on each call and gives an empty path when that fails. The open descriptor is the
 * state: it is stored only once the exclusive lock is taken, and Close gives it up.
 */
#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::filesystem::path LockFile(std::string_view name) {
  std::filesystem::path folder = CNamedMutex::LockDirectory();
  if (folder.empty()) return {};
  return folder / (std::string(name) + ".lock");
}

}  // namespace

bool CNamedMutex::IsValidName(std::string_view name) {
  return !name.empty() && name.size() <= 200 && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

bool CNamedMutex::PreparePrivateFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "CNamedMutex: cannot create %s: %s\n", folder.c_str(), std::strerror(errno));
    return false;
  }
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link under this name fails S_ISDIR and is
  // refused.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    std::fprintf(stderr, "CNamedMutex: %s is not a folder of ours; not used\n", folder.c_str());
    return false;
  }
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
    std::fprintf(stderr, "CNamedMutex: cannot make %s private: %s\n", folder.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

std::filesystem::path CNamedMutex::LockDirectory() {
  std::filesystem::path folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') {
    folder = std::filesystem::path(runtime) / "kagero_ex";
  } else {
    folder = "/tmp/kagero_ex-" + std::to_string(::getuid());
  }
  return PreparePrivateFolder(folder) ? folder : std::filesystem::path();
}

bool CNamedMutex::Create(std::string_view name) {
  // Comes before the name check, so a failed Create leaves nothing held, and taking the same name
  // again does not collide with this object's own lock.
  Close();
  if (!IsValidName(name)) {
    std::fprintf(stderr, "CNamedMutex: refused name \"%.*s\"\n", static_cast<int>(name.size()), name.data());
    return false;
  }
  const std::filesystem::path file = LockFile(name);
  if (file.empty()) return false;
  // An flock belongs to the open file, which an inherited descriptor shares; O_CLOEXEC keeps a
  // started program from holding the lock on after Close.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "CNamedMutex: cannot open %s: %s\n", file.c_str(), std::strerror(errno));
    return false;
  }
  // IsHeld probes with a shared lock for an instant; a few retries keep that probe from
  // looking like a holder.
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    // Attempts 0 to 5 with 2 ms sleeps between them: a real holder is reported after about 10 ms.
    if (errno != EWOULDBLOCK || attempt >= 5) {
      ::close(fd);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  m_fd = fd;
  m_name.assign(name);
  return true;
}

void CNamedMutex::Close() {
  if (m_fd >= 0) ::close(m_fd);  // closing drops the lock; the file stays for the next holder
  m_fd = -1;
  m_name.clear();
}

bool CNamedMutex::IsHeld(std::string_view name) {
  if (!IsValidName(name)) return false;
  const std::filesystem::path file = LockFile(name);
  if (file.empty()) return false;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;  // never created: nobody holds it
  bool held = false;
  for (;;) {
    // Shared locks do not exclude each other, so simultaneous probes do not mistake one another
    // for a holder.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    held = errno == EWOULDBLOCK;
    break;
  }
  ::close(fd);
  return held;
}
