/*
 * Builds what a slot shows from the raw bytes of its save, and keeps going past damage.
 * ReadSlotHeader gathers the bytes under a size cap, and ParseSlotHeader picks out the fields at
 * fixed offsets, each guarded by the length it needs. The full Decode at the end decides only
 * whether the slot is broken; the fields already found stay.
 */
#include "game/screens/save_slot_header.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/little_endian.h"
#include "platform/sjis.h"

namespace {
constexpr size_t kLineBytes = 51;

bool IntAt(std::string_view bytes, size_t offset, int32_t& v) {
  if (bytes.size() < offset || bytes.size() - offset < 4) return false;
  v = le::GetInt32(bytes.data() + offset);
  return true;
}
}  // namespace

std::string SlotText(std::string_view field) {
  field = field.substr(0, std::min(field.size(), save_data::kTextBytes));
  // With no zero byte, find returns npos and the min falls back to kTextBytes - 1, so a full
  // unterminated field loses its last byte.
  field = field.substr(0, std::min(field.find('\0'), save_data::kTextBytes - 1));
  size_t end = 0;
  for (size_t i = 0; i < field.size();) {
    const size_t n = sjis::IsLeadByte(field[i]) ? 2 : 1;
    if (i + n > field.size()) break;  // a lead byte whose second byte is missing
    i += n;
    end = i;
  }
  return std::string(field.substr(0, end));
}

std::string SlotLines(std::string_view text) {
  std::string out;
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\r') {
      out += '\r';
      ++i;
      if (i < text.size() && text[i] == '\n') out += '\n', ++i;
      count = 0;
      continue;
    }
    const size_t n = sjis::IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
    out.append(text.substr(i, n));
    i += n;
    count += n;
    // Tested after the character is added, so a line may pass the limit: 26 two-byte characters
    // make 52, and the break follows the 26th.
    if (count > kLineBytes) {
      out += "\r\n";
      count = 0;
    }
  }
  return out;
}

std::string SlotDate(const std::array<int32_t, save_data::kDateInts>& d) {
  char text[64];
  std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d", static_cast<int>(int64_t{d[5]} + 1900),
                static_cast<int>(int64_t{d[4]} + 1), d[3], d[2], d[1]);
  return text;
}

SlotHeader ParseSlotHeader(std::string_view bytes) {
  using namespace save_data;
  SlotHeader h;
  h.exists = true;
  const size_t shown = std::min(bytes.size(), kThumbnailBytes);
  std::copy_n(bytes.begin(), shown, h.thumbnail.begin());
  h.dateKnown = bytes.size() >= kTextOffset;
  if (h.dateKnown)
    for (int i = 0; i < kDateInts; ++i)
      IntAt(bytes, kDateOffset + 4 * static_cast<size_t>(i), h.date[static_cast<size_t>(i)]);
  if (bytes.size() > kTextOffset) h.text = SlotText(bytes.substr(kTextOffset));
  int32_t choice = 0, region = 0;
  // On a short file IntAt leaves these at 0, which reads as no choice.
  IntAt(bytes, kChoiceStateOffset + kChoiceActiveOffset, choice);
  IntAt(bytes, kMaskChoiceOffset + kMaskActiveOffset, region);
  h.atChoice = choice != 0 || region != 0;
  SaveData whole;
  h.broken = !Decode(bytes, whole, &h.error);
  return h;
}

SlotHeader ReadSlotHeader(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes;
  char chunk[1 << 16];
  // The last read normally fails for want of a full chunk yet still delivers bytes, so gcount
  // decides, not the stream's state. The size test stops the loop at most one chunk past the
  // limit.
  while (bytes.size() <= save_data::kMaxSaveBytes && in.read(chunk, sizeof chunk).gcount() > 0)
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
  const bool tooLarge = bytes.size() > save_data::kMaxSaveBytes;
  if (tooLarge) bytes.resize(save_data::kFixedBytes);  // enough for the head
  SlotHeader h = ParseSlotHeader(bytes);
  // These reasons replace whatever Decode reported, since it judged only the bytes it was given.
  if (in.bad()) {
    h.broken = true;
    h.error = "cannot read " + path.filename().string();
  } else if (tooLarge) {
    h.broken = true;
    h.error = path.filename().string() + " is larger than any save";
  }
  return h;
}
