/*
 * Answers file-system questions with direct system calls and holds no state. Failures come back as
 * an empty optional, an empty path or false, and CopyToNewFile can also give the reason as text.
 * The copy goes block by block into a file it creates itself, and a failed copy is removed again.
 */
#include "platform/file_system_info.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

std::optional<uint64_t> FreeBytes(const fs::path& path) {
  fs::path probe = path;
  for (int guard = 0; guard < 256 && !probe.empty(); ++guard) {
    struct statvfs st {};
    if (::statvfs(probe.c_str(), &st) == 0) return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
    // Only a missing path climbs to its parent: /a/b/c with just /a present is answered by /a. The
    // root is its own parent, which ends the climb there.
    if (errno != ENOENT || probe == probe.parent_path()) return std::nullopt;
    probe = probe.parent_path();
  }
  return std::nullopt;
}

fs::path ExecutablePath() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

fs::path MakePrivateTempFolder(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
  std::string pattern = base + "/" + prefix + "XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so it needs a writable, NUL-terminated
  // buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) return {};
  return fs::path(buffer.data());
}

bool CopyToNewFile(const fs::path& from, const fs::path& to, unsigned mode, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return false;
  };
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail("cannot read the source");
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (out < 0) {
    ::close(in);
    return fail("cannot create the copy");
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ok = fail("read failed");
      break;
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        ok = fail("write failed");
        break;
      }
      done += put;
    }
    if (!ok) break;
  }
  ::close(in);
  if (::close(out) != 0 && ok) ok = fail("write failed");
  // Reached only once this call has created the file, so a file that was already there is never
  // deleted.
  if (!ok) ::unlink(to.c_str());
  return ok;
}

bool WildcardMatchNoCase(const std::string& pattern, const std::string& name) {
  // FNM_PERIOD lets a leading dot match only a dot in the pattern, so "*" does not find ".hidden".
  return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0;
}
