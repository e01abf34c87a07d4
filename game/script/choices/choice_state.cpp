/*
 * Turns the choice list, its layout and the mask regions into fixed-size byte blocks for a save,
 * and back. The order of the Put calls is the format, so each Decode has to read the same fields
 * in the same order and widths. Text is cut to its field in both directions, and a block of the
 * wrong size is refused without touching the object.
 */
#include "game/script/choices/choice_state.h"

#include "game/script/state/byte_io.h"
#include "platform/sjis.h"

std::string FitField(std::string_view sjisText, size_t fieldBytes) {
  // One byte of the field is kept for the terminator: a 32-byte field holds at most 31 bytes of
  // text.
  return std::string(sjisText.substr(0, sjis::CutLength(sjisText, fieldBytes - 1)));
}

int ChoiceList::UsedCount() const {
  int n = 0;
  for (const ChoiceSlot& s : slots) n += s.used ? 1 : 0;
  return n;
}

std::string ChoiceList::Encode() const {
  std::string out;
  byte_io::PutInt(out, active);
  byte_io::PutInt(out, highlighted);
  for (const ChoiceSlot& s : slots) {
    byte_io::PutInt(out, s.used);
    byte_io::PutInt(out, s.seen);
    byte_io::PutInt(out, s.recordIndex);
    byte_io::PutFixed(out, FitField(s.text, ChoiceSlot::kTextBytes), ChoiceSlot::kTextBytes);
    byte_io::PutFixed(out, FitField(s.file, ChoiceSlot::kFileBytes), ChoiceSlot::kFileBytes);
    byte_io::PutFixed(out, FitField(s.label, ChoiceSlot::kLabelBytes), ChoiceSlot::kLabelBytes);
  }
  return out;
}

bool ChoiceList::Decode(std::string_view data) {
  // The exact size is checked first, so the reads below need no checks of their own.
  if (data.size() != kBytes) return false;
  byte_io::Reader r(data);
  // Filled separately and moved in at the end, so the live list is replaced as a whole.
  ChoiceList next;
  r.GetInt(next.active);
  r.GetInt(next.highlighted);
  for (ChoiceSlot& s : next.slots) {
    r.GetInt(s.used);
    r.GetInt(s.seen);
    r.GetInt(s.recordIndex);
    r.GetFixed(s.text, ChoiceSlot::kTextBytes);
    r.GetFixed(s.file, ChoiceSlot::kFileBytes);
    r.GetFixed(s.label, ChoiceSlot::kLabelBytes);
    // A field without its terminator is cut back into its limit.
    s.text = FitField(s.text, ChoiceSlot::kTextBytes);
    s.file = FitField(s.file, ChoiceSlot::kFileBytes);
    s.label = FitField(s.label, ChoiceSlot::kLabelBytes);
  }
  // The highlight is later used as a slot index, so a value outside the slots becomes -1, no
  // highlight.
  if (next.highlighted < -1 || next.highlighted >= kSlots) next.highlighted = -1;
  *this = std::move(next);
  return true;
}

std::string ChoiceLayout::Encode() const {
  std::string out;
  byte_io::PutInt(out, special);
  byte_io::PutInt(out, frames);
  byte_io::PutInt(out, settled);
  return out;
}

bool ChoiceLayout::Decode(std::string_view data) {
  // With the size known to fit, the three numbers are read straight into the object.
  if (data.size() != kBytes) return false;
  byte_io::Reader r(data);
  r.GetInt(special);
  r.GetInt(frames);
  r.GetInt(settled);
  return true;
}

std::string MaskRegions::Encode() const {
  std::string out;
  byte_io::PutFixed(out, FitField(maskName, kMaskNameBytes), kMaskNameBytes);
  for (const MaskRegion& m : regions) {
    byte_io::PutFixed(out, FitField(m.overName, MaskRegion::kNameBytes), MaskRegion::kNameBytes);
    byte_io::PutInt(out, m.x);
    byte_io::PutInt(out, m.y);
    out.push_back(static_cast<char>(m.red));
    out.push_back(static_cast<char>(m.green));
    out.push_back(static_cast<char>(m.blue));
    // Pads the three colour bytes to four; Decode reads all four and ignores the last.
    out.push_back('\0');
    byte_io::PutFixed(out, FitField(m.file, MaskRegion::kFileBytes), MaskRegion::kFileBytes);
    byte_io::PutFixed(out, FitField(m.label, MaskRegion::kLabelBytes), MaskRegion::kLabelBytes);
  }
  byte_io::PutInt(out, active);
  return out;
}

bool MaskRegions::Decode(std::string_view data) {
  if (data.size() != kBytes) return false;
  byte_io::Reader r(data);
  MaskRegions next;
  r.GetFixed(next.maskName, kMaskNameBytes);
  // As in the list, a name that fills its whole field is cut back to leave room for the
  // terminator.
  next.maskName = FitField(next.maskName, kMaskNameBytes);
  for (MaskRegion& m : next.regions) {
    r.GetFixed(m.overName, MaskRegion::kNameBytes);
    r.GetInt(m.x);
    r.GetInt(m.y);
    unsigned char key[4] = {};
    r.GetBytes(key, 4);
    m.red = key[0], m.green = key[1], m.blue = key[2];
    r.GetFixed(m.file, MaskRegion::kFileBytes);
    r.GetFixed(m.label, MaskRegion::kLabelBytes);
    m.overName = FitField(m.overName, MaskRegion::kNameBytes);
    m.file = FitField(m.file, MaskRegion::kFileBytes);
    m.label = FitField(m.label, MaskRegion::kLabelBytes);
  }
  // The active flag follows the regions here, whereas the list stores its own first.
  r.GetInt(next.active);
  *this = std::move(next);
  return true;
}
