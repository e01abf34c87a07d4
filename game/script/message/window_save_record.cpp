/*
 * Converts a message window to its raw bytes and back. Decode checks the size first, copies the
 * bytes, lets Repair bring fields into range and then runs the layout, so the layout starts from a
 * bounded count and valid cell kinds.
 */
#include "game/script/message/window_save_record.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "game/script/message/message_layout.h"

static_assert(std::endian::native == std::endian::little, "the stored layout is little-endian");

namespace window_save_record {
namespace {

// The three colour bytes end at offset 26, leaving byte 27 as padding before the next int.
constexpr size_t kCellPad = offsetof(CharCell, blue) + 1;
// Six colour bytes end at offset 45, so bytes 46 and 47 are padding.
constexpr size_t kSettingsPad = offsetof(WindowSettings, defBlue) + 1;

void Terminate(char* field, size_t size) {
  // The last byte is zeroed first, so the search below ends inside the field; leftovers behind the
  // text are then wiped.
  field[size - 1] = '\0';
  const size_t n = strnlen(field, size);
  std::memset(field + n, 0, size - n);
}

void Repair(MessageWindow& w) {
  // The count comes first because the cell loop, the ruby check and the reveal limit below depend
  // on it.
  w.count = std::clamp(w.count, 0, MessageWindow::kMaxCells);
  if (!std::isfinite(w.lineFill) || w.lineFill < 0 || w.lineFill > 1000) w.lineFill = 0;
  for (int i = 0; i < w.count; ++i) {
    CharCell& c = w.cells[i];
    if (c.kind < CharCell::kTwoByte || c.kind > CharCell::kIcon) c.kind = CharCell::kOneByte;
    c.text[3] = '\0';
    // This must precede the next line: a two-byte cell with a zero byte becomes one-byte, then
    // loses its second byte there.
    if (c.kind == CharCell::kTwoByte && (c.text[0] == 0 || c.text[1] == 0)) c.kind = CharCell::kOneByte;
    if (c.kind == CharCell::kOneByte) c.text[1] = c.text[2] = '\0';
    if (c.IsBreak()) c.text[0] = '\r', c.text[1] = '\n', c.text[2] = '\0';
    c.size = std::clamp(c.size, 0, 1000);
    c.reveal = std::clamp(c.reveal, 0, CharCell::kShown);
    if (c.kind != CharCell::kIcon) c.icon = -1;
  }
  std::memset(static_cast<void*>(w.cells + w.count), 0, sizeof(CharCell) * (MessageWindow::kMaxCells - w.count));
  w.rubyCount = std::clamp(w.rubyCount, 0, MessageWindow::kMaxRuby);
  for (auto& r : w.ruby) Terminate(r.text, sizeof(r.text));
  for (int i = 0; i < w.rubyCount; ++i) {
    RubyEntry& r = w.ruby[i];
    // A bad range empties the entry but keeps its slot, so later entries keep their index. With 10
    // cells, last = 10 is already outside.
    if (r.first < 0 || r.last < r.first || r.last >= w.count) r.first = r.last = 0, r.text[0] = '\0';
  }
  for (auto& c : w.choices) {
    Terminate(c.text, sizeof(c.text));
    c.used = c.used ? 1 : 0;
    // Choices are held to the cell table, not to count; cells past count were zeroed above.
    c.first = std::clamp(c.first, 0, MessageWindow::kMaxCells - 1);
    c.last = std::clamp(c.last, 0, MessageWindow::kMaxCells - 1);
  }
  w.vertical = w.vertical ? 1 : 0;
  Terminate(w.speaker, sizeof(w.speaker));
  w.revealed = std::clamp(w.revealed, 0, w.count);
  WindowSettings& s = w.settings;
  Terminate(s.frameName, sizeof(s.frameName));
  s.hidden = s.hidden ? 1 : 0;
  s.frameFade = std::clamp(s.frameFade, 0, 255);
  for (int* v : {&s.size[0], &s.size[1], &s.defSize[0], &s.defSize[1]}) *v = std::clamp(*v, 0, 1000);
  for (int* v : {&s.homeX, &s.homeY, &w.posX, &w.posY}) *v = std::clamp(*v, -100000, 100000);
  s.vertical = s.vertical ? 1 : 0;
  if (s.alignment < WindowSettings::kLeft || s.alignment > WindowSettings::kRight) s.alignment = WindowSettings::kLeft;
}

}  // namespace

std::string Encode(const MessageWindow& window) {
  std::string bytes(kWindowBytes, '\0');
  std::memcpy(bytes.data(), &window, kWindowBytes);
  // Padding bytes are written as zero, so equal windows give equal files.
  for (int i = 0; i < MessageWindow::kMaxCells; ++i)
    bytes[offsetof(MessageWindow, cells) + i * sizeof(CharCell) + kCellPad] = 0;
  bytes[offsetof(MessageWindow, settings) + kSettingsPad] = 0;
  bytes[offsetof(MessageWindow, settings) + kSettingsPad + 1] = 0;
  return bytes;
}

bool Decode(std::string_view bytes, MessageWindow& window) {
  if (bytes.size() != kWindowBytes) {
    window.Reset();
    return false;
  }
  std::memcpy(static_cast<void*>(&window), bytes.data(), kWindowBytes);
  Repair(window);
  message_layout::Layout(window);
  return true;
}

}  // namespace window_save_record
