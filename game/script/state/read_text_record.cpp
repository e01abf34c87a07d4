/*
 * Keeps a flag for each wait and choice found in the scripts and answers whether the current one
 * was passed before. Build makes the entries and has to come first; SelectFile then picks one and
 * sets the two counters that the queries and MarkCurrentWait use as indexes. Encode and Decode
 * store the flags by position, without file names, so an image fits only a table built from the
 * same files in the same order.
 */
#include "game/script/state/read_text_record.h"

#include <algorithm>

#include "game/script/script_parser.h"
#include "game/script/state/byte_io.h"
#include "platform/atomic_file.h"

bool CReadTextRecord::IsWaitSegment(std::string_view s) {
  return EqualsNoCase(s, "<KW>") || StartsWithNoCase(s, "<TW");
}
bool CReadTextRecord::IsChoiceSegment(std::string_view s) { return StartsWithNoCase(s, "<SltAdd"); }

void CReadTextRecord::Build(const CScriptParser& parser,
                            const std::vector<std::pair<std::string, std::string>>& files) {
  m_entries.clear();
  m_current = -1;
  m_wait = m_choice = 0;
  int base = 0;
  std::string segment;
  for (const auto& [name, text] : files) {
    // The length test comes first: for a shorter name, size() - 4 would wrap and substr would
    // throw.
    if (name.size() < 4 || !EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".txt") ||
        EqualsNoCase(name, "ver.txt"))
      continue;
    ReadTextEntry e;
    const int length = static_cast<int>(text.size());
    for (int pos = 0; pos < length;) {
      pos = parser.NextSegment(text, pos, segment, 0);
      if (segment.empty()) break;
      if (IsWaitSegment(segment))
        e.waitEnds.push_back(pos);
      else if (IsChoiceSegment(segment))
        e.choiceEnds.push_back(pos);
    }
    // A file with neither gets no entry, so Find returns -1 for it and it takes no place in the
    // stored image.
    if (e.waitEnds.empty() && e.choiceEnds.empty()) continue;
    e.name = name;
    e.base = base;
    e.waitFlags.assign(e.waitEnds.size(), 0);
    e.choiceFlags.assign(e.choiceEnds.size(), 0);
    // waitCount reads the size of waitFlags, so this follows the assign and precedes the move.
    // Entries with 3, 0 and 5 waits get bases 0, 3 and 3.
    base += e.waitCount();
    m_entries.push_back(std::move(e));
  }
}

int CReadTextRecord::Find(std::string_view name) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (EqualsNoCase(m_entries[i].name, name)) return static_cast<int>(i);
  return -1;
}

void CReadTextRecord::SelectFile(std::string_view name, int position) {
  m_current = Find(name);
  m_wait = m_choice = 0;
  if (m_current < 0) return;
  const ReadTextEntry& e = m_entries[static_cast<size_t>(m_current)];
  // Counts the waits ending at or before position, but the choices ending strictly before it. With
  // ends 10, 25 and 40 and position 25, m_wait becomes 2 and m_choice 1, so a choice that ends
  // right at position is still the current one. Both searches need the ends in ascending order.
  m_wait = static_cast<int>(std::upper_bound(e.waitEnds.begin(), e.waitEnds.end(), position) - e.waitEnds.begin());
  m_choice =
      static_cast<int>(std::lower_bound(e.choiceEnds.begin(), e.choiceEnds.end(), position) - e.choiceEnds.begin());
}

void CReadTextRecord::RecountWaits(std::string_view name, int position) {
  int index = Find(name);
  if (index < 0 || index != m_current) return;
  const ReadTextEntry& e = m_entries[static_cast<size_t>(index)];
  m_wait = static_cast<int>(std::upper_bound(e.waitEnds.begin(), e.waitEnds.end(), position) - e.waitEnds.begin());
}

int CReadTextRecord::IsCurrentWaitRead() const {
  // A zero flag makes every wait count as read, even with no current entry.
  if (!m_fromArchives) return 1;
  if (m_current < 0) return 0;
  const ReadTextEntry& e = m_entries[static_cast<size_t>(m_current)];
  // NextWait counts on without a limit, so a counter past the last wait has to be caught here; it
  // gives 0.
  return m_wait >= 0 && m_wait < e.waitCount() && e.waitFlags[static_cast<size_t>(m_wait)] ? 1 : 0;
}

void CReadTextRecord::MarkCurrentWait() {
  if (m_current < 0) return;
  ReadTextEntry& e = m_entries[static_cast<size_t>(m_current)];
  if (m_wait >= 0 && m_wait < e.waitCount()) e.waitFlags[static_cast<size_t>(m_wait)] = 1;
}

int CReadTextRecord::IsCurrentChoiceTaken() const {
  if (m_current < 0) return 0;
  const ReadTextEntry& e = m_entries[static_cast<size_t>(m_current)];
  return m_choice >= 0 && m_choice < e.choiceCount() && e.choiceFlags[static_cast<size_t>(m_choice)] ? 1 : 0;
}

void CReadTextRecord::MarkChoice(int index) {
  if (m_current < 0) return;
  ReadTextEntry& e = m_entries[static_cast<size_t>(m_current)];
  if (index >= 0 && index < e.choiceCount()) e.choiceFlags[static_cast<size_t>(index)] = 1;
}

std::string CReadTextRecord::Encode() const {
  std::string out;
  byte_io::PutInt(out, 0);
  byte_io::PutInt(out, static_cast<int32_t>(m_entries.size()));
  for (const ReadTextEntry& e : m_entries) {
    byte_io::PutInt(out, e.waitCount());
    out.append(reinterpret_cast<const char*>(e.waitFlags.data()), e.waitFlags.size());
    byte_io::PutInt(out, e.choiceCount());
    out.append(reinterpret_cast<const char*>(e.choiceFlags.data()), e.choiceFlags.size());
  }
  return out;
}

bool CReadTextRecord::Decode(std::string_view data) {
  byte_io::Reader r(data);
  int32_t zero = 0, count = 0;
  if (!r.GetInt(zero) || !r.GetInt(count)) return false;
  if (count != static_cast<int32_t>(m_entries.size())) return false;
  for (ReadTextEntry& e : m_entries) {
    std::vector<uint8_t>* flags[2] = {&e.waitFlags, &e.choiceFlags};
    for (std::vector<uint8_t>* f : flags) {
      int32_t stored = 0;
      if (!r.GetInt(stored) || stored < 0) return true;  // short or damaged: the rest stays unread
      // Takes the smallest of the stored count, the table's count and the bytes left. With 5
      // stored and 3 in the table, 3 are copied and 2 skipped so that the next count is read from
      // the right place; with 2 stored, the third flag keeps its value.
      size_t take = std::min<size_t>(static_cast<size_t>(stored), f->size());
      take = std::min(take, r.remaining());
      r.GetBytes(f->data(), take);
      for (uint8_t& b : *f) b = b ? 1 : 0;
      if (!r.Skip(static_cast<size_t>(stored) - take)) return true;
    }
  }
  return true;
}

bool CReadTextRecord::Write(const std::filesystem::path& path, std::string* error) const {
  return WriteFileAtomically(path, Encode(), error);
}

bool CReadTextRecord::Read(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  std::string data;
  if (!ReadWholeFile(path, data, 256u << 20)) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  if (!Decode(data)) {
    if (error) *error = "read-text record of another build ignored: " + path.string();
    return false;
  }
  return true;
}
