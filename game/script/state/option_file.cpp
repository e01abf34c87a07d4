/*
 * Turns the variable table, the options and the picture-seen flags into one flat byte image and
 * back, and moves that image to and from disk. Encode writes every variable in the table, while
 * Decode takes back the global ones alone. Both walk the same fields in the same order with no
 * tags between them, so a change to one needs the same change in the other. Write and Read wrap
 * them with the file access.
 */
#include "game/script/state/option_file.h"

#include "game/script/state/byte_io.h"
#include "platform/atomic_file.h"

namespace option_file {

std::string Encode(const CVariableTable& variables, const COptionBlock& options, const CPictureSeenFlags& seen) {
  std::string out;
  // Both counts go first so that Decode can work out the whole length before it reads a record.
  byte_io::PutInt(out, static_cast<int32_t>(variables.numbers().size()));
  byte_io::PutInt(out, static_cast<int32_t>(variables.strings().size()));
  for (const NumericVariable& v : variables.numbers()) {
    byte_io::PutInt(out, v.row);
    byte_io::PutFixed(out, v.name, 32);
    byte_io::PutInt(out, v.value);
    byte_io::PutInt(out, v.minimum);
    byte_io::PutInt(out, v.maximum);
  }
  for (const StringVariable& v : variables.strings()) {
    byte_io::PutInt(out, v.row);
    byte_io::PutFixed(out, v.name, 32);
    byte_io::PutFixed(out, v.value, 256);
  }
  for (int32_t v : options.values) byte_io::PutInt(out, v);
  out.append(reinterpret_cast<const char*>(seen.bytes.data()), seen.bytes.size());
  return out;
}

DecodeResult Decode(std::string_view data, CVariableTable& variables, COptionBlock& options, CPictureSeenFlags& seen) {
  byte_io::Reader r(data);
  int32_t numbers = 0, strings = 0;
  if (!r.GetInt(numbers) || !r.GetInt(strings) || numbers < 0 || strings < 0) return DecodeResult::kDamaged;
  // Summed in 64 bits so that a huge count cannot wrap to a matching size. Two numbers and one
  // string give 8 + 96 + 292 + 192 + 126 = 714 bytes.
  const uint64_t expected = 8 + 48ull * static_cast<uint64_t>(numbers) + 292ull * static_cast<uint64_t>(strings) +
                            4 * COptionBlock::kCount + CPictureSeenFlags::kBytes;
  if (expected != data.size()) return DecodeResult::kDamaged;
  // The exact size match means no read from here on can run short, so the results go unchecked.
  // Row, minimum and maximum are read just to step past them.
  for (int32_t i = 0; i < numbers; ++i) {
    NumericVariable v;
    int32_t row = 0, value = 0, minimum = 0, maximum = 0;
    r.GetInt(row);
    r.GetFixed(v.name, 32);
    r.GetInt(value);
    r.GetInt(minimum);
    r.GetInt(maximum);
    if (CVariableTable::IsGlobalName(v.name)) variables.SetNumber(v.name, value, 0);
  }
  for (int32_t i = 0; i < strings; ++i) {
    StringVariable v;
    int32_t row = 0;
    r.GetInt(row);
    r.GetFixed(v.name, 32);
    r.GetFixed(v.value, 256);
    if (CVariableTable::IsGlobalName(v.name)) variables.SetString(v.name, v.value, 0);
  }
  for (int32_t& v : options.values) r.GetInt(v);
  r.GetBytes(seen.bytes.data(), seen.bytes.size());
  return DecodeResult::kApplied;
}

bool Write(const std::filesystem::path& path, const CVariableTable& variables, const COptionBlock& options,
           const CPictureSeenFlags& seen, std::string* error) {
  return WriteFileAtomically(path, Encode(variables, options, seen), error);
}

bool Read(const std::filesystem::path& path, CVariableTable& variables, COptionBlock& options, CPictureSeenFlags& seen,
          std::string* error) {
  std::error_code ec;
  // With an error_code, exists does not throw; a lookup that fails returns false and is treated
  // like a missing file.
  if (!std::filesystem::exists(path, ec)) return true;
  std::string data;
  // The largest sensible file is far below this; anything bigger is not ours.
  if (!ReadWholeFile(path, data, 64u << 20)) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  if (Decode(data, variables, options, seen) != DecodeResult::kApplied) {
    if (error) *error = "damaged file ignored: " + path.string();
    return false;
  }
  return true;
}

}  // namespace option_file
