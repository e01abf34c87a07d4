#pragma once
// The backlog: the last pages of text shown in the message windows, kept for the backlog
// screen. 100 page slots used as a ring, each a copy of a message window laid out again for
// the backlog's own drawing, and for each slot the file names (32 bytes each) of the voices
// played on channels 5 to 14 while its text was on screen. The slot at the write position
// collects the voices of the text now on screen; a page entering the backlog moves the
// position on and empties the next slot's voices. Emptied at every new game.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "game/script/message/window_record.h"

class CBacklog {
 public:
  static constexpr int kSlots = 100;
  static constexpr int kVoices = 10;  // channels 5 to 14
  static constexpr int kFirstChannel = 5;
  static constexpr int kNameBytes = 32;
  static constexpr int kMaxCount = 99;
  static constexpr int kPageTextSize = 18;  // every stored character's size

  using Names = std::array<std::array<char, kNameBytes>, kVoices>;

  CBacklog();

  // Every slot empty, count and write position 0 (a new game).
  void Clear();
  // A window's text enters the backlog (a window cleared): copied into the slot at the write
  // position and laid out there again as the engine's default state would (every character at
  // size 18, horizontal, left aligned, at 0, 0); then count and write position move on and
  // the new write position's voices are emptied.
  void AddPage(const MessageWindow& window);
  // A sound loaded or played on a voice channel (others are not recorded).
  void Record(int channel, std::string_view name);

  int count() const { return m_count; }
  int writePosition() const { return m_write; }
  // The slot of page i in reading order (0 the oldest of the count pages shown).
  int SlotOfPage(int page) const;
  const MessageWindow& Page(int page) const {
    const std::unique_ptr<MessageWindow>& stored = m_pages[static_cast<size_t>(SlotOfPage(page))];
    return stored ? *stored : m_empty;
  }
  const Names& PageVoices(int page) const { return m_voices[static_cast<size_t>(SlotOfPage(page))]; }
  // The name recorded for a channel in a slot ("" when none).
  std::string Name(int slot, int channel) const;
  // The names of a slot's ten channels, channel 5 first ("" for none).
  std::array<std::string, kVoices> VoiceNames(int slot) const;
  // True when the names hold at least one voice.
  static bool AnyVoice(const Names& names);
  // The voices of the text on screen.
  const Names& current() const { return m_voices[static_cast<size_t>(m_write)]; }

 private:
  // A slot's page is made as the first text enters it (a page is 21 KB): a short game touches
  // only the pages it fills. A slot never written reads as the empty page.
  std::array<std::unique_ptr<MessageWindow>, kSlots> m_pages;
  MessageWindow m_empty;
  std::array<Names, kSlots> m_voices{};
  int m_count = 0;
  int m_write = 0;
};
