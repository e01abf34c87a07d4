#include "game/script/message/message_layout.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "game/script/message/kinsoku.h"
#include "platform/sjis.h"

namespace message_layout {
namespace {

constexpr uint8_t kOpenName[2] = {0x81, 0x79};   // 【
constexpr uint8_t kCloseName[2] = {0x81, 0x7A};  // 】

bool IsPair(std::string_view s, size_t i, const uint8_t (&pair)[2]) {
  return i + 1 < s.size() && static_cast<uint8_t>(s[i]) == pair[0] && static_cast<uint8_t>(s[i + 1]) == pair[1];
}

CharCell NewCell(const MessageTextState& state, int kind) {
  CharCell c{};
  c.kind = kind;
  c.size = state.size;
  c.red = state.red;
  c.green = state.green;
  c.blue = state.blue;
  c.icon = -1;
  return c;
}

CharCell BreakCell(const MessageTextState& state, int kind) {
  CharCell c = NewCell(state, kind);
  c.text[0] = '\r';
  c.text[1] = '\n';
  return c;
}

bool Push(MessageWindow& w, const CharCell& c) {
  if (w.count >= MessageWindow::kMaxCells) return false;
  w.cells[w.count++] = c;
  return true;
}

// The automatic break of a full line, before a character that may start a line.
bool BreakIfFull(MessageWindow& w, const MessageTextState& state, uint16_t code, bool& autoBreak) {
  autoBreak = false;
  if (w.lineFill < state.charsPerLine || (code != 0 && kinsoku::MayNotStartLine(code))) return true;
  if (!Push(w, BreakCell(state, CharCell::kBreak))) return false;
  w.lineFill = 0;
  autoBreak = true;
  return true;
}

int Append(MessageWindow& w, const MessageTextState& state, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    const bool twoBytes = sjis::IsLeadByte(c);
    if (twoBytes && i + 1 >= text.size()) break;  // a lead byte without its second byte
    if (c == 0) break;
    const uint16_t code = twoBytes ? static_cast<uint16_t>(c << 8 | static_cast<uint8_t>(text[i + 1])) : 0;
    bool autoBreak = false;
    if (!BreakIfFull(w, state, code, autoBreak)) return 0;

    if (twoBytes) {
      CharCell cell = NewCell(state, CharCell::kTwoByte);
      cell.text[0] = text[i];
      cell.text[1] = text[i + 1];
      if (!Push(w, cell)) return 0;
      w.lineFill += 1;
      i += 2;
    } else if (c == '\r' || c == '\n') {
      // CR LF is one break; a lone CR or LF counts as one too. Right after an automatic break
      // it only marks where the author's break was.
      const size_t step = (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      if (!Push(w, BreakCell(state, autoBreak ? CharCell::kSuppressedBreak : CharCell::kBreak))) return 0;
      w.lineFill = 0;
      i += step;
    } else {
      CharCell cell = NewCell(state, CharCell::kOneByte);
      cell.text[0] = text[i];
      if (!Push(w, cell)) return 0;
      w.lineFill += 0.5f;
      i += 1;
    }
  }
  return 1;
}

}  // namespace

int AppendText(MessageWindow& window, const MessageTextState& state, std::string_view text) {
  const int result = Append(window, state, text);
  Layout(window);
  return result;
}

int AppendRuby(MessageWindow& window, const MessageTextState& state, std::string_view base, std::string_view ruby) {
  const int first = window.count;
  const int result = Append(window, state, base);
  // The base's characters, not the automatic break that may stand in front of them.
  int start = first;
  while (start < window.count && window.cells[start].IsBreak()) ++start;
  if (start < window.count && window.rubyCount < MessageWindow::kMaxRuby) {
    RubyEntry& e = window.ruby[window.rubyCount++];
    e.first = start;
    e.last = window.count - 1;
    CopyBounded(e.text, sizeof(e.text), ruby);
  }
  Layout(window);
  return result;
}

int AppendIcon(MessageWindow& window, const MessageTextState& state, int iconIndex) {
  bool autoBreak = false;
  int result = BreakIfFull(window, state, 0, autoBreak) ? 1 : 0;
  if (result) {
    CharCell cell = NewCell(state, CharCell::kIcon);
    cell.icon = iconIndex;
    if (Push(window, cell))
      window.lineFill += 1;
    else
      result = 0;
  }
  Layout(window);
  return result;
}

void Layout(MessageWindow& w) {
  w.count = std::clamp(w.count, 0, MessageWindow::kMaxCells);
  // Kinsoku: an opening bracket before a break goes to the next line; a closing mark after a
  // break comes back to the end of the line. The order changes for good.
  for (int i = 0; i + 1 < w.count; ++i) {
    CharCell& a = w.cells[i];
    CharCell& b = w.cells[i + 1];
    if ((a.kind == CharCell::kTwoByte && kinsoku::MayNotEndLine(a.Code()) && b.kind == CharCell::kBreak) ||
        (a.kind == CharCell::kBreak && b.kind == CharCell::kTwoByte && kinsoku::MayNotStartLine(b.Code()))) {
      std::swap(a, b);
      // The ruby and choice ranges name cells by index: their ends follow the moved character,
      // so a ruby stays over its base and a choice keeps the cells of its own row.
      auto follow = [i](int& end) {
        if (end == i)
          end = i + 1;
        else if (end == i + 1)
          end = i;
      };
      for (int r = 0; r < w.rubyCount && r < MessageWindow::kMaxRuby; ++r) {
        follow(w.ruby[r].first);
        follow(w.ruby[r].last);
        if (w.ruby[r].first > w.ruby[r].last) std::swap(w.ruby[r].first, w.ruby[r].last);
      }
      for (ChoiceRange& range : w.choices) {
        if (!range.used) continue;
        follow(range.first);
        follow(range.last);
        if (range.first > range.last) std::swap(range.first, range.last);
      }
    }
  }

  std::memset(w.lineHeights, 0, sizeof(w.lineHeights));
  std::memset(w.lineStarts, 0, sizeof(w.lineStarts));
  int x = 0, y = 0, line = 0, height = 0;
  for (int i = 0; i < w.count; ++i) {
    CharCell& c = w.cells[i];
    c.x = x;
    c.y = y;
    c.line = line;
    height = std::max(height, c.size);
    x += c.Width();
    if (c.kind == CharCell::kBreak) {
      // Only the first 20 lines are recorded; later lines are still placed.
      if (line < MessageWindow::kMaxLines) {
        w.lineHeights[line] = height;
        w.lineStarts[line] = i + 1;
      }
      y += height;
      x = 0;
      height = 0;
      ++line;
    }
  }
  if (line < MessageWindow::kMaxLines) w.lineHeights[line] = height;
}

namespace {
// Whether the break at index i was made by the layout (a full line), not written by the author.
// A written break comes before the line is full (a break written at a full line follows an
// automatic one, as a suppressed break); an automatic one at a full line, or one unit before
// it when the opening bracket that ended the line was carried over the break.
bool IsAutomaticBreak(const MessageWindow& w, int i, float units, float charsPerLine) {
  if (units >= charsPerLine) return true;
  const bool carried =
      i + 1 < w.count && w.cells[i + 1].kind == CharCell::kTwoByte && kinsoku::MayNotEndLine(w.cells[i + 1].Code());
  return carried && units + 1 >= charsPerLine;
}
}  // namespace

void Relayout(const MessageWindow& in, const MessageTextState& state, int percent, MessageWindow& out) {
  out = in;
  out.count = 0;
  out.lineFill = 0;
  out.revealed = 0;
  const MessageTextState original;  // the lines the window's text was broken at
  int newIndex[MessageWindow::kMaxCells];
  float units = 0;
  const int count = std::clamp(in.count, 0, MessageWindow::kMaxCells);
  for (int i = 0; i < count; ++i) {
    const CharCell& c = in.cells[i];
    newIndex[i] = out.count;
    bool autoBreak = false;
    if (c.kind == CharCell::kBreak || c.kind == CharCell::kSuppressedBreak) {
      const bool automatic = c.kind == CharCell::kBreak && IsAutomaticBreak(in, i, units, original.charsPerLine);
      units = 0;
      if (automatic) continue;
      if (!BreakIfFull(out, state, 0, autoBreak)) break;
      if (!Push(out, BreakCell(state, autoBreak ? CharCell::kSuppressedBreak : CharCell::kBreak))) break;
      out.lineFill = 0;
      continue;
    }
    const float width = c.kind == CharCell::kOneByte ? 0.5f : 1.0f;
    units += width;
    if (!BreakIfFull(out, state, c.Code(), autoBreak)) break;
    newIndex[i] = out.count;
    CharCell n = c;
    n.size = c.size * percent / 100;
    if (!Push(out, n)) break;
    out.lineFill += width;
    if (n.reveal > 0) out.revealed = out.count;
  }
  auto moved = [&](int index) { return index >= 0 && index < count ? newIndex[index] : 0; };
  for (int r = 0; r < out.rubyCount && r < MessageWindow::kMaxRuby; ++r) {
    out.ruby[r].first = moved(in.ruby[r].first);
    out.ruby[r].last = moved(in.ruby[r].last);
  }
  for (int k = 0; k < MessageWindow::kMaxChoices; ++k) {
    if (!out.choices[k].used) continue;
    out.choices[k].first = moved(in.choices[k].first);
    out.choices[k].last = moved(in.choices[k].last);
  }
  Layout(out);
}

int LineHeight(const MessageWindow& w, int line) {
  if (line >= 0 && line < MessageWindow::kMaxLines) return w.lineHeights[line];
  int height = 0;
  for (int i = 0; i < w.count; ++i)
    if (w.cells[i].line == line) height = std::max(height, w.cells[i].size);
  return height;
}

int LineWidth(const MessageWindow& w, int line) {
  int width = 0;
  for (int i = 0; i < w.count; ++i)
    if (w.cells[i].line == line) width += w.cells[i].Width();
  return width;
}

namespace {

CellPlace Place(const CharCell& c, const MessageTextState& state, int lineWidth, int lineHeight) {
  CellPlace p;
  const int extent = state.vertical ? state.verticalAreaHeight : state.areaWidth;
  int offset = 0;
  if (state.alignment == WindowSettings::kCentre)
    offset = (extent - lineWidth) / 2;
  else if (state.alignment == WindowSettings::kRight)
    offset = extent - lineWidth;
  const int across = c.y + state.LinePitch() * (c.line + 1);
  if (state.vertical) {
    // Columns run right to left; the position along the column is the horizontal one.
    p.x = state.areaWidth - c.size - (state.homeY + across);
    p.y = state.homeX + offset + c.x;
  } else {
    // Smaller characters sit on the line's bottom.
    p.x = state.homeX + offset + c.x;
    p.y = state.homeY + across + (lineHeight - c.size);
  }
  return p;
}

}  // namespace

CellPlace PlaceCell(const MessageWindow& w, const MessageTextState& state, int index) {
  if (index < 0 || index >= w.count) return CellPlace{};
  const CharCell& c = w.cells[index];
  return Place(c, state, LineWidth(w, c.line), LineHeight(w, c.line));
}

void PlaceAll(const MessageWindow& w, const MessageTextState& state, CellPlace* out) {
  // Cells of a line are contiguous: measure each line, then place its cells.
  for (int start = 0; start < w.count;) {
    const int line = w.cells[start].line;
    int end = start, width = 0, height = 0;
    for (; end < w.count && w.cells[end].line == line; ++end) {
      width += w.cells[end].Width();
      height = std::max(height, w.cells[end].size);
    }
    for (int i = start; i < end; ++i) out[i] = Place(w.cells[i], state, width, height);
    start = end;
  }
}

bool SplitSpeakerLine(std::string_view run, SpeakerLine& out) {
  if (!IsPair(run, 0, kOpenName)) return false;
  size_t i = 2;
  while (i < run.size() && !IsPair(run, i, kCloseName)) i += sjis::IsLeadByte(run[i]) ? 2 : 1;
  i = std::min(i, run.size());
  out.name = run.substr(2, i - 2);
  if (i >= run.size()) {
    out.speech = {};
    return true;
  }
  i += 2;
  if (i < run.size() && run[i] == '\r') ++i;
  if (i < run.size() && run[i] == '\n') ++i;
  out.speech = run.substr(i);
  return true;
}

bool RevealStep(MessageWindow& w, int speed, int frameCounter) {
  if (w.revealed >= w.count) return false;
  int starts;
  if (speed == 9)
    starts = w.count;
  else if (speed >= 8)
    starts = speed - 7;
  else {
    const int period = 8 - std::max(speed, 0);
    starts = (frameCounter % period + period) % period == 0 ? 1 : 0;
  }
  for (; starts > 0 && w.revealed < w.count; --starts, ++w.revealed) {
    CharCell& c = w.cells[w.revealed];
    if (c.reveal < 1) c.reveal = 1;
  }
  return w.revealed >= w.count;
}

int CompleteDisplay(MessageWindow& w) {
  int changed = 0;
  for (int i = 0; i < w.count; ++i) {
    if (w.cells[i].reveal < CharCell::kShown) {
      changed = 1;
      w.cells[i].reveal = CharCell::kShown;
    }
  }
  w.revealed = w.count;
  return changed;
}

int IsFullyShown(const MessageWindow& w) {
  for (int i = 0; i < w.count; ++i)
    if (w.cells[i].reveal < CharCell::kShown) return 0;
  return 1;
}

std::string PlainText(const MessageWindow& w, size_t maxBytes) {
  std::string out;
  for (int i = 0; i < w.count; ++i) {
    const CharCell& c = w.cells[i];
    if (c.kind == CharCell::kSuppressedBreak || c.kind == CharCell::kIcon) continue;
    const std::string_view bytes(c.text, strnlen(c.text, sizeof(c.text)));
    if (out.size() + bytes.size() > maxBytes) break;
    out += bytes;
  }
  return out;
}

std::string FormatNumber(int64_t value, bool fullWidth, bool commas) {
  const bool negative = value < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  if (negative) out += fullWidth ? SJ("－") : "-";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (fullWidth) {
      out += static_cast<char>(0x82);
      out += static_cast<char>(0x4F + (digits[i] - '0'));
    } else {
      out += digits[i];
    }
    const size_t remaining = digits.size() - 1 - i;
    if (commas && remaining > 0 && remaining % 3 == 0) out += fullWidth ? SJ("，") : ",";
  }
  return out;
}

}  // namespace message_layout
