#pragma once
// The read-text record: for every click wait and every choice of every script file, whether
// the player has passed it. Drives skip mode; stored in "kidoku.dat".
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CScriptParser;

struct ReadTextEntry {
  int base = 0;  // sum of the wait counts of the entries before this one
  std::vector<uint8_t> waitFlags;
  std::vector<uint8_t> choiceFlags;
  std::string name;
  // End positions of the counted segments, for recounting at a position.
  std::vector<int> waitEnds;
  std::vector<int> choiceEnds;
  int waitCount() const { return static_cast<int>(waitFlags.size()); }
  int choiceCount() const { return static_cast<int>(choiceFlags.size()); }
};

class CReadTextRecord {
 public:
  // A click or timed wait as the counting pass sees it: "<KW>" or a segment starting "<TW".
  static bool IsWaitSegment(std::string_view segment);
  static bool IsChoiceSegment(std::string_view segment);

  // files: (name, text) in the archive's order; only "txt" files other than "ver.txt" count.
  void Build(const CScriptParser& parser, const std::vector<std::pair<std::string, std::string>>& files);

  // The named file's entry becomes current with both counters recounted for position; a file
  // without an entry leaves no entry current (its waits count as unread and mark nothing).
  void SelectFile(std::string_view name, int position);
  void RecountWaits(std::string_view name, int position);
  int IsCurrentWaitRead() const;
  void MarkCurrentWait();
  void NextWait() { ++m_wait; }
  int IsCurrentChoiceTaken() const;
  void NextChoice() { ++m_choice; }
  void MarkChoice(int index);

  void SetDataFromArchives(int flag) { m_fromArchives = flag; }

  std::string Encode() const;
  // Applies a stored image: ignored unless its entry count equals the table's; each entry's
  // flags are taken up to the smaller count; a short image leaves the rest unread.
  bool Decode(std::string_view data);
  bool Write(const std::filesystem::path& path, std::string* error) const;
  // A missing file is no error.
  bool Read(const std::filesystem::path& path, std::string* error);

  const std::vector<ReadTextEntry>& entries() const { return m_entries; }
  int currentEntry() const { return m_current; }
  int waitCounter() const { return m_wait; }
  int choiceCounter() const { return m_choice; }

 private:
  int Find(std::string_view name) const;
  std::vector<ReadTextEntry> m_entries;
  int m_current = -1;
  int m_wait = 0;
  int m_choice = 0;
  int m_fromArchives = 1;
};
