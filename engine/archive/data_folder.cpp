/*
 * Serves plain files under archive entry names. Rescan builds the map from folded name to file;
 * Find, Read and Entries then pass through Refresh, which compares the file's time and size with
 * the last look and rebuilds the entry only when one differs. Text sources are kept in memory as
 * converted bytes, other files are read from disk by Read. The const lookups update the map's
 * records and lastError. Until a Rescan has succeeded the map is empty and every lookup fails.
 */
#include "engine/archive/data_folder.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/archive/definition_file.h"
#include "engine/archive/source_text.h"
#include "engine/log/engine_log.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"

namespace fs = std::filesystem;

namespace {

// "bg/a.png" (UTF-8) as the archive names it: "bg\a.png" in Shift-JIS.
bool EntryName(const fs::path& relative, std::string& name) {
  std::string utf8 = relative.generic_string();
  std::replace(utf8.begin(), utf8.end(), '/', '\\');
  return sjis::TryFromUtf8(utf8, name);
}

bool Hidden(const fs::path& relative) {
  // Every part counts, so a file inside a hidden folder is hidden too: "bg/.old/a.png" is refused.
  for (const fs::path& part : relative)
    if (!part.empty() && part.native()[0] == '.') return true;
  return false;
}

// Exactly size bytes, and the file ends there.
bool ReadBytes(const fs::path& path, char* out, uint64_t size) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.read(out, static_cast<std::streamsize>(size));
  // A file that shrank fails the count; one that grew still has a byte to peek at.
  return static_cast<uint64_t>(in.gcount()) == size && in.peek() == std::ifstream::traits_type::eof();
}

}  // namespace

CDataFolder::CDataFolder(fs::path folder, std::string libKeyText)
    : m_folder(std::move(folder)), m_libKeyText(std::move(libKeyText)) {}

bool CDataFolder::Rescan() {
  std::map<std::string, File> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(m_folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Kept apart from ec, which ends the scan: an entry whose type cannot be read is only skipped.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const fs::path relative = it->path().lexically_relative(m_folder);
    if (Hidden(relative)) continue;
    std::string name;
    if (!EntryName(relative, name)) {
      EngineLog().Printf("CDataFolder %s: %s has no Shift-JIS name; left out", m_folder.c_str(), relative.c_str());
      continue;
    }
    // The folded name is the key, while the record keeps the file's own spelling.
    const std::string key = sjis::FoldCase(name);
    // A file already known keeps what was read of it (its converted text).
    auto known = m_files.find(key);
    // A kept file brings its old time and size along, so Refresh can still tell whether its text
    // must be converted again.
    File file = known != m_files.end() && known->second.path == it->path() ? std::move(known->second) : File{};
    file.path = it->path();
    file.record.entry.name = name;
    found[key] = std::move(file);
  }
  if (ec) {
    m_lastError = "cannot read the folder: " + ec.message();
    return false;
  }
  m_files = std::move(found);
  // Numbers follow the map's key order. An unusable file takes a number too, so the positions seen
  // through Entries can have gaps.
  uint32_t position = 0;
  for (auto& [key, file] : m_files) file.record.position = position++;
  return true;
}

bool CDataFolder::Refresh(File& file) const {
  std::error_code ec;
  const auto written = fs::last_write_time(file.path, ec);
  const uint64_t size = ec ? 0 : fs::file_size(file.path, ec);
  if (ec) {
    // Forgetting the look makes the next call read the file afresh, even if it comes back with the
    // same time and size.
    file.looked = false;
    m_lastError = file.path.string() + ": cannot be read";
    return file.usable = false;
  }
  // An unchanged file keeps its last result, good or bad. The message is set again because another
  // file may have replaced it since.
  if (file.looked && written == file.written && size == file.fileSize) {
    if (!file.usable) m_lastError = file.path.string() + ": " + (size == 0 ? "the file is empty" : "not usable");
    return file.usable;
  }
  // Noted before the work starts, so a text that fails to convert is not converted and logged
  // again at each lookup. usable stays false until the last step.
  file.looked = true;
  file.written = written;
  file.fileSize = size;
  file.bytes.clear();
  file.usable = false;
  arc::CArcEntry& e = file.record.entry;
  e.unpacked = e.stored = 0;
  if (size == 0) {
    m_lastError = file.path.string() + ": the file is empty";
    return false;
  }
  uint64_t entrySize = size;
  // Converted now and not in Read, because the entry must give the converted size: "a\nb" is 3
  // bytes on disk and 4 as an entry.
  if (arc::IsTextSourceName(e.name)) {
    std::string utf8(size, '\0');
    if (!ReadBytes(file.path, utf8.data(), size)) {
      m_lastError = file.path.string() + ": cannot be read";
      return false;
    }
    if (!arc::SourceTextToSjisCrlf(utf8, file.bytes)) {
      file.bytes.clear();
      m_lastError = file.path.string() + ": the text is not UTF-8 that converts to Shift-JIS";
      EngineLog().Printf("CDataFolder %s", m_lastError.c_str());
      return false;
    }
    if (deffile::HasExtension(e.name, "lib"))
      deffile::Scramble(reinterpret_cast<uint8_t*>(file.bytes.data()), file.bytes.size(), m_libKeyText);
    entrySize = file.bytes.size();
  }
  // Entry sizes are 32-bit, and the limit applies to the size after conversion.
  if (entrySize > std::numeric_limits<uint32_t>::max()) {
    file.bytes.clear();
    m_lastError = file.path.string() + ": larger than an archive entry can be";
    return false;
  }
  e.unpacked = e.stored = static_cast<uint32_t>(entrySize);
  return file.usable = true;
}

CDataFolder::File* CDataFolder::Lookup(std::string_view name) const {
  auto it = m_files.find(sjis::FoldCase(name));
  if (it == m_files.end()) {
    m_lastError = "no such file";
    return nullptr;
  }
  // The pointer leads into the map and holds until Rescan replaces the map; a later Refresh may
  // change what it points to.
  return Refresh(it->second) ? &it->second : nullptr;
}

const arc::CArcEntry* CDataFolder::Find(std::string_view name) const {
  const File* file = Lookup(name);
  return file ? &file->record.entry : nullptr;
}

int CDataFolder::Read(std::string_view name, void* buffer, size_t bufferSize) const {
  const File* file = Lookup(name);
  if (!file) return 0;
  const uint32_t size = file->record.entry.unpacked;
  if (bufferSize < size) {
    m_lastError = file->path.string() + ": the buffer is smaller than the file";
    return 0;
  }
  if (arc::IsTextSourceName(file->record.entry.name)) {
    std::copy(file->bytes.begin(), file->bytes.end(), static_cast<char*>(buffer));
    return 1;
  }
  // Reads the size Refresh saw. On failure the buffer may already be partly filled.
  if (!ReadBytes(file->path, static_cast<char*>(buffer), size)) {
    m_lastError = file->path.string() + ": the file changed while it was read";
    return 0;
  }
  return 1;
}

std::vector<const arc::CArcRecord*> CDataFolder::Entries() const {
  std::vector<const arc::CArcRecord*> list;
  for (auto& [key, file] : m_files)
    if (Refresh(file)) list.push_back(&file.record);
  return list;
}

std::string CDataFolder::EntryNameOf(const fs::path& file) const {
  std::string name;
  const fs::path relative = file.lexically_relative(m_folder);
  // Works on the path alone, so the file need not exist or be listed. The folder itself gives ".",
  // which Hidden refuses.
  if (relative.empty() || *relative.begin() == ".." || Hidden(relative) || !EntryName(relative, name)) return {};
  return name;
}
