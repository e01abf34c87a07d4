#pragma once
// The save file's bytes: "save%d.sav", "saveq.sav" and "save_sel.sav" share one layout (all
// integers 32-bit little-endian, text zero-padded). The file has no magic number and no
// version, so Decode checks everything it can: the length against the counts, every count and
// index against its range, every name field for its terminating zero. Decode fills a SaveData
// and nothing else; the game is set up from it only once the whole file has passed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/image_attributes.h"
#include "game/script/state/variable_table.h"

namespace save_data {

constexpr int kThumbnailWidth = 104, kThumbnailHeight = 78;
constexpr size_t kThumbnailBytes = kThumbnailWidth * 3 * kThumbnailHeight;  // rows of 312 bytes, no padding
constexpr int kDateInts = 9;        // seconds, minutes, hours, day, month 0..11, year - 1900, weekday, yearday, DST
constexpr size_t kTextBytes = 400;  // at most 399 bytes of text
constexpr size_t kScriptNameBytes = 32;
constexpr size_t kSceneNameBytes = 64;
constexpr size_t kReturnStackBytes = 3604;
// Choice state: choices active, highlighted slot (-1 .. 4), five 172-byte slots.
constexpr size_t kChoiceStateBytes = 868;
constexpr size_t kChoiceActiveOffset = 0, kChoiceHighlightOffset = 4;
// Picture-region choice: mask picture name (32), ten 140-byte regions, then the active flag.
constexpr size_t kMaskChoiceBytes = 1436;
constexpr size_t kMaskActiveOffset = 32 + 10 * 140;
static_assert(kMaskActiveOffset + 4 == kMaskChoiceBytes, "the active flag ends the picture-region block");
constexpr size_t kSpecialLayoutBytes = 12;  // special layout flag and its two animation ints
constexpr size_t kWindowBytes = 21260;
constexpr int kWindowCount = 3;  // plus the choice window
constexpr size_t kImageObjectBytes = 836;
constexpr size_t kImageNameBytes = 260;
constexpr size_t kZoomBytes = 328;
constexpr int kChannelCount = 15;
constexpr size_t kChannelBytes = 64;
constexpr size_t kWeatherBytes = 60;  // 15 ints
constexpr size_t kLeafSlotsBytes = 5 * 52;
constexpr size_t kFaceNameBytes = 260;
constexpr size_t kMovieBytes = 72;
constexpr int kMaxImageObjects = 100;
constexpr size_t kMaxSaveBytes =
    64u << 20;  // no save is anywhere near this: a bigger file is not one  // the scene's own limit
constexpr int kMaxZooms = 100;

// Offsets of the fixed head.
constexpr size_t kDateOffset = kThumbnailBytes;                                           // 24336
constexpr size_t kTextOffset = kDateOffset + 4 * kDateInts;                               // 24372
constexpr size_t kScriptNameOffset = kTextOffset + kTextBytes;                            // 24772
constexpr size_t kSceneNameOffset = kScriptNameOffset + kScriptNameBytes;                 // 24804
constexpr size_t kTarotOffset = kSceneNameOffset + kSceneNameBytes;                       // 24868
constexpr size_t kPositionOffset = kTarotOffset + 4;                                      // 24872
constexpr size_t kReturnStackOffset = kPositionOffset + 4 + 8;                            // 24884
constexpr size_t kChoiceStateOffset = kReturnStackOffset + kReturnStackBytes;             // 28488
constexpr size_t kMaskChoiceOffset = kChoiceStateOffset + kChoiceStateBytes;              // 29356
constexpr size_t kSpecialLayoutOffset = kMaskChoiceOffset + kMaskChoiceBytes;             // 30792
constexpr size_t kWindowIndexOffset = kSpecialLayoutOffset + kSpecialLayoutBytes;         // 30804
constexpr size_t kWindowsOffset = kWindowIndexOffset + 8;                                 // 30812
constexpr size_t kImageCountOffset = kWindowsOffset + (kWindowCount + 1) * kWindowBytes;  // 115852
static_assert(kImageCountOffset == 115852);
// Everything but the image objects, zooms and variables.
constexpr size_t kFixedBytes = kImageCountOffset + 4 + 4 + 4 + kChannelCount * kChannelBytes + kWeatherBytes +
                               kLeafSlotsBytes + kFaceNameBytes + 8 + 4 + 4 + kMovieBytes;
static_assert(kFixedBytes == 117492);

struct ImageObjectRecord {
  std::string file;         // picture file name
  std::string surfaceName;  // the surface's second name field: written, not used when loading
  int32_t scale = 100;
  ImageAttributes attributes;
  int32_t processed = 0, visible = 0, reserved = 0, drawMode = 0, x = 0, y = 0, order = 0;
};

struct ZoomRecord {
  ImageAttributes attributes;
  int32_t reserved = 0, visible = 0, inUse = 0;
  std::array<int32_t, 4> destination{}, source{};  // x, y, width, height
};

struct SaveData {
  std::string thumbnail = std::string(kThumbnailBytes, '\0');  // bottom-up rows, B G R
  std::array<int32_t, kDateInts> date{};
  std::string text;        // the current window's text at the time of the save
  std::string scriptFile;  // at most 31 bytes
  std::string sceneName;   // at most 63 bytes
  int32_t lastTarotChoice = 0;
  int32_t position = 0;
  std::array<int32_t, 2> reserved{};
  std::string returnStack = std::string(kReturnStackBytes, '\0');
  // The choices' blocks as their family lays them out (zeros: none on screen).
  std::string choiceState = std::string(kChoiceStateBytes, '\0');
  std::string maskChoice = std::string(kMaskChoiceBytes, '\0');
  std::string specialLayout = std::string(kSpecialLayoutBytes, '\0');
  int32_t currentWindow = 0;
  int32_t novelMode = 0;
  std::array<std::string, kWindowCount + 1> windows;  // three message windows, then the choice window
  std::vector<ImageObjectRecord> images;
  std::vector<ZoomRecord> zooms;
  std::string channels = std::string(kChannelCount * kChannelBytes, '\0');
  std::string weather = std::string(kWeatherBytes, '\0');
  std::string leafSlots = std::string(kLeafSlotsBytes, '\0');
  std::string faceName;  // at most 259 bytes
  std::vector<NumericVariable> numbers;
  std::vector<StringVariable> strings;
  int32_t systemIcons = 1;
  int32_t fromSaveScreen = 0;
  std::string movie = std::string(kMovieBytes, '\0');

  SaveData();
  bool ChoiceActive() const;
  bool MaskChoiceActive() const;
};

// The file's length for these counts.
uint64_t ExpectedSize(uint64_t images, uint64_t zooms, uint64_t numbers, uint64_t strings);

std::string Encode(const SaveData& data);
// True when bytes is a whole, sound save; otherwise false with the reason in error (the first
// fault found, with its offset) and data in an unspecified state.
bool Decode(std::string_view bytes, SaveData& data, std::string* error);

}  // namespace save_data
