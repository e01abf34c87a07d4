/*
 * Loads a file into memory in one go and replaces a file in one step. Both directions first turn
 * the name into its disk form, then work on a raw descriptor, retrying calls that a signal
 * interrupted and carrying on after short reads and writes. No state is kept between calls.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/sjis.h"

namespace fileio {

std::string DiskName(std::string_view name) {
  std::string utf8;
  if (sjis::TryToUtf8(name, utf8)) return utf8;
  return std::string(name);
}

bool ReadWhole(std::string_view name, std::vector<uint8_t>& out, uint64_t maxBytes) {
  out.clear();
  std::string path = DiskName(name);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The size is checked before the buffer is made, so maxBytes also bounds the memory taken;
  // folders and devices are refused.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= maxBytes;
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n = read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // An end of file before the expected size means the file shrank meanwhile, and the read
      // fails.
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ok = done == out.size();
  }
  close(fd);
  if (!ok) out.clear();
  return ok;
}

bool WriteAtomically(std::string_view name, std::string_view bytes) {
  std::string path = DiskName(name);
  std::string temp = path + ".tmpXXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false; else done += static_cast<size_t>(n);
  }
  // mkstemp makes the file 0600; a written picture gets the usual permissions.
  mode_t mask = umask(0);
  umask(mask);
  if (ok) ok = fchmod(fd, 0666 & ~mask) == 0;
  // The data must be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (ok) ok = fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace fileio
