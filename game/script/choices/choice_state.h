#pragma once
// The state of the choices, as the save data holds it: five choice slots with the list's
// active flag and highlight (868 bytes), the special layout and its two animation ints (12),
// and the mask picture's name, ten picture regions and the region choice's active flag (1436). Texts are kept within
// their fields (cut on a character boundary when set).
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "game/script/message/window_record.h"

struct ChoiceSlot {
  static constexpr size_t kTextBytes = kChoiceTextBytes, kFileBytes = 32, kLabelBytes = 64;
  static constexpr size_t kBytes = 3 * 4 + kTextBytes + kFileBytes + kLabelBytes;
  int used = 0;
  int seen = 0;
  int recordIndex = 0;  // the number of SltAdd commands before it in its file
  std::string text;     // at most 63 bytes
  std::string file;     // at most 31 bytes; empty: the current file
  std::string label;    // at most 63 bytes
  void Clear() { *this = ChoiceSlot{}; }
};
static_assert(ChoiceSlot::kBytes == 172);

struct ChoiceList {
  static constexpr int kSlots = 5;
  static constexpr size_t kBytes = 2 * 4 + kSlots * ChoiceSlot::kBytes;
  int active = 0;
  int highlighted = -1;
  std::array<ChoiceSlot, kSlots> slots;
  int UsedCount() const;
  std::string Encode() const;
  bool Decode(std::string_view data);
};
static_assert(ChoiceList::kBytes == 868);

struct ChoiceLayout {
  static constexpr size_t kBytes = 3 * 4;
  int special = 0;  // 1 after SltRun 特殊
  int frames = 0;   // counts up to 16
  int settled = 0;  // 1 once frames reached 16
  std::string Encode() const;
  bool Decode(std::string_view data);
};
static_assert(ChoiceLayout::kBytes == 12);

struct MaskRegion {
  static constexpr size_t kNameBytes = 32, kFileBytes = 32, kLabelBytes = 64;
  static constexpr size_t kBytes = kNameBytes + 2 * 4 + 4 + kFileBytes + kLabelBytes;  // the key padded to 4
  std::string overName;  // the over-picture, at most 31 bytes
  int x = 0, y = 0;
  unsigned char red = 0, green = 0, blue = 0;
  std::string file;
  std::string label;
  bool HasTarget() const { return !label.empty(); }
  void Clear() { *this = MaskRegion{}; }
};
static_assert(MaskRegion::kBytes == 140);

struct MaskRegions {
  static constexpr int kRegions = 10;
  static constexpr size_t kMaskNameBytes = 32;
  static constexpr size_t kBytes = kRegions * MaskRegion::kBytes + kMaskNameBytes + 4;
  std::array<MaskRegion, kRegions> regions;
  std::string maskName;
  int active = 0;
  std::string Encode() const;
  bool Decode(std::string_view data);
};
static_assert(MaskRegions::kBytes == 1436);

// Text for a fixed field of fieldBytes (one byte left for the terminator), cut on a character
// boundary.
std::string FitField(std::string_view sjisText, size_t fieldBytes);
