#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void SetError(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

// The process's umask, read without changing it (umask() itself would, racing other threads).
static mode_t CurrentUmask() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 022;
  char line[256];
  unsigned mask = 022;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
  }
  std::fclose(f);
  return static_cast<mode_t>(mask & 0777);
}

namespace {

// Opens the file the data goes to before the rename: an unnamed file in the folder where the
// file system has them (O_TMPFILE), so a writer killed before the rename leaves nothing behind;
// else a named one (.NAME.tmp-XXXXXX) that such a writer leaves. temp holds the name, or is
// empty for an unnamed file.
int OpenTemporary(const std::filesystem::path& folder, const std::filesystem::path& path, std::string& temp) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    temp.clear();
    return fd;
  }
  temp = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  return ::mkostemp(temp.data(), O_CLOEXEC);
}

// Gives the unnamed file a name beside path, just before the rename; false when it cannot.
bool NameTemporary(int fd, const std::filesystem::path& folder, const std::filesystem::path& path, std::string& temp) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const std::string base = (folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()))).string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) break;
  }
  temp.clear();
  return false;
}

// Writes data into fd, flushed to disk, with the mode the replaced file had (or the usual one).
bool FillTemporary(int fd, const std::filesystem::path& path, std::string_view data, const std::string& what,
                   std::string* error) {
  // Keep the permissions of the file being replaced; a new file gets what open() would give it
  // (0666 less the umask), not the temporary file's 0600.
  struct stat old {};
  ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask()));
  if (!WriteAll(fd, data)) {
    SetError(error, "cannot write " + what);
    return false;
  }
  if (::fsync(fd) != 0) {
    SetError(error, "cannot flush " + what);
    return false;
  }
  return true;
}

// A writer killed between naming its temporary file and the rename leaves ".NAME.tmp-PID"
// behind. Nothing ever reads those: each write removes the ones whose writer is gone.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::filesystem::path& path) {
  const std::string prefix = "." + path.filename().string() + ".tmp-";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // The writer's process id, then an optional "-N" (a name taken twice by one writer).
    const std::string rest = name.substr(prefix.size());
    size_t digits = 0;
    while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0 || (digits < rest.size() && rest[digits] != '-')) continue;  // a mkostemp name: not ours to judge
    const long pid = std::strtol(rest.substr(0, digits).c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its writer may still be at work
    ::unlink(it->path().c_str());
  }
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data, std::string* error) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      if (error) *error = "cannot create " + folder.string() + ": " + ec.message();
      return false;
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  }
  RemoveStaleTemporaries(folder, path);
  std::string temp;
  int fd = OpenTemporary(folder, path, temp);
  if (fd < 0) {
    SetError(error, "cannot create a temporary file in " + folder.string());
    return false;
  }
  const std::string what = temp.empty() ? "a temporary file in " + folder.string() : temp;
  bool ok = FillTemporary(fd, path, data, what, error);
  if (ok && temp.empty() && !NameTemporary(fd, folder, path, temp)) {
    // No way to name it (no /proc): write a named temporary file instead.
    ::close(fd);
    temp = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
      SetError(error, "cannot create a temporary file in " + folder.string());
      return false;
    }
    ok = FillTemporary(fd, path, data, temp, error);
  }
  if (::close(fd) != 0 && ok) {
    SetError(error, "cannot close " + what);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    SetError(error, "cannot replace " + path.string());
    ok = false;
  }
  if (!ok) {
    if (!temp.empty()) ::unlink(temp.c_str());
    return false;
  }
  // The rename itself must reach the disk too.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, size_t maxBytes) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return false;
  }
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
    if (out.size() > maxBytes) {
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}
