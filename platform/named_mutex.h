#pragma once
// Named mutexes between processes: the single-instance guards of the game and the install
// menu. A name is a lock file in a private runtime folder; holding the mutex is holding an
// flock on that file, which the kernel drops when the holder exits or crashes, so no stale
// lock survives its process.
#include <filesystem>
#include <string>
#include <string_view>

class CNamedMutex {
 public:
  CNamedMutex() = default;
  ~CNamedMutex() { Close(); }
  CNamedMutex(const CNamedMutex&) = delete;
  CNamedMutex& operator=(const CNamedMutex&) = delete;

  // Takes the mutex of that name and keeps it until Close. False when another holder (in
  // this process or another) has it, when the name is refused, or on a file error.
  bool Create(std::string_view name);
  void Close();
  bool held() const { return m_fd >= 0; }
  const std::string& name() const { return m_name; }

  // True while a live holder has the mutex of that name ("it can be opened").
  static bool IsHeld(std::string_view name);

  // A name is one plain file-name part: not empty, at most 200 bytes, no "/", no NUL, no "..".
  static bool IsValidName(std::string_view name);
  // $XDG_RUNTIME_DIR/kagero_ex, else /tmp/kagero_ex-UID; empty when it cannot be made private.
  static std::filesystem::path LockDirectory();
  // Makes folder exist as a folder of ours (not a link) with mode 0700; false when it cannot be.
  static bool PreparePrivateFolder(const std::filesystem::path& folder);

 private:
  int m_fd = -1;
  std::string m_name;
};
