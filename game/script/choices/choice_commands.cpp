/*
 * Builds, shows and resolves the two kinds of choice a script can put up: a list of up to five
 * slots, and regions told apart by their colour in a mask picture. Commands fill the slots or
 * regions, and a run command raises an active flag both here and in the interpreter. From then on
 * the per-frame update turns pointer, arrows and advance input into a highlight and a jump, while
 * drawing reads the same state. An answer ends the choice only if its jump succeeds, and then both
 * flags fall together. Host pointers and callbacks may be unset and are tested before use.
 */
#include "game/script/choices/choice_commands.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/blit/pixel_ops.h"
#include "game/script/message/message_blend.h"
#include "game/script/message/message_layout.h"
#include "game/script/message/message_text.h"
#include "game/script/message/message_windows.h"
#include "game/script/script_interpreter.h"
#include "platform/sjis.h"

namespace {

constexpr int kPointerToChoices = 25;  // option entries
constexpr int kNoSkipAfterChoice = 26;

bool HasTxtExtension(std::string_view name) {
  return name.size() >= 4 && EqualsNoCase(name.substr(name.size() - 4), ".txt");
}

// A white rectangle of the given opacity over the target (each channel mixed towards its maximum).
void WhiteBar(CDirectDrawSurface& target, int x, int y, int width, int height, int opacity) {
  const PixelView v = target.View();
  if (v.empty() || !IsBlitFormat(v.formatCode)) return;
  // Clipped to the surface before any pixel address is formed; a bar wholly outside leaves nothing
  // to draw or mark dirty.
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, v.width), bottom = std::min(y + height, v.height);
  if (left >= right || top >= bottom) return;
  const int bpp = BytesPerPixel(v.formatCode);
  int mx[3];
  ChannelMax(v.formatCode, mx);
  for (int row = top; row < bottom; ++row) {
    uint8_t* p = v.row(row) + left * bpp;
    for (int col = left; col < right; ++col, p += bpp) {
      const uint32_t old = ReadPixel(p, bpp);
      Channels c = Split(old, v.formatCode);
      // With opacity 128 and a maximum of 255, a channel of 100 becomes (100 * 127 + 255 * 128) /
      // 255 = 177.
      for (int i = 0; i < 3; ++i) c.c[i] = (c.c[i] * (255 - opacity) + mx[i] * opacity) / 255;
      WritePixel(p, bpp, Join(c, v.formatCode, old));
    }
  }
  target.MarkDirty(left, top, right, bottom);
}

}  // namespace

void CChoiceCommands::Event(std::string_view word, const std::string& details) const {
  if (m_host.event) m_host.event(word, details);
}

int CChoiceCommands::Index(CScriptInterpreter& in, const CScriptCommand& c, int count, const char* what) {
  // The argument is evaluated with the script's variables, so the range check applies to the
  // result. Callers use a non-negative answer directly as an array index.
  const int i = CScriptParser::EvalNumber(c.Arg(0), in.services().variables);
  if (i >= 0 && i < count) return i;
  in.ErrorLog(std::string(c.name) + ": " + what + " " + c.Arg(0) + " is outside 0 to " + std::to_string(count - 1) +
              "; refused");
  return -1;
}

void CChoiceCommands::StartGame() {
  m_list = ChoiceList{};
  m_layout = ChoiceLayout{};
  m_regions = MaskRegions{};
  for (CDirectDrawSurface& s : m_overPictures) s.Release();
  m_mask.ReleaseDib();
  m_resumeSkip = false;
  m_plates.Release();
  // The result is not examined here: Draw asks the plates for a surface before copying from them,
  // and without one shows the text alone.
  if (m_host.loadSurface) m_host.loadSurface("choice.bmp", m_plates);
  ClearChoiceWindow();
}

void CChoiceCommands::EndGame() {
  for (CDirectDrawSurface& s : m_overPictures) s.Release();
  m_mask.ReleaseDib();
  m_plates.Release();
  m_list = ChoiceList{};
  m_regions = MaskRegions{};
}

// Each old picture is released before its replacement is loaded. A picture that fails to load
// stays released, but its name is kept in m_regions, so a later save still carries it.
void CChoiceCommands::ReloadPictures() {
  m_mask.ReleaseDib();
  if (!m_regions.maskName.empty() && (!m_host.loadImage || m_host.loadImage(m_regions.maskName, m_mask) != 0))
    m_mask.ReleaseDib();
  for (size_t r = 0; r < MaskRegions::kRegions; ++r) {
    CDirectDrawSurface& picture = m_overPictures[r];
    picture.Release();
    const std::string& name = m_regions.regions[r].overName;
    if (!name.empty() && m_host.loadSurface && m_host.loadSurface(name, picture) != 0) picture.Release();
  }
}

void CChoiceCommands::ClearChoiceWindow() {
  if (m_host.windows) m_host.windows->ChoiceWindow().Clear();
}

// Returns 3 when a list was put up, 4 when the regions were, and 0 for everything else, including
// a SltRun with no used slot and a name not handled here.
int CChoiceCommands::Execute(CScriptInterpreter& in, const CScriptCommand& c) {
  const std::string_view n = c.name;
  if (n == "SltAdd") return Add(in, c);
  if (n == "SltDel") {
    // No argument empties every slot. A refused index empties none, yet the choice window is
    // cleared in either case.
    if (c.Arg(0).empty()) {
      for (ChoiceSlot& s : m_list.slots) s.Clear();
    } else if (const int slot = Index(in, c, ChoiceList::kSlots, "slot"); slot >= 0) {
      m_list.slots[static_cast<size_t>(slot)].Clear();
    }
    ClearChoiceWindow();
    return 0;
  }
  if (n == "SltRun") return Run(in, c);
  if (n == "SltMaskHitSet") {
    m_mask.ReleaseDib();
    m_regions.maskName.clear();
    if (!c.Arg(0).empty()) {
      // The name is stored even when the load fails, because saving and ReloadPictures work from
      // the name and not from the image.
      m_regions.maskName = FitField(c.Arg(0), MaskRegions::kMaskNameBytes);
      if (!m_host.loadImage || m_host.loadImage(c.Arg(0), m_mask) != 0) m_mask.ReleaseDib();
    }
    return 0;
  }
  if (n == "SltMaskOverSet") {
    const int r = Index(in, c, MaskRegions::kRegions, "region");
    if (r < 0) return 0;
    MaskRegion& region = m_regions.regions[static_cast<size_t>(r)];
    CDirectDrawSurface& picture = m_overPictures[static_cast<size_t>(r)];
    picture.Release();
    region.overName = FitField(c.Arg(1), MaskRegion::kNameBytes);
    // Setting an over-picture puts it back at the origin; MaskAdd keeps both the picture name and
    // this position.
    region.x = region.y = 0;
    if (!c.Arg(1).empty() && m_host.loadSurface && m_host.loadSurface(c.Arg(1), picture) != 0) picture.Release();
    return 0;
  }
  if (n == "SltMaskAdd") return MaskAdd(in, c);
  if (n == "SltMaskDel") {
    auto clear = [this](size_t r) {
      m_regions.regions[r].Clear();
      m_overPictures[r].Release();
    };
    if (c.Arg(0).empty()) {
      for (size_t r = 0; r < MaskRegions::kRegions; ++r) clear(r);
    } else if (const int r = Index(in, c, MaskRegions::kRegions, "region"); r >= 0) {
      clear(static_cast<size_t>(r));
    }
    return 0;
  }
  if (n == "SltMaskRun") {
    // Two flags for one state: m_regions.active goes into the save, while the interpreter's flag
    // is what UpdateChoices and Draw test. They have to change together.
    m_regions.active = 1;
    in.maskChoiceActive = 1;
    m_regionFocus.Reset();
    Event("choice", "shown regions");
    return 4;
  }
  return 0;
}

int CChoiceCommands::Add(CScriptInterpreter& in, const CScriptCommand& c) {
  const int slotIndex = Index(in, c, ChoiceList::kSlots, "slot");
  CReadTextRecord* record = in.services().record;
  // The record's counter moves with every SltAdd the script passes, refused or not, so the
  // indices of the choices after it stay those of their commands.
  const int recordIndex = record ? record->choiceCounter() : 0;
  // The index and the taken mark are read before NextChoice, since afterwards the record stands at
  // the following choice. Without a record both are 0.
  const int seen = record ? record->IsCurrentChoiceTaken() : 0;
  if (record) record->NextChoice();
  if (slotIndex < 0) return 0;
  ChoiceSlot& s = m_list.slots[static_cast<size_t>(slotIndex)];
  s.Clear();
  // Four arguments are slot, file, label, text; three are slot, label, text, and the file stays
  // empty.
  const bool withFile = c.argumentCount >= 4;
  const std::string& file = withFile ? c.Arg(1) : std::string();
  const std::string& label = withFile ? c.Arg(2) : c.Arg(1);
  const std::string& text = withFile ? c.Arg(3) : c.Arg(2);
  // Cuts a value to its field, less one byte for the terminator, and logs the full original when
  // something was lost. The slot then holds just what a save can hold.
  auto fit = [&](const std::string& value, size_t field, const char* what) {
    std::string cut = FitField(value, field);
    if (cut.size() < value.size())
      in.ErrorLog("SltAdd: the " + std::string(what) + " is longer than " + std::to_string(field - 1) +
                  " bytes and was cut: " + value);
    return cut;
  };
  s.used = 1;
  s.seen = seen;
  s.recordIndex = recordIndex;
  s.file = fit(file, ChoiceSlot::kFileBytes, "file");
  s.label = fit(label, ChoiceSlot::kLabelBytes, "label");
  s.text = fit(text, ChoiceSlot::kTextBytes, "text");
  return 0;
}

int CChoiceCommands::Run(CScriptInterpreter& in, const CScriptCommand& c) {
  // The layout is settled before anything else because SlotAt, called further down, picks its hit
  // test by it.
  m_layout.special = c.Arg(0) == SJ("特殊") ? 1 : 0;
  m_layout.frames = m_layout.settled = 0;
  ClearChoiceWindow();
  const int used = m_list.UsedCount();
  if (used == 0) return 0;
  CMessageWindows* windows = m_host.windows;
  if (windows && m_host.text) {
    MessageWindow& w = windows->ChoiceWindow();
    int range = 0;
    for (const ChoiceSlot& s : m_list.slots) {
      // Ranges are packed over the used slots: with slots 1 and 3 used, they take ranges 0 and 1.
      // SlotAt pairs them up again by the same walk, so both loops must skip alike.
      if (!s.used || range >= MessageWindow::kMaxChoices) continue;
      ChoiceRange& r = w.choices[range++];
      r.used = 1;
      // First and last are inclusive cell indexes and take in the line break. If text and break
      // add 7 cells from index 0, the range is 0 to 6 and the next one starts at 7.
      r.first = w.count;
      m_host.text->AppendText(w, s.text);
      m_host.text->AppendText(w, "\r\n");
      r.last = w.count - 1;
      CopyBounded(r.text, sizeof(r.text), s.text);
    }
    windows->RenderWindow(CMessageWindows::kWindowCount, 0);
    // The choice text lies where the current message window is; SlotAt and Draw both offset from
    // this position.
    w.posX = windows->Current().posX;
    w.posY = windows->Current().posY;
  }
  m_list.active = 1;
  m_keyboard = false;
  in.choicesActive = 1;
  // Done after the window has its text and position, which SlotAt reads in the normal layout. A
  // pointer already resting on a choice highlights it at once.
  m_list.highlighted = m_host.pointer ? SlotAt(m_host.pointer->x, m_host.pointer->y) : -1;
  Event("choice", "shown " + std::to_string(used));
  COptionBlock& options = *in.services().options;
  // The point (400, 124) is the centre of the first special plate: 112 + 576 / 2 and 104 + 40 / 2.
  if (options[kPointerToChoices] && m_host.warpPointer) m_host.warpPointer(kWarpX, kWarpY);
  // Remembers that skipping was on, so that Take can turn it on again after the answer, unless the
  // option forbids it.
  m_resumeSkip = !options[kNoSkipAfterChoice] && options[COptionBlock::kSkip];
  // Comes last, when the list is already active, so a save made here describes the choice as being
  // on screen.
  if (in.gameOrigin == 0 && m_host.saveLastChoice) m_host.saveLastChoice();
  return 3;
}

int CChoiceCommands::MaskAdd(CScriptInterpreter& in, const CScriptCommand& c) {
  const int r = Index(in, c, MaskRegions::kRegions, "region");
  if (r < 0) return 0;
  MaskRegion& region = m_regions.regions[static_cast<size_t>(r)];
  const std::string over = region.overName;  // the over-picture stays with its region
  const int x = region.x, y = region.y;
  region.Clear();
  region.overName = over;
  region.x = x, region.y = y;
  // The argument count alone does not decide the form; a second argument ending in .txt does. With
  // a file the label is argument 2 and the colour 3 to 5, without one the label is 1 and the
  // colour 2 to 4.
  const bool withFile = HasTxtExtension(c.Arg(1));
  const int first = withFile ? 3 : 2;
  region.file = withFile ? FitField(c.Arg(1), MaskRegion::kFileBytes) : std::string();
  region.label = FitField(c.Arg(withFile ? 2 : 1), MaskRegion::kLabelBytes);
  auto colour = [&](int i) {
    // Clamped before the narrowing cast: 300 gives 255, where the cast alone would give 44.
    return static_cast<unsigned char>(std::clamp(CScriptParser::EvalNumber(c.Arg(i), in.services().variables), 0, 255));
  };
  region.red = colour(first);
  region.green = colour(first + 1);
  region.blue = colour(first + 2);
  return 0;
}

// Answers without the player. A list takes the preferred slot if it is in range and used,
// otherwise the first used one; a region choice takes the first region with a target.
void CChoiceCommands::AnswerItself(CScriptInterpreter& in, int preferredSlot) {
  if (in.choicesActive) {
    int slot = preferredSlot >= 0 && preferredSlot < ChoiceList::kSlots &&
                       m_list.slots[static_cast<size_t>(preferredSlot)].used
                   ? preferredSlot
                   : -1;
    for (int i = 0; slot < 0 && i < ChoiceList::kSlots; ++i)
      if (m_list.slots[static_cast<size_t>(i)].used) slot = i;
    if (slot < 0) return;
    Take(in, slot);
    // Take leaves the flag up when the jump fails, so the event is sent only for an answer that
    // went through.
    if (!in.choicesActive) Event("choice", "answered by itself " + std::to_string(slot));
    return;
  }
  if (in.maskChoiceActive) {
    for (int r = 0; r < MaskRegions::kRegions; ++r) {
      const MaskRegion& region = m_regions.regions[static_cast<size_t>(r)];
      if (!region.HasTarget()) continue;
      Event("choice", "answered by itself region " + std::to_string(r));
      if (in.JumpTo(region.file, region.label)) {
        m_regions.active = 0;
        in.maskChoiceActive = 0;
      }
      // Only this first region is tried; if its jump fails, the choice stays up.
      return;
    }
  }
}

void CChoiceCommands::ShowChoiceText() {
  if (m_list.active && m_host.windows) message_layout::CompleteDisplay(m_host.windows->ChoiceWindow());
}

int CChoiceCommands::SlotAt(int x, int y) const {
  if (m_host.dialogOpen && m_host.dialogOpen()) return -1;
  if (m_layout.special) {
    for (int i = 0; i < ChoiceList::kSlots; ++i) {
      // Plates keep their slot's place even when earlier slots are unused. Slot 2 starts at 104 +
      // 56 * 2 = 216 and covers y 216 to 255; the 16 pixels below it belong to no plate.
      const int top = kPlateY + kPlatePitch * i;
      if (m_list.slots[static_cast<size_t>(i)].used && x >= kPlateX && x < kPlateX + kPlateWidth && y >= top &&
          y < top + kPlateHeight)
        return i;
    }
    return -1;
  }
  if (!m_host.windows || !m_host.text) return -1;
  const MessageWindow& w = m_host.windows->ChoiceWindow();
  // Cell positions are worked out anew for each test, relative to the window, and at least one
  // entry per cell is needed for PlaceAll to fill.
  std::vector<CellPlace> places(static_cast<size_t>(std::max(w.count, 0)));
  message_layout::PlaceAll(w, m_host.text->state(), places.data());
  int range = 0;
  for (int slot = 0; slot < ChoiceList::kSlots; ++slot) {
    if (!m_list.slots[static_cast<size_t>(slot)].used || range >= MessageWindow::kMaxChoices) continue;
    const ChoiceRange& r = w.choices[range++];
    // The extra bounds keep the index inside the cells just placed, whatever the stored range
    // says.
    for (int i = std::max(r.first, 0); i <= r.last && i < w.count; ++i) {
      const CharCell& cell = w.cells[i];
      const int cx = w.posX + places[static_cast<size_t>(i)].x, cy = w.posY + places[static_cast<size_t>(i)].y;
      // Tested cell by cell, so a point outside the characters' own boxes does not hit the line.
      if (x >= cx && x < cx + cell.Width() && y >= cy && y < cy + cell.size) return slot;
    }
  }
  return -1;
}

int CChoiceCommands::RegionAt(int x, int y) const {
  if (m_host.dialogOpen && m_host.dialogOpen()) return -1;
  // A point outside the mask, or no mask at all, selects nothing.
  const uint8_t* p = m_mask.pixelAddress(x, y);
  if (!p) return -1;
  for (int r = 0; r < MaskRegions::kRegions; ++r) {
    const MaskRegion& m = m_regions.regions[static_cast<size_t>(r)];
    // The mask pixel is read as blue, green, red and must match exactly. If two regions share a
    // colour, the lower index wins.
    if (m.HasTarget() && p[2] == m.red && p[1] == m.green && p[0] == m.blue) return r;
  }
  return -1;
}

// Text rows are packed, so a row is not a slot number: with slots 0, 2 and 3 used, slot 3 is on
// row 2.
int CChoiceCommands::RowOf(int slot) const {
  int row = 0;
  for (int i = 0; i < slot && i < ChoiceList::kSlots; ++i) row += m_list.slots[static_cast<size_t>(i)].used ? 1 : 0;
  return row;
}

void CChoiceCommands::MoveHighlight(int steps) {
  // Without this the search below would never end, as it runs until it meets a used slot.
  if (m_list.UsedCount() == 0) return;
  const int dir = steps > 0 ? 1 : -1;
  for (int n = std::abs(steps); n > 0; --n) {
    int i = m_list.highlighted;
    // From no highlight, down starts at slot 0 and up at slot 4.
    if (i < 0) i = dir > 0 ? -1 : ChoiceList::kSlots;
    do {
      // Adding kSlots keeps the remainder non-negative: up from slot 0 is (0 - 1 + 5) % 5 = 4.
      // With a single used slot the search comes round to it again.
      i = (i + dir + ChoiceList::kSlots) % ChoiceList::kSlots;
    } while (!m_list.slots[static_cast<size_t>(i)].used);
    m_list.highlighted = i;
  }
}

void CChoiceCommands::Take(CScriptInterpreter& in, int slot) {
  // A copy, so the label and record index used after the jump do not depend on the list staying
  // unchanged.
  const ChoiceSlot chosen = m_list.slots[static_cast<size_t>(slot)];
  if (!in.JumpTo(chosen.file, chosen.label)) return;  // a missing target leaves the choice up
  // Marked only after the jump succeeded, so a choice with a missing target is not recorded as
  // taken.
  if (CReadTextRecord* record = in.services().record) record->MarkChoice(chosen.recordIndex);
  Event("choice", "taken " + std::to_string(slot) + " " + chosen.label);
  m_list.active = 0;
  m_list.highlighted = -1;
  m_keyboard = false;
  in.choicesActive = 0;
  if (m_host.windows) m_host.windows->ClearCurrent();
  ClearChoiceWindow();
  // The window and flags are cleared before skipping resumes, and the reminder is dropped so it
  // serves one answer only.
  if (m_resumeSkip) in.SetSkipMode(1);
  m_resumeSkip = false;
}

void CChoiceCommands::UpdateChoices(CScriptInterpreter& in, int input) {
  // Stands in when no pointer is set: no movement and no steps, so only the advance input can act.
  const ChoicePointer none;
  const ChoicePointer& p = m_host.pointer ? *m_host.pointer : none;
  if (in.choicesActive) {
    if (!in.windowsHidden) {
      // Movement is handled before the arrows. If both come in one frame, the arrows start from
      // the slot under the pointer and the keyboard leads afterwards.
      if (p.moved) m_list.highlighted = SlotAt(p.x, p.y), m_keyboard = false;
      if (p.steps) MoveHighlight(p.steps), m_keyboard = true;
    }
    // Hidden windows block the answer as well as the highlight, so nobody picks a choice they
    // cannot see.
    if (input == CScriptInterpreter::kInputAdvance && m_list.highlighted >= 0 && !in.windowsHidden)
      Take(in, m_list.highlighted);
    return;
  }
  if (!in.maskChoiceActive) return;
  if (p.moved) m_regionFocus.PointerUsed();
  if (p.steps) StepRegion(p.steps, RegionAt(p.x, p.y));
  if (input == CScriptInterpreter::kInputAdvance) {
    // When the arrows lead, their region is taken wherever the pointer rests; otherwise the one
    // under the pointer is.
    const int r = m_regionFocus.keyboard() ? m_regionFocus.item() : RegionAt(p.x, p.y);
    if (r < 0) return;
    const MaskRegion& region = m_regions.regions[static_cast<size_t>(r)];
    if (!in.JumpTo(region.file, region.label)) return;
    Event("choice", "taken region " + std::to_string(r) + " " + region.label);
    m_regions.active = 0;
    in.maskChoiceActive = 0;
    m_regionFocus.Reset();
  }
}

void CChoiceCommands::StepRegion(int steps, int pointerRegion) {
  std::vector<int> order;
  for (int r = 0; r < MaskRegions::kRegions; ++r)
    if (m_regions.regions[static_cast<size_t>(r)].HasTarget()) order.push_back(r);
  // Leaves the focus alone, and protects the front and back reads below from an empty list.
  if (order.empty()) return;
  const int dir = steps > 0 ? 1 : -1;
  for (int n = std::abs(steps); n > 0; --n)
    m_regionFocus.Cycle(order, dir, pointerRegion, dir > 0 ? order.front() : order.back());
  // The frame: the extent of the region's colour in the mask.
  const MaskRegion& m = m_regions.regions[static_cast<size_t>(m_regionFocus.item())];
  // The extents start inside out, so the first matching pixel sets all four. If right is still -1
  // after the scan, the colour is not in the mask.
  int left = m_mask.width(), top = m_mask.height(), right = -1, bottom = -1;
  for (int y = 0; y < m_mask.height(); ++y)
    for (int x = 0; x < m_mask.width(); ++x) {
      const uint8_t* p = m_mask.pixelAddress(x, y);
      if (!p || p[2] != m.red || p[1] != m.green || p[0] != m.blue) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  m_regionFrame =
      right < 0 ? FocusRect{} : FocusRect{m_regionFocus.item(), left, top, right - left + 1, bottom - top + 1};
}

void CChoiceCommands::Draw(const CScriptInterpreter& in) {
  // Reset before the early returns, so a frame that draws nothing reports no area.
  m_drawn = Rect{};
  CDirectDrawSurface* target = m_host.target;
  if (!target) return;
  auto drawn = [this](int left, int top, int right, int bottom) {
    message_blend::Grow(m_drawn, Rect{left, top, right, bottom});
  };
  if (in.maskChoiceActive) {
    const ChoicePointer none;
    const ChoicePointer& p = m_host.pointer ? *m_host.pointer : none;
    // The same selection as in UpdateChoices, so the over-picture shows the region an advance
    // would take.
    const int r = m_regionFocus.keyboard() ? m_regionFocus.item() : RegionAt(p.x, p.y);
    if (r >= 0 && m_overPictures[static_cast<size_t>(r)].hasSurface()) {
      const CDirectDrawSurface& over = m_overPictures[static_cast<size_t>(r)];
      const MaskRegion& region = m_regions.regions[static_cast<size_t>(r)];
      target->Copy(region.x, region.y, over.width(), over.height(), over, 0, 0, 2);
      drawn(region.x, region.y, region.x + over.width(), region.y + over.height());
    }
    // RegionAt already answers -1 under a dialog, but a region reached by the arrows does not pass
    // through it, so the dialog is asked about again here.
    if (m_regionFocus.keyboard() && r >= 0 && m_regionFrame.width > 0 && !(m_host.dialogOpen && m_host.dialogOpen()))
      DrawFocusFrame(*target, m_regionFrame);
    return;
  }
  if (!in.choicesActive || !m_host.windows || !m_host.text) return;
  if (m_layout.special) {
    for (int i = 0; i < ChoiceList::kSlots; ++i) {
      const ChoiceSlot& s = m_list.slots[static_cast<size_t>(i)];
      if (!s.used) continue;
      const int top = kPlateY + kPlatePitch * i;
      // Normal, highlighted, highlighted while the button is held.
      const bool held = m_host.pointer && m_host.pointer->held;
      // The three looks lie side by side in the plate picture, each 576 wide: a highlighted plate
      // is copied from x 576, a held one from x 1152.
      const int plate = i == m_list.highlighted ? (held ? 2 : 1) : 0;
      if (m_plates.hasSurface())
        target->Copy(kPlateX, top, kPlateWidth, kPlateHeight, m_plates, plate * kPlateWidth, 0, 2);
      // Centres the text at 13 pixels a byte, half the text size of 26. Ten bytes are taken as 130
      // wide and start at 112 + 288 - 65 = 335.
      const int x = kPlateX + kPlateWidth / 2 - static_cast<int>(s.text.size()) * 13 / 2;
      m_host.text->DrawString(s.text, kSpecialTextSize, target->View(), target->AlphaView(), x, top + 8, 255, 255, 255);
      target->MarkDirty(kPlateX, top, kPlateX + kPlateWidth, top + kPlateHeight);
      drawn(kPlateX, top, kPlateX + kPlateWidth, top + kPlateHeight);
      if (m_keyboard && i == m_list.highlighted) {
        DrawFocusFrame(*target, kPlateX, top, kPlateWidth, kPlateHeight);
        // The focus frame reaches outside the plate, so the reported area grows by that reach;
        // otherwise its edge would stay behind when the next frame restores the area.
        drawn(kPlateX - kFocusFrameReach, top - kFocusFrameReach, kPlateX + kPlateWidth + kFocusFrameReach,
              top + kPlateHeight + kFocusFrameReach);
      }
    }
  } else {
    CMessageWindows& windows = *m_host.windows;
    MessageWindow& w = windows.ChoiceWindow();
    CMessageLayer& layer = windows.Layer(CMessageWindows::kWindowCount);
    Rect touched;
    m_host.text->DrawWindowText(w, target->View(), w.posX, w.posY, layer.View(), layer.Alpha(), 255, &touched);
    if (touched.right > touched.left) target->MarkDirty(touched.left, touched.top, touched.right, touched.bottom);
    message_blend::Grow(m_drawn, touched);
    message_layout::RevealStep(w, 8, 0);  // one cell a frame
    if (m_list.highlighted >= 0) {
      const WindowSettings& s = windows.Current().settings;
      const int size = s.size[0];
      const int x = w.posX + s.homeX;
      // Each row is the text size plus 14: at size 24, row 2 lies 2 * 38 = 76 below row 0. Size
      // and home offsets come from the current message window, whose position the choice window
      // was given.
      const int y = w.posY + s.homeY + RowOf(m_list.highlighted) * (size + kRowGap) + kBarDrop;
      WhiteBar(*target, x, y, kBarWidth, size, kBarOpacity);
      drawn(x, y, x + kBarWidth, y + size);
      if (m_keyboard) {
        DrawFocusFrame(*target, x, y, kBarWidth, size);
        drawn(x - kFocusFrameReach, y - kFocusFrameReach, x + kBarWidth + kFocusFrameReach,
              y + size + kFocusFrameReach);
      }
    }
  }
  // Counts drawn list frames up to 16, then marks the layout settled and stops. Region choices
  // return earlier and do not count.
  if (m_layout.frames < 16 && ++m_layout.frames >= 16) m_layout.settled = 1;
}
