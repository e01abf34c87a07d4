/*
 * Turns a SaveData into the save file's bytes and back. Encode writes the fields one after
 * another; Decode reads them in the same order through a Checker, which holds the position and
 * reports the first fault. The lists of images, zooms and variables are the only parts whose
 * length varies, and ExpectedSize ties their counts to the file's length. A new or resized field
 * therefore has to change Encode, Decode and the size constants together.
 */
#include "game/script/state/save_data.h"

#include <algorithm>
#include <cstring>

#include "game/script/state/byte_io.h"

namespace save_data {
namespace {

// A slice with fewer than four bytes left gives 0, and an offset past the block's end makes substr
// throw, so callers make sure of the block's length beforehand.
int32_t IntAt(std::string_view block, size_t offset) {
  byte_io::Reader r(block.substr(offset, 4));
  int32_t v = 0;
  r.GetInt(v);
  return v;
}

// A name field must hold its terminating zero: a field filled to its end is not a name we wrote.
bool Terminated(std::string_view field) { return field.find('\0') != std::string_view::npos; }

// A cursor over the file's bytes. m_pos moves only after a read has passed its length check, so it
// never exceeds the size and the subtractions from the size cannot wrap. The bytes are viewed, not
// copied, and must outlive the Checker.
class Checker {
 public:
  Checker(std::string_view bytes, std::string* error) : m_bytes(bytes), m_error(error) {}

  // Returns false so that a caller can report and leave in one statement. A field that is too
  // short or lacks its zero is reported at its start; a value rejected after it was read is
  // reported at the byte behind it.
  bool Fail(const std::string& what) {
    if (m_error) *m_error = what + " (offset " + std::to_string(m_pos) + ")";
    return false;
  }
  bool Need(size_t size, const char* what) {
    if (m_bytes.size() - m_pos < size) return Fail(std::string("file ends inside ") + what);
    return true;
  }
  bool Int(int32_t& v, const char* what) {
    if (!Need(4, what)) return false;
    v = IntAt(m_bytes, m_pos);
    m_pos += 4;
    return true;
  }
  bool Block(std::string& out, size_t size, const char* what) {
    if (!Need(size, what)) return false;
    out.assign(m_bytes.substr(m_pos, size));
    m_pos += size;
    return true;
  }
  bool Name(std::string& out, size_t size, const char* what) {
    if (!Need(size, what)) return false;
    std::string_view f = m_bytes.substr(m_pos, size);
    if (!Terminated(f)) return Fail(std::string(what) + " is not terminated");
    // Whatever follows the first zero is dropped, so encoding the name again pads it with zeros.
    out.assign(f.substr(0, f.find('\0')));
    m_pos += size;
    return true;
  }
  bool Count(int32_t& n, int32_t max, size_t each, const char* what) {
    if (!Int(n, what)) return false;
    if (n < 0 || n > max) return Fail(std::string(what) + " " + std::to_string(n) + " out of range");
    // Dividing the bytes left, instead of multiplying the count, avoids overflow. With 2000 bytes
    // left and 836 per record the quotient is 2, so a count of 3 fails here, before the caller
    // sizes a vector by it.
    if ((m_bytes.size() - m_pos) / each < static_cast<size_t>(n))
      return Fail(std::string("file too short for ") + what);
    return true;
  }
  size_t pos() const { return m_pos; }
  size_t remaining() const { return m_bytes.size() - m_pos; }

 private:
  std::string_view m_bytes;
  std::string* m_error;
  size_t m_pos = 0;
};

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace

// The other blocks get their full size from their member initializers; the array of windows needs
// this loop.
SaveData::SaveData() {
  for (std::string& w : windows) w.assign(kWindowBytes, '\0');
}

bool SaveData::ChoiceActive() const { return IntAt(choiceState, kChoiceActiveOffset) != 0; }
// The flag sits at offset 1432, the last int of the block, so maskChoice has to keep its full
// length for this read.
bool SaveData::MaskChoiceActive() const { return IntAt(maskChoice, kMaskActiveOffset) != 0; }

// The count fields themselves are already part of kFixedBytes. Two images and one zoom without
// variables give 117492 + 1672 + 328 = 119492.
uint64_t ExpectedSize(uint64_t images, uint64_t zooms, uint64_t numbers, uint64_t strings) {
  return kFixedBytes + images * kImageObjectBytes + zooms * kZoomBytes + numbers * NumericVariable::kRecordSize +
         strings * StringVariable::kRecordSize;
}

std::string Encode(const SaveData& d) {
  using byte_io::PutFixed;
  using byte_io::PutInt;
  std::string out;
  out.reserve(ExpectedSize(d.images.size(), d.zooms.size(), d.numbers.size(), d.strings.size()));
  PutFixed(out, d.thumbnail, kThumbnailBytes);
  for (int32_t v : d.date) PutInt(out, v);
  // Text is cut one byte short of its field so that a zero always ends it; Decode refuses a name
  // or text field without one. The raw blocks, such as the thumbnail, use their whole field and
  // are not cut.
  PutFixed(out, std::string_view(d.text).substr(0, kTextBytes - 1), kTextBytes);
  PutFixed(out, std::string_view(d.scriptFile).substr(0, kScriptNameBytes - 1), kScriptNameBytes);
  PutFixed(out, std::string_view(d.sceneName).substr(0, kSceneNameBytes - 1), kSceneNameBytes);
  PutInt(out, d.lastTarotChoice);
  PutInt(out, d.position);
  for (int32_t v : d.reserved) PutInt(out, v);
  PutFixed(out, d.returnStack, kReturnStackBytes);
  PutFixed(out, d.choiceState, kChoiceStateBytes);
  PutFixed(out, d.maskChoice, kMaskChoiceBytes);
  PutFixed(out, d.specialLayout, kSpecialLayoutBytes);
  PutInt(out, d.currentWindow);
  PutInt(out, d.novelMode);
  for (const std::string& w : d.windows) PutFixed(out, w, kWindowBytes);
  PutInt(out, static_cast<int32_t>(d.images.size()));
  // Two names, the scale and the seven ints take 552 of the record's 836 bytes, which leaves 284
  // for the attribute block. The list of ints below sets their order in the file, and Decode
  // repeats it.
  for (const ImageObjectRecord& o : d.images) {
    PutFixed(out, std::string_view(o.file).substr(0, kImageNameBytes - 1), kImageNameBytes);
    PutFixed(out, std::string_view(o.surfaceName).substr(0, kImageNameBytes - 1), kImageNameBytes);
    PutInt(out, o.scale);
    const auto block = o.attributes.Encode();
    out.append(reinterpret_cast<const char*>(block.data()), block.size());
    for (int32_t v : {o.processed, o.visible, o.reserved, o.drawMode, o.x, o.y, o.order}) PutInt(out, v);
  }
  PutInt(out, static_cast<int32_t>(d.zooms.size()));
  for (const ZoomRecord& z : d.zooms) {
    const auto block = z.attributes.Encode();
    out.append(reinterpret_cast<const char*>(block.data()), block.size());
    for (int32_t v : {z.reserved, z.visible, z.inUse}) PutInt(out, v);
    for (int32_t v : z.destination) PutInt(out, v);
    for (int32_t v : z.source) PutInt(out, v);
  }
  PutInt(out, kChannelCount);
  PutFixed(out, d.channels, kChannelCount * kChannelBytes);
  PutFixed(out, d.weather, kWeatherBytes);
  PutFixed(out, d.leafSlots, kLeafSlotsBytes);
  PutFixed(out, std::string_view(d.faceName).substr(0, kFaceNameBytes - 1), kFaceNameBytes);
  // Both variable counts come before either list, so Decode knows the full length of the file
  // before it reads the first variable.
  PutInt(out, static_cast<int32_t>(d.numbers.size()));
  PutInt(out, static_cast<int32_t>(d.strings.size()));
  for (const NumericVariable& v : d.numbers) {
    PutInt(out, v.row);
    PutFixed(out, std::string_view(v.name).substr(0, 31), 32);
    PutInt(out, v.value);
    PutInt(out, v.minimum);
    PutInt(out, v.maximum);
  }
  for (const StringVariable& v : d.strings) {
    PutInt(out, v.row);
    PutFixed(out, std::string_view(v.name).substr(0, 31), 32);
    PutFixed(out, std::string_view(v.value).substr(0, StringVariable::kMaxValue), 256);
  }
  PutInt(out, d.systemIcons);
  PutInt(out, d.fromSaveScreen);
  PutFixed(out, d.movie, kMovieBytes);
  return out;
}

bool Decode(std::string_view bytes, SaveData& d, std::string* error) {
  Checker c(bytes, error);
  if (bytes.size() < kFixedBytes)
    return c.Fail("file of " + std::to_string(bytes.size()) + " bytes is shorter than the " +
                  std::to_string(kFixedBytes) + " every save has");
  if (!c.Block(d.thumbnail, kThumbnailBytes, "the thumbnail")) return false;
  for (int32_t& v : d.date)
    if (!c.Int(v, "the date")) return false;
  if (!c.Name(d.text, kTextBytes, "the message text")) return false;
  if (!c.Name(d.scriptFile, kScriptNameBytes, "the script file name")) return false;
  if (d.scriptFile.empty()) return c.Fail("no script file name");
  if (!c.Name(d.sceneName, kSceneNameBytes, "the scene name")) return false;
  if (!c.Int(d.lastTarotChoice, "the tarot choice")) return false;
  if (!c.Int(d.position, "the script position")) return false;
  if (d.position < 0) return c.Fail("script position " + std::to_string(d.position) + " out of range");
  for (int32_t& v : d.reserved)
    if (!c.Int(v, "the reserved ints")) return false;

  if (!c.Block(d.returnStack, kReturnStackBytes, "the return stack")) return false;
  const int32_t depth = IntAt(d.returnStack, 0);
  if (!InRange(depth, 0, 100)) return c.Fail("return stack count " + std::to_string(depth) + " out of range");
  // The block holds the count, 100 positions from offset 4 and 100 names of 32 bytes from offset
  // 404: 4 + 400 + 3200 = 3604. Entry 2 has its position at 12 and its name at 468. Only entries
  // below the count are checked; the rest may hold anything.
  for (int32_t i = 0; i < depth; ++i) {
    if (IntAt(d.returnStack, 4 + 4 * static_cast<size_t>(i)) < 0) return c.Fail("a return position out of range");
    if (!Terminated(std::string_view(d.returnStack).substr(404 + 32 * static_cast<size_t>(i), 32)))
      return c.Fail("a return stack file name is not terminated");
  }

  if (!c.Block(d.choiceState, kChoiceStateBytes, "the choice state")) return false;
  if (!InRange(IntAt(d.choiceState, kChoiceActiveOffset), 0, 1)) return c.Fail("choice active flag out of range");
  if (!InRange(IntAt(d.choiceState, kChoiceHighlightOffset), -1, 4)) return c.Fail("highlighted choice out of range");
  if (!c.Block(d.maskChoice, kMaskChoiceBytes, "the picture-region choice")) return false;
  if (!InRange(IntAt(d.maskChoice, kMaskActiveOffset), 0, 1))
    return c.Fail("picture-region choice active flag out of range");
  if (!c.Block(d.specialLayout, kSpecialLayoutBytes, "the special choice layout")) return false;
  if (!c.Int(d.currentWindow, "the window index")) return false;
  if (!InRange(d.currentWindow, 0, kWindowCount - 1))
    return c.Fail("window index " + std::to_string(d.currentWindow) + " out of range");
  if (!c.Int(d.novelMode, "the novel-mode flag")) return false;
  if (!InRange(d.novelMode, 0, 1)) return c.Fail("novel-mode flag out of range");
  for (std::string& w : d.windows)
    if (!c.Block(w, kWindowBytes, "the message windows")) return false;

  int32_t n = 0;
  if (!c.Count(n, kMaxImageObjects, kImageObjectBytes, "image object count")) return false;
  d.images.assign(static_cast<size_t>(n), {});
  std::vector<bool> placeTaken(static_cast<size_t>(n), false);
  for (ImageObjectRecord& o : d.images) {
    if (!c.Name(o.file, kImageNameBytes, "an image object's picture name")) return false;
    if (!c.Name(o.surfaceName, kImageNameBytes, "an image object's surface name")) return false;
    if (!c.Int(o.scale, "an image object's scale")) return false;
    std::string block;
    if (!c.Block(block, ImageAttributes::kBlockSize, "an image object's attributes")) return false;
    o.attributes.Decode(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    for (int32_t* v : {&o.processed, &o.visible, &o.reserved, &o.drawMode, &o.x, &o.y, &o.order})
      if (!c.Int(*v, "an image object")) return false;
    if (!InRange(o.drawMode, 0, 1)) return c.Fail("an image object's draw mode out of range");
    // The range test runs first because order indexes placeTaken. As n objects each claim a
    // different place in 0 to n - 1, no place is left empty. With n = 3, the orders 2, 0, 2 fail
    // at the third object.
    if (!InRange(o.order, 0, n - 1) || placeTaken[static_cast<size_t>(o.order)])
      return c.Fail("the image objects' orders are not a permutation");
    placeTaken[static_cast<size_t>(o.order)] = true;
  }
  int32_t z = 0;
  if (!c.Count(z, kMaxZooms, kZoomBytes, "zoom count")) return false;
  d.zooms.assign(static_cast<size_t>(z), {});
  for (ZoomRecord& r : d.zooms) {
    std::string block;
    if (!c.Block(block, ImageAttributes::kBlockSize, "a zoom's attributes")) return false;
    r.attributes.Decode(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    // Count has already made sure that every zoom record fits in the file, so these reads cannot
    // run short and their results may be dropped.
    for (int32_t* v : {&r.reserved, &r.visible, &r.inUse}) c.Int(*v, "a zoom");
    for (int32_t& v : r.destination) c.Int(v, "a zoom");
    for (int32_t& v : r.source)
      if (!c.Int(v, "a zoom")) return false;
  }
  int32_t channels = 0;
  if (!c.Int(channels, "the channel count")) return false;
  if (channels != kChannelCount) return c.Fail("channel count " + std::to_string(channels) + " is not 15");
  if (!c.Block(d.channels, kChannelCount * kChannelBytes, "the sound channels")) return false;
  if (!c.Block(d.weather, kWeatherBytes, "the weather parameters")) return false;
  if (!c.Block(d.leafSlots, kLeafSlotsBytes, "the leaf slots")) return false;
  if (!c.Name(d.faceName, kFaceNameBytes, "the face name")) return false;
  int32_t numbers = 0, strings = 0;
  if (!c.Int(numbers, "the numeric variable count") || !c.Int(strings, "the string variable count")) return false;
  if (numbers < 0 || strings < 0) return c.Fail("a variable count out of range");
  // Both counts are known to be non-negative here, so the casts keep their values, and the 64-bit
  // sum cannot wrap. The check has to stay ahead of the two assigns below, which would otherwise
  // allocate by an unchecked count. It also covers the integer reads in the loops, whose results
  // are ignored.
  const uint64_t expected =
      ExpectedSize(d.images.size(), d.zooms.size(), static_cast<uint64_t>(numbers), static_cast<uint64_t>(strings));
  if (expected != bytes.size())
    return c.Fail("file of " + std::to_string(bytes.size()) + " bytes, but its counts need " +
                  std::to_string(expected));
  d.numbers.assign(static_cast<size_t>(numbers), {});
  for (NumericVariable& v : d.numbers) {
    c.Int(v.row, "a numeric variable");
    if (!c.Name(v.name, 32, "a numeric variable's name")) return false;
    c.Int(v.value, "a numeric variable");
    c.Int(v.minimum, "a numeric variable");
    c.Int(v.maximum, "a numeric variable");
  }
  d.strings.assign(static_cast<size_t>(strings), {});
  for (StringVariable& v : d.strings) {
    c.Int(v.row, "a string variable");
    if (!c.Name(v.name, 32, "a string variable's name")) return false;
    if (!c.Name(v.value, 256, "a string variable's value")) return false;
  }
  if (!c.Int(d.systemIcons, "the system-icon flag") || !c.Int(d.fromSaveScreen, "the save-screen flag")) return false;
  if (!InRange(d.systemIcons, 0, 1) || !InRange(d.fromSaveScreen, 0, 1)) return c.Fail("a flag out of range");
  if (!c.Block(d.movie, kMovieBytes, "the movie record")) return false;
  // After the exact length check, bytes can be left over only if a size constant disagrees with
  // the reads above.
  return c.remaining() == 0 ? true : c.Fail("bytes after the movie record");
}

}  // namespace save_data
