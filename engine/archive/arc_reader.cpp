/*
 * Reads named entries from an archive file, with an optional data folder that takes precedence
 * over it. OpenFile loads, descrambles and indexes the directory under case-folded names, then
 * closes the file; Read opens it again for each entry. The key must be set before OpenFile, as it
 * is used only there. Sizes and offsets come from the file, so CheckSizes tests them against the
 * file size before data is read. Methods return 1 or 0, and most failures leave their reason in
 * m_lastError.
 */
#include "engine/archive/arc_reader.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/archive/data_folder.h"
#include "engine/archive/lzss.h"
#include "engine/log/engine_log.h"
#include "platform/little_endian.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A failure gives 0, which OpenFile then rejects as shorter than the header. The rewind matters:
// the header is read from the current position.
uint64_t FileSize(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(f);
  std::rewind(f);
  return end < 0 ? 0 : static_cast<uint64_t>(end);
}

}  // namespace

void CArcReader::SetKey(std::string_view key) { m_key.assign(key.substr(0, arc::kMaxKeyText)); }

void CArcReader::ShowMissingFile(const std::string& path) const {
  if (m_messageBox) m_messageBox->Show("Error", path + SJ("ファイルが見当たりません") + "\n", MB_OK);
}

int CArcReader::Fail(const char* where, std::string reason) const {
  m_lastError = std::move(reason);
  EngineLog().Printf("CArcReader::%s %s: %s", where, m_path.c_str(), m_lastError.c_str());
  return 0;
}

int CArcReader::OpenFile(const std::string& path) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    m_lastError = "cannot open the file";
    ShowMissingFile(path);
    return 0;
  }
  // A file that can't be opened leaves the earlier archive usable. From here on the old state is
  // gone, and a later failure leaves an empty directory with m_opened at 0.
  m_directory.clear();
  m_opened = 0;
  m_count = 0;
  m_unterminated = 0;
  m_compressed = 0;
  m_path = path;
  m_fileSize = FileSize(f.get());

  unsigned char header[arc::kHeaderSize];
  if (m_fileSize < arc::kHeaderSize || std::fread(header, 1, sizeof header, f.get()) != sizeof header)
    return Fail("OpenFile", "the file is shorter than the archive header");
  const uint32_t count = le::Get32(header);
  const uint32_t compressed = le::Get32(header + 4);
  // Sized in 64 bits and checked against the file before anything is allocated.
  const uint64_t dirBytes = uint64_t(count) * arc::kEntrySize;
  // Two entries need at least 8 + 2 * 44 = 96 bytes of file.
  if (arc::kHeaderSize + dirBytes > m_fileSize)
    return Fail("OpenFile", "the directory of " + std::to_string(count) + " entries runs past the end of the file");
  std::vector<unsigned char> dir(static_cast<size_t>(dirBytes));
  if (!dir.empty() && std::fread(dir.data(), 1, dir.size(), f.get()) != dir.size())
    return Fail("OpenFile", "the directory could not be read");
  arc::Descramble(dir.data(), dir.size(), m_key);

  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* e = dir.data() + size_t(i) * arc::kEntrySize;
    const unsigned char* nul = std::find(e, e + arc::kNameSize, 0);
    // A name filling all 32 bytes has no NUL and is skipped, but its number is still used up, so
    // the positions of later entries don't shift.
    if (nul == e + arc::kNameSize) {
      EngineLog().Printf("CArcReader::OpenFile %s: entry %u has no name end within 32 bytes; left out", path.c_str(),
                         i);
      ++m_unterminated;
      continue;
    }
    Record rec;
    rec.entry.name.assign(reinterpret_cast<const char*>(e), nul - e);
    rec.entry.unpacked = le::Get32(e + 32);
    rec.entry.stored = le::Get32(e + 36);
    rec.entry.offset = le::Get32(e + 40);
    rec.position = i;
    // std::move is only a cast here, so the key is folded from the name before the assignment
    // empties it.
    m_directory[sjis::FoldCase(rec.entry.name)] = std::move(rec);  // a later entry replaces an earlier one
  }
  m_count = count;
  m_compressed = compressed;
  m_opened = 1;
  m_lastError.clear();
  return 1;
}

// An archive entry with a stored size of 0 counts as missing. The pointer refers into the
// directory itself, so it must not be kept across another OpenFile, which clears it.
const arc::CArcEntry* CArcReader::Find(std::string_view name) const {
  if (m_folder)
    if (const arc::CArcEntry* e = m_folder->Find(name)) return e;
  auto it = m_directory.find(sjis::FoldCase(name.substr(0, arc::kMaxKeyText)));
  if (it == m_directory.end() || it->second.entry.stored == 0) return nullptr;
  return &it->second.entry;
}

// An absent name sets size to 0, so the return value, not the size, tells whether the entry
// exists.
int CArcReader::GetSize(std::string_view name, uint32_t& size) const {
  const arc::CArcEntry* e = Find(name);
  size = e ? e->unpacked : 0;
  return e ? 1 : 0;
}

int CArcReader::Exists(std::string_view name) const {
  if (m_folder && m_folder->Find(name)) return 1;
  if (!Find(name)) return 0;
  // The directory in memory outlives the file handle, so opening the file shows whether the
  // archive is still there. The entry's sizes aren't checked; CanRead does that.
  FilePtr f(std::fopen(m_path.c_str(), "rb"));
  return f ? 1 : 0;
}

// Read has compared its buffer with the unpacked size only, yet an uncompressed read copies the
// stored size. Requiring the two to be equal keeps that copy inside the buffer. For compressed
// data, 17 stored bytes may claim up to 153 unpacked ones.
int CArcReader::CheckSizes(const arc::CArcEntry& e, const char* where) const {
  if (uint64_t(e.offset) + e.stored > m_fileSize)
    return Fail(where, e.name + ": the entry's data runs past the end of the file");
  if (!m_compressed && e.stored != e.unpacked)
    return Fail(where, e.name + ": stored and unpacked sizes differ in an uncompressed archive");
  // Every 17 packed bytes (a flag byte and eight references) give at most 8 * 18 bytes, so
  // nine times the stored size is more than any stream can unpack to.
  if (m_compressed && e.unpacked > uint64_t(e.stored) * 9)
    return Fail(where, e.name + ": the unpacked size is more than the stored data can give");
  return 1;
}

int CArcReader::CanRead(std::string_view name) const {
  if (m_folder && m_folder->Find(name)) return 1;
  const arc::CArcEntry* e = Find(name);
  if (!e) {
    m_lastError = "no such entry";
    return 0;
  }
  return CheckSizes(*e, "CanRead");
}

int CArcReader::Read(std::string_view name, void* buffer, size_t bufferSize) const {
  // A folder file that fails to read is an error; the archive's entry of the same name isn't tried
  // instead.
  if (m_folder && m_folder->Find(name)) {
    if (m_folder->Read(name, buffer, bufferSize)) return 1;
    return Fail("Read", m_folder->lastError());
  }
  const arc::CArcEntry* e = Find(name);
  if (!e) {
    m_lastError = "no such entry";
    return 0;
  }
  const std::string entryName = e->name;
  // A larger buffer is fine: only the entry's own bytes are asked for, and the size comes from
  // GetSize.
  if (bufferSize < e->unpacked) return Fail("Read", entryName + ": the buffer is smaller than the entry");
  if (!CheckSizes(*e, "Read")) return 0;

  FilePtr f(std::fopen(m_path.c_str(), "rb"));
  if (!f) {
    m_lastError = "cannot open the file";
    ShowMissingFile(m_path);
    return 0;
  }
  if (std::fseek(f.get(), static_cast<long>(e->offset), SEEK_SET) != 0)
    return Fail("Read", entryName + ": seek failed");
  auto* out = static_cast<uint8_t*>(buffer);
  if (!m_compressed) {
    // A short read can leave part of the entry in the caller's buffer, so its contents count only
    // when 1 is returned.
    if (std::fread(out, 1, e->stored, f.get()) != e->stored) return Fail("Read", entryName + ": short read");
    return 1;
  }
  std::unique_ptr<uint8_t[]> packed(new uint8_t[e->stored]);
  if (std::fread(packed.get(), 1, e->stored, f.get()) != e->stored) return Fail("Read", entryName + ": short read");
  if (lzss::Decode(packed.get(), e->stored, out, e->unpacked) != e->unpacked)
    return Fail("Read", entryName + ": the compressed data ends before the unpacked size");
  return 1;
}

// Folder files come first, then the archive entries they don't replace, put back in directory
// order by position. Entries with a stored size of 0 are listed too, although Find doesn't return
// them. The pointers into m_directory last until the next OpenFile clears it.
std::vector<const CArcReader::Record*> CArcReader::Entries() const {
  std::vector<const Record*> list;
  for (const auto& [key, rec] : m_directory)
    if (!m_folder || !m_folder->Find(rec.entry.name)) list.push_back(&rec);
  std::sort(list.begin(), list.end(), [](const Record* a, const Record* b) { return a->position < b->position; });
  if (m_folder) {
    std::vector<const Record*> files = m_folder->Entries();
    list.insert(list.begin(), files.begin(), files.end());
  }
  return list;
}
