#pragma once
// File operations confined to one folder: every path is relative to the folder, made of plain
// names ("a/b/c": no empty part, no "." or ".."), and every part is opened without following a
// symbolic link, so nothing outside the folder can be reached through a link planted inside it.
// The install menu copies, lists and deletes through it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class CFolderTree {
 public:
  // Opens root (which must be an absolute path to a folder; links above it are the user's
  // choice and are followed). A failed open leaves the tree closed with the reason in error.
  static CFolderTree Open(const std::filesystem::path& root, std::error_code& error, bool followLink = true);
  // A sub-folder of this tree as a tree of its own, reached without following links.
  CFolderTree OpenSub(std::string_view relative, std::error_code& error) const;

  CFolderTree() = default;
  ~CFolderTree();
  CFolderTree(CFolderTree&& other) noexcept;
  CFolderTree& operator=(CFolderTree&& other) noexcept;
  CFolderTree(const CFolderTree&) = delete;
  CFolderTree& operator=(const CFolderTree&) = delete;

  bool isOpen() const { return m_fd >= 0; }
  const std::filesystem::path& root() const { return m_root; }

  // True for "a", "a/b": plain names joined by "/", none empty, "." or "..", no NUL.
  static bool IsPlainRelative(std::string_view relative);

  enum class Kind { kMissing, kFile, kFolder, kLink, kOther };
  Kind KindOf(std::string_view relative, std::error_code& error) const;
  uint64_t SizeOf(std::string_view relative, std::error_code& error) const;

  // Makes the folder (its parent must exist); created says whether it was made now. An
  // existing folder is fine; a link or a file there is an error.
  bool MakeFolder(std::string_view relative, bool& created, std::error_code& error) const;
  // A new file, opened for writing; fails when anything is there already. Returns the file
  // descriptor (the caller closes it) or -1.
  int CreateNew(std::string_view relative, unsigned mode, std::error_code& error) const;
  // A file opened for reading (not a link), or -1.
  int OpenRead(std::string_view relative, std::error_code& error) const;
  // Renames within the tree, replacing a file at to (never a folder or a link's target).
  bool Rename(std::string_view from, std::string_view to, std::error_code& error) const;
  // Deletes a file or a link (the link itself); refuses a folder or anything else. A missing
  // entry is not an error (returns true).
  bool RemoveFile(std::string_view relative, std::error_code& error) const;
  // Removes an empty folder (never a link); a missing one is not an error.
  bool RemoveEmptyFolder(std::string_view relative, std::error_code& error) const;
  // A small regular file's whole contents (never through a link); false when missing or larger.
  bool ReadSmallFile(std::string_view relative, std::string& out, size_t maxBytes, std::error_code& error) const;
  // The names of the regular files directly in the folder ("" is the root).
  std::vector<std::string> ListFiles(std::string_view relative, std::error_code& error) const;

 private:
  // Opens the folder that holds relative's last part and gives that part.
  int OpenParent(std::string_view relative, std::string& leaf, std::error_code& error) const;
  // Removes a regular file or link (folder false) or an empty folder (folder true); a missing
  // entry is no error, the wrong kind of entry is.
  bool RemoveEntry(std::string_view relative, bool folder, std::error_code& error) const;

  int m_fd = -1;
  std::filesystem::path m_root;
};

// Copies from one descriptor to another in blocks; neither is closed.
bool CopyBlock(int from, int to, size_t blockSize, size_t& copied, bool& atEnd, std::error_code& error);
// Flushes a written file to disk and closes it; false (with the reason) when either fails.
bool SyncAndClose(int fd, std::error_code& error);
void CloseFile(int fd);
// The permission bits of an open file.
unsigned FileModeOf(int fd);
