#pragma once
// The voice half of the backlog: for each of the 100 page slots, the file names (32 bytes
// each) of the voices played on channels 5 to 14 while its text was on screen, with the page
// count and the write position. The slot at the write position collects the voices of the
// text now on screen; a page entering the backlog moves the position on and empties the next
// slot. The pages themselves (and their screen) are the backlog's own.
#include <array>
#include <string>
#include <string_view>

class CBacklogVoices {
 public:
  static constexpr int kSlots = 100;
  static constexpr int kVoices = 10;  // channels 5 to 14
  static constexpr int kFirstChannel = 5;
  static constexpr int kNameBytes = 32;
  static constexpr int kMaxCount = 99;

  using Names = std::array<std::array<char, kNameBytes>, kVoices>;

  // Every slot empty, count and write position 0 (a new game).
  void Clear();
  // A sound loaded or played on a voice channel (others are not recorded).
  void Record(int channel, std::string_view name);
  // The page on screen went into the backlog: count and write position move on and the next
  // slot's voices are emptied.
  void NextPage();

  // The name recorded for a channel in a slot ("" when none).
  std::string Name(int slot, int channel) const;
  // The voices of the text on screen.
  const Names& current() const { return m_slots[static_cast<size_t>(m_write)]; }
  int count() const { return m_count; }
  int writePosition() const { return m_write; }

 private:
  std::array<Names, kSlots> m_slots{};
  int m_count = 0;
  int m_write = 0;
};
