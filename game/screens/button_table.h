#pragma once
// Button tables: the clickable images of the system screens (title, config, save/load, the
// gallery), one record a line of a definition file, and the four-state drawing they share.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDirectDrawSurface;

struct ButtonRecord {
  enum State : int { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
  struct Image {
    int sourceX = 0, sourceY = 0;
  };
  int x = 0, y = 0, width = 0, height = 0;  // on the screen, the same in all four states
  std::array<Image, 4> images{};            // where each state's picture lies in the parts image
  int fade = 0;                             // the hover fade, 0 to 255
  std::string name;                         // the record's name (Shift-JIS), what self-voicing says

  bool Contains(int px, int py) const {
    return width > 0 && height > 0 && px >= x && px < x + width && py >= y && py < y + height;
  }
};

// Reads a table's (unscrambled) text into records 1 .. held (record 0 and every record the text
// does not reach stay zero: zero-sized, never hit). Rows past the held count, and past 99, are
// ignored. table is resized to held + 1.
void ReadButtonTable(std::string_view text, std::vector<ButtonRecord>& table, int held);
// Live reload of an open screen's table: when name is that table (any case), it is read again
// with read, the records taking their new places and pictures and keeping their hover fades.
// 1 when read, -1 when the file could not be read (the table kept as it was), 0 when the screen
// is closed or name is another file.
int RereadButtonTable(bool open, std::string_view name, const char* tableFile,
                      const std::function<std::string(const std::string&)>& read, std::vector<ButtonRecord>& table,
                      int held);

// How a button shows in a frame: its state and its hover fade. Two frames with the same look
// draw the same pixels.
struct ButtonLook {
  int state = ButtonRecord::kNormal;
  int fade = 0;
  bool operator==(const ButtonLook&) const = default;
};
// The look of the record's next frame: the state, and the fade stepped (+40 hovered, −10
// otherwise, 0 when pressed).
ButtonLook NextButtonLook(const ButtonRecord& record, bool hovered, bool pressed, bool enabled);

// One frame of a button: chooses the state, steps the fade (+40 hovered, −10 otherwise, 0 when
// pressed) and draws it from parts onto target.
void DrawButton(CDirectDrawSurface& target, const CDirectDrawSurface& parts, ButtonRecord& record, bool hovered,
                bool pressed, bool enabled);
