#pragma once
// Reads one archive: the whole directory is loaded at open time into an ordered map keyed by
// the case-folded entry name; each read opens the file again and decodes one entry.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive/arc_format.h"

class CDataFolder;
class IMessageBox;

class CArcReader {
 public:
  using Record = arc::CArcRecord;

  explicit CArcReader(IMessageBox* messageBox = nullptr) : m_messageBox(messageBox) {}

  // Where "…ファイルが見当たりません" goes. Not owned; null shows nothing.
  void SetMessageBox(IMessageBox* box) { m_messageBox = box; }

  // A folder read before the archive: a name it holds is read from it (not owned; null: the
  // archive alone). The archive need not be open then.
  void SetFolder(const CDataFolder* folder) { m_folder = folder; }
  const CDataFolder* folder() const { return m_folder; }

  void SetKey(std::string_view key);  // at most 255 bytes are kept
  int OpenFile(const std::string& path);

  // Null when absent; an entry whose stored size is 0 counts as absent.
  const arc::CArcEntry* Find(std::string_view name) const;
  int GetSize(std::string_view name, uint32_t& size) const;
  // Reads the entry into buffer, which must hold bufferSize >= the unpacked size. Returns 0 when
  // the name is absent, the file cannot be opened, or the entry's data is damaged (short file,
  // stored data that ends before the unpacked size).
  int Read(std::string_view name, void* buffer, size_t bufferSize) const;
  // 1 when the directory's sizes for the entry can be read at all: its data lies inside the file
  // and its stored bytes can give its unpacked size. Callers ask this before they allocate the
  // unpacked size, which a damaged directory may put at 4 GB. 0 (and lastError) otherwise.
  int CanRead(std::string_view name) const;
  int Exists(std::string_view name) const;

  int opened() const { return m_opened; }
  uint32_t compressed() const { return m_compressed; }
  uint32_t count() const { return m_count; }
  // Directory entries left out because their name has no end within its 32 bytes (a directory
  // read with another key is mostly such entries).
  uint32_t unterminated() const { return m_unterminated; }
  const std::string& path() const { return m_path; }
  const std::string& key() const { return m_key; }
  // Every directory entry in file order, duplicates and refused ones left out; a folder's files
  // first, in name order, then the archive's entries the folder does not hold.
  std::vector<const Record*> Entries() const;
  // Why the last OpenFile or Read failed (for tools and the engine log).
  const std::string& lastError() const { return m_lastError; }

 private:
  void ShowMissingFile(const std::string& path) const;
  int Fail(const char* where, std::string reason) const;
  int CheckSizes(const arc::CArcEntry& e, const char* where) const;

  IMessageBox* m_messageBox;
  const CDataFolder* m_folder = nullptr;
  std::string m_path;
  std::string m_key;
  uint32_t m_compressed = 0;
  uint32_t m_count = 0;
  uint32_t m_unterminated = 0;
  int m_opened = 0;
  uint64_t m_fileSize = 0;
  std::map<std::string, Record> m_directory;
  mutable std::string m_lastError;
};
