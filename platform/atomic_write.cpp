/*
 * Replaces a file by filling a mkstemp file beside it and renaming that over the target; sharing a
 * folder keeps both on one file system, which rename needs. The order is write, permissions,
 * fsync, close, rename, folder sync. A step that fails before the folder sync removes the
 * temporary name and leaves the target as it was.
 */
#include "platform/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

namespace {
// Reads errno, so it has to run before the close and unlink of the cleanup, which may overwrite
// it.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}
}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error) {
  size_t slash = path.rfind('/');
  // "a.txt" gives ".", "/a.txt" gives "/", and "d/a.txt" gives "d".
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string pattern = path + ".tmpXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return Fail(error, "cannot create a temporary file beside " + path);
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(error, "cannot write " + path);
      ::close(fd);
      ::unlink(name.data());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // mkstemp makes the file 0600; a written file gets the usual permissions.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    Fail(error, "cannot flush " + path);
    ::unlink(name.data());
    return false;
  }
  if (::rename(name.data(), path.c_str()) != 0) {
    Fail(error, "cannot rename the temporary file to " + path);
    ::unlink(name.data());
    return false;
  }
  // The new file is already in place here, so a folder that cannot be opened does not turn the
  // result into a failure.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace platform
