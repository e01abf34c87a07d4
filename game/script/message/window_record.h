#pragma once
// The records of a message window: its character cells, line tables, ruby and choice ranges,
// speaker and settings. Plain data with a fixed layout (a window is stored whole in save files:
// 21260 bytes, of which the first 21172 are emptied by a clear).
#include <cstddef>
#include <cstdint>
#include <string_view>

// One character of a window (36 bytes).
struct CharCell {
  enum Kind : int { kTwoByte = 0, kOneByte = 1, kBreak = 2, kSuppressedBreak = 3, kIcon = 4 };
  static constexpr int kShown = 10;  // reveal state from which a cell is drawn opaque

  char text[4];  // the character's bytes, zero-terminated; "\r\n" for a break
  int kind;
  int size;  // width of a two-byte character and line height, in pixels
  int x, y;  // within the text area, set by the layout
  int line;
  uint8_t red, green, blue;
  int icon;    // kind 4: index into the icon table (-1: not in the table)
  int reveal;  // 0 not shown, 1..9 fading in, 10 or more shown

  bool IsBreak() const { return kind == kBreak || kind == kSuppressedBreak; }
  // The two bytes of a two-byte character as lead << 8 | trail, 0 for any other cell.
  uint16_t Code() const {
    return kind == kTwoByte ? static_cast<uint16_t>(static_cast<uint8_t>(text[0]) << 8 | static_cast<uint8_t>(text[1]))
                            : 0;
  }
  // Horizontal advance: half the size for a one-byte character, nothing for a break.
  int Width() const { return kind == kOneByte ? size / 2 : IsBreak() ? 0 : size; }
};
static_assert(sizeof(CharCell) == 36);

struct WindowSettings {
  enum Align : int { kLeft = 0, kCentre = 1, kRight = 2 };

  char frameName[32];  // frame picture loaded by WinImage, empty for the built-in one
  int hidden;          // 1 after WinOff (the initial state)
  int frameFade;       // 0..255, falls by 255 a frame
  uint8_t red, green, blue;
  uint8_t defRed, defGreen, defBlue;
  int size[2];  // current size (normally equal)
  int defSize[2];
  int homeX, homeY;  // start of the text area inside the frame
  int vertical;
  int alignment;

  void Reset();
};
static_assert(sizeof(WindowSettings) == 80);

// A choice's text field: at most 63 bytes and its terminator (the choice slots keep the same).
constexpr size_t kChoiceTextBytes = 64;

struct ChoiceRange {
  int used;
  int first, last;  // cells of the choice's text
  char text[kChoiceTextBytes];
};

struct RubyEntry {
  int first, last;  // cells of the base text
  char text[244];   // the ruby, zero-terminated
};

struct MessageWindow {
  static constexpr int kMaxCells = 400;
  static constexpr int kMaxLines = 20;
  static constexpr int kMaxRuby = 20;
  static constexpr int kMaxChoices = 20;
  static constexpr size_t kSpeakerBytes = 32;

  CharCell cells[kMaxCells];
  int count;
  float lineFill;              // width of the current line in two-byte units
  int lineHeights[kMaxLines];  // lines 0..19
  int lineStarts[kMaxLines];   // lineStarts[i]: first cell of line i + 1
  ChoiceRange choices[kMaxChoices];
  int rubyCount;
  RubyEntry ruby[kMaxRuby];
  int vertical;
  char speaker[kSpeakerBytes];
  int revealed;  // cells whose reveal has started
  // Kept by a clear:
  int posX, posY;  // top-left of the frame on the screen
  WindowSettings settings;

  // Empties everything before the position (cells, lines, ruby, choices, speaker, reveal).
  void Clear();
  // Clear plus settings and position back to their initial values.
  void Reset();
  void SetSpeaker(std::string_view sjisName);
  std::string_view Speaker() const;
  bool HasText() const { return count > 0; }
};
static_assert(sizeof(MessageWindow) == 21260);
static_assert(offsetof(MessageWindow, posX) == 21172);

// Copies text into a fixed zero-terminated field, cut on a character boundary.
void CopyBounded(char* field, size_t fieldSize, std::string_view sjisText);
