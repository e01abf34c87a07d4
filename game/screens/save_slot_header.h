#pragma once
// What the save/load screen shows of a slot without loading it: the head of its save file
// (thumbnail, date, the window's text, whether a choice was on screen). The head is read as far
// as the file goes, so a short or damaged file still shows what it holds: black where the
// thumbnail ends early, its date when the date's 36 bytes are there, the text found. A file that
// is not a whole, sound save is broken: it shows, but it cannot be loaded.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/script/state/save_data.h"

struct SlotHeader {
  bool exists = false;     // the file can be opened: the slot is occupied
  bool broken = false;     // it fails the save checks (the reason in error): shown, never loaded
  bool dateKnown = false;  // the file reaches past the date
  std::string thumbnail = std::string(save_data::kThumbnailBytes, '\0');  // 104 x 78, rows top-down, B G R
  std::array<int32_t, save_data::kDateInts> date{};
  std::string text;       // the window's text (Shift-JIS), at most 399 bytes
  bool atChoice = false;  // the screen shows "選択肢" in place of the text
  std::string error;
};

// The slot of a file; a file that cannot be opened is an empty slot.
SlotHeader ReadSlotHeader(const std::filesystem::path& path);
// The same from the file's bytes.
SlotHeader ParseSlotHeader(std::string_view bytes);

// The text field as the slot shows it: up to its first zero byte, at most 399 bytes, and never
// ending in a lead byte whose second byte is missing.
std::string SlotText(std::string_view field);
// The text cut into the slot's lines: a "\r\n" after each character that brings its line past
// 51 bytes (a two-byte character counts 2); a "\r" of the text ends a line and starts the count
// again.
std::string SlotLines(std::string_view text);
// "2026/12/31 13:07" from the date's ints (year - 1900, month 0..11).
std::string SlotDate(const std::array<int32_t, save_data::kDateInts>& date);
