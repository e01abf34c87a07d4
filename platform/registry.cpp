/*
 * Gives typed access to a key/value file, with no contents cached between calls. Each public
 * method that takes a key first normalizes it and gives up if nothing is left. Reads go through
 * Load, which takes no lock and relies on writers replacing the file whole. Changes go through
 * Modify, which locks, reads, applies a callback and writes back; the parsing, lookup and text
 * format belong to CRegistryDocument.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/registry_document.h"

namespace {

constexpr size_t kMaxFileBytes = 16 << 20;  // far above any real store; more is damage

// An unset, empty or relative variable gives an empty path, which callers take as the cue to try
// their next choice.
std::filesystem::path EnvPath(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return {};
  std::filesystem::path p(v);
  return p.is_absolute() ? p : std::filesystem::path();  // relative values are ignored, as XDG says
}

std::filesystem::path HomeFolder() {
  if (auto home = EnvPath("HOME"); !home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

// Holds an exclusive flock on "<file>.lock" for as long as it lives.
class CFileLock {
 public:
  // The lock sits on a separate file because each write renames a new file over the registry: a
  // lock on the replaced file would not stop a process that opened the new one. Only a missing
  // folder is created and made private; an existing one keeps its mode. Errors in that step are
  // not reported here but show up as a failed open.
  explicit CFileLock(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec)) {
      std::filesystem::create_directories(file.parent_path(), ec);
      std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all, ec);
    }
    const std::string lockPath = file.string() + ".lock";
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
      std::fprintf(stderr, "CRegistry: cannot open %s: %s\n", lockPath.c_str(), std::strerror(errno));
      return;
    }
    // Blocks until the current holder lets go; only an interrupting signal leads to another try.
    while (::flock(m_fd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      std::fprintf(stderr, "CRegistry: cannot lock %s: %s\n", lockPath.c_str(), std::strerror(errno));
      ::close(m_fd);
      m_fd = -1;
      return;
    }
  }
  ~CFileLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
  }
  CFileLock(const CFileLock&) = delete;
  CFileLock& operator=(const CFileLock&) = delete;
  bool held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

// Missing and damaged both load as an empty document, but Modify must tell them apart to keep a
// damaged file's contents.
enum class LoadState { kMissing, kRead, kDamaged };

CRegistryDocument LoadDocument(const std::filesystem::path& file, LoadState& state) {
  std::string text;
  if (!ReadWholeFile(file, text, kMaxFileBytes)) {
    std::error_code ec;
    // A file that exists but cannot be read, for instance because it is over the size limit,
    // counts as damaged just like one that does not parse.
    state = std::filesystem::exists(file, ec) ? LoadState::kDamaged : LoadState::kMissing;
    return {};
  }
  if (auto doc = CRegistryDocument::Parse(text)) {
    state = LoadState::kRead;
    return std::move(*doc);
  }
  state = LoadState::kDamaged;
  return {};
}

}  // namespace

CRegistry::CRegistry(std::filesystem::path file) : m_file(std::move(file)) {}

std::filesystem::path CRegistry::DefaultPath() {
  std::filesystem::path root = EnvPath("KAGERO_CONFIG_HOME");
  if (root.empty()) root = EnvPath("XDG_CONFIG_HOME");
  if (root.empty()) root = HomeFolder() / ".config";
  return root / "kagero_ex" / "registry.ini";
}

CRegistryDocument CRegistry::Load() const {
  LoadState state;
  return LoadDocument(m_file, state);
}

// The lock is held from the read to the end of the write, so the change is applied to what the
// last writer left and no other Modify can slip in between.
template <typename Change>
bool CRegistry::Modify(Change change) {
  CFileLock lock(m_file);
  if (!lock.held()) return false;
  LoadState state;
  CRegistryDocument doc = LoadDocument(m_file, state);
  // Returning before the damage check means a refused change, such as deleting a value from a
  // damaged file that reads as empty, leaves that file where it is.
  if (!change(doc)) return false;
  if (state == LoadState::kDamaged) {
    // The damaged file reads as empty; keep it beside the new one rather than lose it.
    const std::string aside = m_file.string() + ".damaged";
    std::fprintf(stderr, "CRegistry: %s is damaged; kept as %s\n", m_file.c_str(), aside.c_str());
    // A rename replaces its target, so an earlier .damaged file gives way to the newest one.
    std::rename(m_file.c_str(), aside.c_str());
  }
  std::string error;
  if (!WriteFileAtomically(m_file, doc.Serialize(), &error)) {
    std::fprintf(stderr, "CRegistry: %s\n", error.c_str());
    return false;
  }
  return true;
}

bool CRegistry::KeyExists(std::string_view key) const {
  const std::string k = CRegistryDocument::NormalizeKey(key);
  return !k.empty() && Load().KeyExists(k);
}

std::optional<std::string> CRegistry::GetString(std::string_view key, std::string_view name) const {
  const std::string k = CRegistryDocument::NormalizeKey(key);
  if (k.empty()) return std::nullopt;
  const CRegistryDocument doc = Load();
  // The pointer leads into doc, so doc has to stay a named local until the value is copied out.
  const auto* v = doc.Find(k, name);
  if (!v) return std::nullopt;
  if (const auto* s = std::get_if<std::string>(&v->data)) return *s;
  return std::nullopt;
}

std::optional<uint32_t> CRegistry::GetDword(std::string_view key, std::string_view name) const {
  const std::string k = CRegistryDocument::NormalizeKey(key);
  if (k.empty()) return std::nullopt;
  const CRegistryDocument doc = Load();
  const auto* v = doc.Find(k, name);
  if (!v) return std::nullopt;
  // A value stored as text is not converted: asking for it as a number gives nullopt, the same as
  // a missing value.
  if (const auto* d = std::get_if<uint32_t>(&v->data)) return *d;
  return std::nullopt;
}

bool CRegistry::SetString(std::string_view key, std::string_view name, std::string_view value) {
  const std::string k = CRegistryDocument::NormalizeKey(key);
  if (k.empty()) return false;
  return Modify([&](CRegistryDocument& doc) {
    doc.Set(k, name, std::string(value));
    return true;
  });
}

bool CRegistry::SetDword(std::string_view key, std::string_view name, uint32_t value) {
  const std::string k = CRegistryDocument::NormalizeKey(key);
  if (k.empty()) return false;
  return Modify([&](CRegistryDocument& doc) {
    doc.Set(k, name, value);
    return true;
  });
}

bool CRegistry::SetValues(std::string_view key, const std::vector<NamedValue>& values) {
  const std::string k = CRegistryDocument::NormalizeKey(key);
  if (k.empty()) return false;
  // One Modify covers the whole list, hence one write. If a name occurs twice, the later entry
  // wins.
  return Modify([&](CRegistryDocument& doc) {
    for (const NamedValue& v : values) doc.Set(k, v.name, v.data);
    return true;
  });
}

// Taking the lock waits for a current holder and creates the folder and lock file if needed; the
// registry file is left alone. Folder access matters because a write puts a new file there and
// renames it. A registry file that does not exist yet is no obstacle.
bool CRegistry::CanWrite() const {
  CFileLock lock(m_file);
  return lock.held() && ::access(m_file.parent_path().c_str(), W_OK) == 0 &&
         (::access(m_file.c_str(), F_OK) != 0 || ::access(m_file.c_str(), W_OK) == 0);
}

bool CRegistry::DeleteValue(std::string_view key, std::string_view name) {
  const std::string k = CRegistryDocument::NormalizeKey(key);
  if (k.empty()) return false;
  // When there is nothing to delete the document method returns false, and Modify then skips the
  // write.
  return Modify([&](CRegistryDocument& doc) { return doc.DeleteValue(k, name); });
}

bool CRegistry::DeleteKey(std::string_view key) {
  const std::string k = CRegistryDocument::NormalizeKey(key);
  if (k.empty()) return false;
  return Modify([&](CRegistryDocument& doc) { return doc.DeleteKey(k); });
}

bool CRegistry::DeleteKeyIfEmpty(std::string_view key) {
  const std::string k = CRegistryDocument::NormalizeKey(key);
  if (k.empty()) return false;
  return Modify([&](CRegistryDocument& doc) { return doc.DeleteKeyIfEmpty(k); });
}
