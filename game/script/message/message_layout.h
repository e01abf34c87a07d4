#pragma once
// The text layout of a message window: turning Shift-JIS text into cells with automatic line
// breaks, laying the cells out with the line-breaking rules, placing them on the screen, and the
// reveal that starts cells frame by frame. Nothing here holds state of its own: the window and
// the engine settings are passed in, so the backlog and the save thumbnails lay text out the
// same way.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/script/message/window_record.h"

// The settings that apply to the next text added or rendered.
struct MessageTextState {
  int homeX = 0, homeY = 0;
  float charsPerLine = 26;  // in two-byte units
  int size = 22;
  uint8_t red = 255, green = 255, blue = 255;
  uint8_t readRed = 0, readGreen = 255, readBlue = 255;  // text read before
  int alignment = WindowSettings::kLeft;
  int areaWidth = 800;
  int verticalAreaHeight = 400;
  int vertical = 0;
  int lineSpacing = 4;  // below each line
  int rubyBand = 10;    // above each line
  int rubySize = 10;

  int LinePitch() const { return lineSpacing + rubyBand; }
};

struct CellPlace {
  int x = 0, y = 0;
};

namespace message_layout {

// Appends characters with the state's size and colour, breaking lines, then lays the window
// out again. 0 when the 400 cells ran out (the rest is dropped), else 1.
int AppendText(MessageWindow& window, const MessageTextState& state, std::string_view sjisText);
// The base text as ordinary text, with a ruby entry over it (entries beyond 20 are dropped).
int AppendRuby(MessageWindow& window, const MessageTextState& state, std::string_view base, std::string_view ruby);
// One cell of kind 4; iconIndex -1 when the name is not in the icon table.
int AppendIcon(MessageWindow& window, const MessageTextState& state, int iconIndex);

// Applies the line-breaking swaps, then sets every cell's x, y and line and the line tables.
void Layout(MessageWindow& window);

// The larger-text view of a window: its text laid out again with the same rules, every cell
// percent / 100 as large and the lines as many units long as state says (state.size is the
// size of the breaks). The automatic breaks of the original are dropped and made anew, the
// author's breaks kept; ruby and choice ranges name the same characters; colours and reveal
// states are the original's. Everything else (speaker, position, settings) is copied.
void Relayout(const MessageWindow& in, const MessageTextState& state, int percent, MessageWindow& out);

// Height of a line: the largest cell size on it (read from the table for the first 20 lines).
int LineHeight(const MessageWindow& window, int line);
// Sum of the cell widths of a line.
int LineWidth(const MessageWindow& window, int line);
// Top-left of a cell's character within the window (add the window position for the screen).
CellPlace PlaceCell(const MessageWindow& window, const MessageTextState& state, int cellIndex);
// Every cell's place at once (out holds window.count entries), in one walk over the lines.
void PlaceAll(const MessageWindow& window, const MessageTextState& state, CellPlace* out);

// A speaker line: the name after "【" up to the first "】", then an optional CR and LF; the
// rest is the speech. False when the run does not begin with "【".
struct SpeakerLine {
  std::string_view name;
  std::string_view speech;
};
bool SplitSpeakerLine(std::string_view run, SpeakerLine& out);

// The reveal of one frame at the given text speed: 9 all at once, 8 and up speed - 7 cells a
// frame, 0..7 one cell every 8 - speed frames. frameCounter is shared by all windows
// and advanced by the caller once a frame. Returns true when the last cell started in this step
// (the auto-mode delay counts from there).
bool RevealStep(MessageWindow& window, int speed, int frameCounter);
// Every cell shown; 1 if some cell had not been, 0 if all were.
int CompleteDisplay(MessageWindow& window);
int IsFullyShown(const MessageWindow& window);

// The window's text as plain bytes: breaks as CR LF, suppressed breaks and icons left out.
std::string PlainText(const MessageWindow& window, size_t maxBytes);

// WinNumber's formatting: decimal, "-" (or full width "－"), full-width digits, separators after
// every digit that is followed by a multiple of three digits.
std::string FormatNumber(int64_t value, bool fullWidth, bool commas);

}  // namespace message_layout
