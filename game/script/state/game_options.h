#pragma once
// The option block (48 ints, the player's settings and a few run-time switches) and the
// picture-seen flags; both travel in "option.dat".
#include <array>
#include <cstdint>

struct COptionBlock {
  static constexpr int kCount = 48;
  enum Entry : int {
    kSkip = 0,
    kAuto = 1,
    kAutoTimerStart = 2,
    kRightClick = 3,
    kWindowed = 5,
    kImmediateEffects = 6,
    kSkipUnread = 7,
    kTextSpeed = 13,
    kAutoSpeed = 14,
    kMusicLevel = 16,
    kVoiceLevel = 17,
    kEffectLevel = 18,
    kSaveLoadPage = 19,  // the save/load screen's page and slot of the last confirmed action
    kSaveLoadSlot = 20,
    kConfirmations = 22,
    kSkipRequest = 23,
    kAutoRequest = 24,
    kSkipAfterChoice = 26,
    kAutoSpeedVoice = 47,
  };
  std::array<int32_t, kCount> values{};

  COptionBlock() { Reset(); }
  void Reset() {
    values.fill(0);
    values[5] = 1;
    values[8] = 1;
    values[13] = 8;
    values[14] = 8;
    values[15] = 9;
    values[16] = 8;
    values[17] = 9;
    values[18] = 9;
    values[21] = 1;
    values[22] = 1;
    values[25] = 1;
    values[26] = 1;
    for (int i = 27; i <= 36; ++i) values[i] = 9;
    values[47] = 8;
  }
  int& operator[](int i) { return values[static_cast<size_t>(i)]; }
  int operator[](int i) const { return values[static_cast<size_t>(i)]; }
  // Levels and speeds index tables and feed (10 - speed) * 500: a stored value out of range
  // must not reach them.
  int Level(int i) const {
    int v = values[static_cast<size_t>(i)];
    return v < 0 ? 0 : (v > 9 ? 9 : v);
  }
};

struct CPictureSeenFlags {
  static constexpr int kBytes = 126;
  static constexpr int kPictures = 1000;
  std::array<uint8_t, kBytes> bytes{};
  bool Seen(int i) const { return i >= 0 && i < kBytes * 8 && (bytes[static_cast<size_t>(i / 8)] >> (i % 8)) & 1; }
  void Mark(int i) {
    if (i >= 0 && i < kBytes * 8) bytes[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(1u << (i % 8));
  }
};
