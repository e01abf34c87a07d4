/*
 * Works on files below one open folder descriptor instead of on full path strings. A path inside
 * the tree is checked and walked by OpenParent, one folder at a time, and the calling method then
 * acts on the last name relative to the folder it got back, which it must close. Results come as a
 * return value plus an error code. The free functions at the end work on the descriptors that
 * CreateNew and OpenRead hand out, which belong to the caller.
 */
#include "platform/folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// Must be called before any other system call, close included, can overwrite errno.
std::error_code Errno() { return std::error_code(errno, std::generic_category()); }

// The parts of a plain relative path.
std::vector<std::string_view> Parts(std::string_view relative) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The "<=" keeps an empty last part: "a/" gives "a" and "", and an empty path gives one empty
  // part, so IsPlainRelative can refuse both.
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    parts.push_back(relative.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

CFolderTree CFolderTree::Open(const std::filesystem::path& root, std::error_code& error, bool followLink) {
  CFolderTree tree;
  error.clear();
  if (!root.is_absolute()) {
    error = std::make_error_code(std::errc::invalid_argument);
    return tree;
  }
  // O_NOFOLLOW concerns only the last part of root; links higher up are followed either way.
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    error = Errno();
    return tree;
  }
  tree.m_fd = fd;
  tree.m_root = root;
  return tree;
}

CFolderTree CFolderTree::OpenSub(std::string_view relative, std::error_code& error) const {
  CFolderTree tree;
  std::string leaf;
  int dir = OpenParent(relative, leaf, error);
  if (dir < 0) return tree;
  int fd = ::openat(dir, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) error = Errno();
  ::close(dir);
  if (fd < 0) return tree;
  // The sub-tree owns its own descriptor, so it stays usable after this tree is closed.
  tree.m_fd = fd;
  tree.m_root = m_root / std::string(relative);
  return tree;
}

bool CFolderTree::ReadSmallFile(std::string_view relative, std::string& out, size_t maxBytes,
                                std::error_code& error) const {
  out.clear();
  int fd = OpenRead(relative, error);
  if (fd < 0) return false;
  char buffer[8192];
  bool ok = true;
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = Errno();
      ok = false;
      break;
    }
    if (got == 0) break;
    // Checked before appending, so out never exceeds maxBytes: with a limit of 10000, 8192 bytes
    // are kept and a further 2000 are refused. On failure out may still hold the earlier blocks.
    if (out.size() + static_cast<size_t>(got) > maxBytes) {
      error = std::make_error_code(std::errc::file_too_large);
      ok = false;
      break;
    }
    out.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return ok;
}

CFolderTree::~CFolderTree() {
  if (m_fd >= 0) ::close(m_fd);
}

// The source is left with -1, so its destructor does not close the descriptor that has moved here.
CFolderTree::CFolderTree(CFolderTree&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_root(std::move(other.m_root)) {}

CFolderTree& CFolderTree::operator=(CFolderTree&& other) noexcept {
  // Without this test a self-assignment would close the very descriptor it is about to keep.
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
    m_root = std::move(other.m_root);
  }
  return *this;
}

bool CFolderTree::IsPlainRelative(std::string_view relative) {
  // A NUL would cut the name short once it is passed on as a C string, so a different entry would
  // be used than the one checked.
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return false;
  for (std::string_view part : Parts(relative))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

// Returns a descriptor the caller must close, or -1 with the reason in error. error is cleared
// first, so callers start from a clean one.
int CFolderTree::OpenParent(std::string_view relative, std::string& leaf, std::error_code& error) const {
  error.clear();
  if (m_fd < 0) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return -1;
  }
  if (!IsPlainRelative(relative)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return -1;
  }
  std::vector<std::string_view> parts = Parts(relative);
  // A duplicate, because the walk closes each folder it leaves and the caller closes the last one;
  // m_fd itself must stay open.
  int dir = ::dup(m_fd);
  if (dir < 0) {
    error = Errno();
    return -1;
  }
  // Stops before the last part: for "a/b/c" it opens a, then b inside a, and leaves c as the leaf.
  // A link in place of a folder makes openat fail.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string name(parts[i]);
    int next = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) error = Errno();
    ::close(dir);
    if (next < 0) return -1;
    dir = next;
  }
  leaf.assign(parts.back());
  return dir;
}

CFolderTree::Kind CFolderTree::KindOf(std::string_view relative, std::error_code& error) const {
  std::string leaf;
  int dir = OpenParent(relative, leaf, error);
  if (dir < 0) {
    // A missing folder on the way means the entry is missing too, which is an answer and not an
    // error.
    if (error == std::errc::no_such_file_or_directory) {
      error.clear();
      return Kind::kMissing;
    }
    return Kind::kOther;
  }
  struct stat st {};
  int rc = ::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  // Kept because close may change errno before it is looked at.
  int saved = errno;
  ::close(dir);
  if (rc != 0) {
    if (saved == ENOENT) return Kind::kMissing;
    error = std::error_code(saved, std::generic_category());
    return Kind::kOther;
  }
  if (S_ISREG(st.st_mode)) return Kind::kFile;
  if (S_ISDIR(st.st_mode)) return Kind::kFolder;
  if (S_ISLNK(st.st_mode)) return Kind::kLink;
  return Kind::kOther;
}

// Gives 0 for an empty file, for anything that is not a regular file and on failure; only a
// failure sets error.
uint64_t CFolderTree::SizeOf(std::string_view relative, std::error_code& error) const {
  std::string leaf;
  int dir = OpenParent(relative, leaf, error);
  if (dir < 0) return 0;
  struct stat st {};
  int rc = ::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  if (rc != 0) error = Errno();
  ::close(dir);
  return rc == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
}

bool CFolderTree::MakeFolder(std::string_view relative, bool& created, std::error_code& error) const {
  created = false;
  std::string leaf;
  int dir = OpenParent(relative, leaf, error);
  if (dir < 0) return false;
  bool ok = true;
  // Tries to make the folder first and looks only when something is there, so no gap opens between
  // a check and the making.
  if (::mkdirat(dir, leaf.c_str(), 0755) == 0) {
    created = true;
  } else if (errno == EEXIST) {
    struct stat st {};
    if (::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      error = Errno();
      ok = false;
    } else if (!S_ISDIR(st.st_mode)) {
      // A link is refused even when it leads to a folder, with an error code of its own.
      error = std::make_error_code(S_ISLNK(st.st_mode) ? std::errc::too_many_symbolic_link_levels
                                                       : std::errc::not_a_directory);
      ok = false;
    }
  } else {
    error = Errno();
    ok = false;
  }
  ::close(dir);
  return ok;
}

int CFolderTree::CreateNew(std::string_view relative, unsigned mode, std::error_code& error) const {
  std::string leaf;
  int dir = OpenParent(relative, leaf, error);
  if (dir < 0) return -1;
  // O_EXCL makes the check for an existing entry and the creation one step. The process umask
  // still narrows mode.
  int fd = ::openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) error = Errno();
  ::close(dir);
  return fd;
}

int CFolderTree::OpenRead(std::string_view relative, std::error_code& error) const {
  std::string leaf;
  int dir = OpenParent(relative, leaf, error);
  if (dir < 0) return -1;
  int fd = ::openat(dir, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) error = Errno();
  ::close(dir);
  if (fd < 0) return -1;
  struct stat st {};
  // Asks the open descriptor, not the name, so the answer is about the very file that will be
  // read, even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = std::make_error_code(std::errc::invalid_argument);
    ::close(fd);
    return -1;
  }
  // Opened without blocking so a planted FIFO cannot hang us; reads block as usual.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool CFolderTree::Rename(std::string_view from, std::string_view to, std::error_code& error) const {
  std::string fromLeaf, toLeaf;
  int fromDir = OpenParent(from, fromLeaf, error);
  if (fromDir < 0) return false;
  int toDir = OpenParent(to, toLeaf, error);
  if (toDir < 0) {
    ::close(fromDir);
    return false;
  }
  bool ok = true;
  struct stat st {};
  // renameat lets a folder replace an empty folder, so anything but a file or link at the target
  // is refused beforehand. A missing target goes straight on to the rename, and a link there is
  // itself replaced.
  if (::fstatat(toDir, toLeaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    error = std::make_error_code(std::errc::is_a_directory);
    ok = false;
  } else if (::renameat(fromDir, fromLeaf.c_str(), toDir, toLeaf.c_str()) != 0) {
    error = Errno();
    ok = false;
  }
  ::close(fromDir);
  ::close(toDir);
  return ok;
}

bool CFolderTree::RemoveFile(std::string_view relative, std::error_code& error) const {
  return RemoveEntry(relative, false, error);
}

bool CFolderTree::RemoveEmptyFolder(std::string_view relative, std::error_code& error) const {
  return RemoveEntry(relative, true, error);
}

bool CFolderTree::RemoveEntry(std::string_view relative, bool folder, std::error_code& error) const {
  std::string leaf;
  int dir = OpenParent(relative, leaf, error);
  if (dir < 0) {
    // With the parent folder gone the entry is gone too, so there is nothing left to remove.
    if (error == std::errc::no_such_file_or_directory) {
      error.clear();
      return true;
    }
    return false;
  }
  bool ok = true;
  struct stat st {};
  if (::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) {
      error = Errno();
      ok = false;
    }
  } else if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    // Reached when the entry is of the wrong kind, before anything is deleted.
    error = std::make_error_code(folder ? std::errc::not_a_directory : std::errc::is_a_directory);
    ok = false;
  } else if (::unlinkat(dir, leaf.c_str(), folder ? AT_REMOVEDIR : 0) != 0 && (folder || errno != ENOENT)) {
    // A file that vanished between the check and unlinkat does not get here: for files ENOENT
    // counts as removed.
    error = Errno();
    ok = false;
  }
  ::close(dir);
  return ok;
}

std::vector<std::string> CFolderTree::ListFiles(std::string_view relative, std::error_code& error) const {
  std::vector<std::string> names;
  error.clear();
  int fd = -1;
  if (relative.empty()) {
    fd = m_fd >= 0 ? ::dup(m_fd) : -1;
    if (fd < 0) error = m_fd >= 0 ? Errno() : std::make_error_code(std::errc::bad_file_descriptor);
  } else {
    std::string leaf;
    int dir = OpenParent(relative, leaf, error);
    if (dir < 0) return names;
    fd = ::openat(dir, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) error = Errno();
    ::close(dir);
  }
  if (fd < 0) return names;
  // On success the stream takes over fd and closedir closes it; on failure fd is still ours to
  // close.
  DIR* d = ::fdopendir(fd);
  if (!d) {
    error = Errno();
    ::close(fd);
    return names;
  }
  while (dirent* e = ::readdir(d)) {
    struct stat st {};
    // Looks at the entry itself without following it, so links are left out, as are folders, "."
    // and "..". An entry that has vanished since is skipped. Names come in the order readdir gives
    // them, unsorted.
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

// Does one read and writes all it got, so the caller repeats it until atEnd is set. blockSize must
// not be 0: a read of no bytes looks like the end of the file. After a failed write copied stays
// 0, though some bytes may have gone out.
bool CopyBlock(int from, int to, size_t blockSize, size_t& copied, bool& atEnd, std::error_code& error) {
  copied = 0;
  atEnd = false;
  std::vector<char> buffer(blockSize);
  ssize_t got;
  do {
    got = ::read(from, buffer.data(), buffer.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    error = Errno();
    return false;
  }
  if (got == 0) {
    atEnd = true;
    return true;
  }
  size_t done = 0;
  // A write may take less than asked: after 40000 of 65536 bytes the next one starts at 40000 with
  // 25536 left.
  while (done < static_cast<size_t>(got)) {
    ssize_t put = ::write(to, buffer.data() + done, static_cast<size_t>(got) - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      error = Errno();
      return false;
    }
    done += static_cast<size_t>(put);
  }
  copied = done;
  return true;
}

bool SyncAndClose(int fd, std::error_code& error) {
  bool ok = true;
  if (::fsync(fd) != 0) {
    error = Errno();
    ok = false;
  }
  // Closes even after a failed flush, so the descriptor is used up either way; the first failure's
  // reason is the one kept.
  if (::close(fd) != 0 && ok) {
    error = Errno();
    ok = false;
  }
  return ok;
}

void CloseFile(int fd) {
  // Accepts the -1 of a failed open, so callers can clean up without testing.
  if (fd >= 0) ::close(fd);
}

unsigned FileModeOf(int fd) {
  struct stat st {};
  // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100755 becomes
  // 0755. A failure gives 0, the same as a file with no permissions.
  return ::fstat(fd, &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0;
}
