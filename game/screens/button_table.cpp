/*
 * Reads a definition text into numbered button records, reads it again for an open screen, and
 * draws one button for one frame. The fade stored in each record is what lasts from frame to
 * frame. NextButtonLook works out the next fade without storing it; DrawButton stores it and then
 * draws, so each call moves the fade one step.
 */
#include "game/screens/button_table.h"

#include <algorithm>

#include "engine/graphics/direct_draw_surface.h"
#include "game/script/script_parser.h"
#include "platform/sjis_fold.h"

namespace {
constexpr int kMaxRecord = 99;
}

void ReadButtonTable(std::string_view text, std::vector<ButtonRecord>& table, int held) {
  held = std::clamp(held, 0, kMaxRecord);
  // One slot more than held, so a record's number is its index; held 0 leaves just the zero
  // record.
  table.assign(static_cast<size_t>(held) + 1, ButtonRecord{});
  int pos = 0;
  const int length = static_cast<int>(text.size());
  std::string line;
  pos = CScriptParser::ReadLine(text, pos, line);  // the header
  for (int record = 1; record <= held && pos < length; ++record) {
    pos = CScriptParser::ReadLine(text, pos, line);
    ButtonRecord& r = table[static_cast<size_t>(record)];
    CScriptParser::GetField(line, 1, r.name);
    r.x = CScriptParser::GetFieldInt(line, 2);
    r.y = CScriptParser::GetFieldInt(line, 3);
    r.width = CScriptParser::GetFieldInt(line, 4);
    r.height = CScriptParser::GetFieldInt(line, 5);
    // State s takes fields 6 + 2s and 7 + 2s: normal 6 and 7, disabled 12 and 13.
    for (int s = 0; s < 4; ++s) {
      r.images[static_cast<size_t>(s)].sourceX = CScriptParser::GetFieldInt(line, 6 + 2 * s);
      r.images[static_cast<size_t>(s)].sourceY = CScriptParser::GetFieldInt(line, 7 + 2 * s);
    }
  }
}

int RereadButtonTable(bool open, std::string_view name, const char* tableFile,
                      const std::function<std::string(const std::string&)>& read, std::vector<ButtonRecord>& table,
                      int held) {
  if (!open || !sjis::EqualsNoCase(name, tableFile)) return 0;
  const std::string text = read ? read(tableFile) : std::string();
  // An empty text counts as a failed read.
  if (text.empty()) return -1;
  std::vector<ButtonRecord> fresh;
  ReadButtonTable(text, fresh, held);
  // Fades go over by record number, before the old table is replaced.
  for (size_t i = 0; i < fresh.size() && i < table.size(); ++i) fresh[i].fade = table[i].fade;
  table = std::move(fresh);
  return 1;
}

ButtonLook NextButtonLook(const ButtonRecord& r, bool hovered, bool pressed, bool enabled) {
  ButtonLook look;
  if (!enabled)
    look.state = ButtonRecord::kDisabled;
  else if (hovered)
    look.state = pressed ? ButtonRecord::kPressed : ButtonRecord::kHover;
  if (hovered && !pressed) {
    // From 0 the fade reaches 255 in seven hovered frames (40, 80 ... 240, 255); it falls back to
    // 0 in 26.
    look.fade = std::min(r.fade + 40, 255);
  } else {
    look.fade = std::max(r.fade - 10, 0);
    if (pressed) look.fade = 0;
  }
  return look;
}

void DrawButton(CDirectDrawSurface& target, const CDirectDrawSurface& parts, ButtonRecord& r, bool hovered,
                bool pressed, bool enabled) {
  const ButtonLook look = NextButtonLook(r, hovered, pressed, enabled);
  r.fade = look.fade;
  if (r.width <= 0 || r.height <= 0) return;
  // A state whose source x is -1 has no picture: it draws nothing.
  const auto& image = r.images[static_cast<size_t>(r.fade == 0 ? look.state : ButtonRecord::kNormal)];
  if (image.sourceX != -1) target.InnerAlphaBlt(r.x, r.y, r.width, r.height, parts, image.sourceX, image.sourceY);
  // Above fade 0 the base is the normal picture with the hover picture over it at that alpha; the
  // pressed or disabled picture shows at fade 0 only.
  const auto& hover = r.images[ButtonRecord::kHover];
  if (r.fade > 0 && hover.sourceX != -1)
    target.BitBltAlpha(r.x, r.y, r.width, r.height, parts, hover.sourceX, hover.sourceY, r.fade);
}
