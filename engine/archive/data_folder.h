#pragma once
// An author's folder of plain files standing in front of one archive. A name the folder holds
// is read from it as the archive tool would have stored it: text sources (".txt", ".csv",
// ".lib") turned from UTF-8 with LF into Shift-JIS with CR LF, ".lib" files scrambled with the
// definition files' key. A reader of the entry cannot tell the folder from the archive.
//
// Names are the archive's: Shift-JIS, "\" between sub-folders, letter case not counted. Each
// lookup looks at the file again, so an edited file is read as it is now; files added or
// removed are seen after Rescan.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive/arc_format.h"

class CDataFolder {
 public:
  CDataFolder(std::filesystem::path folder, std::string libKeyText);

  // Lists the folder's files again (hidden ones, whose names start with ".", are left out, and
  // so are names that have no Shift-JIS form). False when the folder cannot be read.
  bool Rescan();

  // Null when the folder has no such file, the file is empty (an archive holds no empty entry),
  // cannot be read, or is a text source that is not UTF-8 convertible to Shift-JIS (lastError
  // says which).
  const arc::CArcEntry* Find(std::string_view name) const;
  // The entry's bytes into buffer (bufferSize >= its size); 0 with lastError when Find fails or
  // the file changed size since it was looked at.
  int Read(std::string_view name, void* buffer, size_t bufferSize) const;
  // Every readable file, in name order.
  std::vector<const arc::CArcRecord*> Entries() const;
  // The entry name of a file given by its path (under the folder); empty when it names none.
  std::string EntryNameOf(const std::filesystem::path& file) const;

  const std::filesystem::path& folder() const { return m_folder; }
  const std::string& lastError() const { return m_lastError; }

 private:
  struct File {
    std::filesystem::path path;
    arc::CArcRecord record;
    std::string bytes;  // a text source's converted bytes
    std::filesystem::file_time_type written{};
    uint64_t fileSize = 0;
    bool looked = false;
    bool usable = false;
  };
  // Looks at the file again when it was written since; false when it is not usable.
  bool Refresh(File& file) const;
  File* Lookup(std::string_view name) const;

  std::filesystem::path m_folder;
  std::string m_libKeyText;
  mutable std::map<std::string, File> m_files;  // by case-folded entry name
  mutable std::string m_lastError;
};
