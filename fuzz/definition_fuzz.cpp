// Definition files (".lib") on arbitrary bytes: unscrambling, the table cut into rows and
// fields, the numeric fields and the key assignment read from "system2.lib".
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive/definition_file.h"
#include "game/input_action_table.h"
#include "platform/sjis_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte is the key, the second the header lines and row limit; the rest the file.
  const std::string key(1, static_cast<char>(data[0]));
  const int headerLines = data[1] & 3;
  const int maxRows = (data[1] >> 2) + 1;
  std::vector<uint8_t> bytes(data + 2, data + size);
  const std::vector<uint8_t> original = bytes;
  deffile::Unscramble(bytes.data(), bytes.size(), key);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  const deffile::CTable table(text, headerLines, maxRows);
  if (static_cast<int>(table.rows()) > maxRows) __builtin_trap();
  for (size_t r = 0; r <= table.rows(); ++r) {
    const size_t columns = r < table.rows() ? table.Row(r).size() : 0;
    for (size_t c = 0; c <= columns; ++c) {
      const std::string_view field = table.Field(r, c);
      // No line end in a field, and no comma outside two-byte characters.
      if (field.find('\n') != std::string_view::npos || sjis::FindDelimiter(field, 0, ',') != std::string_view::npos)
        __builtin_trap();
      // The numeric reading agrees with strtol clamped to the int range.
      const std::string copy(field.substr(0, field.find('\0')));
      errno = 0;
      long long expected = std::strtoll(copy.c_str(), nullptr, 10);
      expected = std::clamp<long long>(expected, INT_MIN, INT_MAX);
      if (errno == 0 && table.FieldInt(r, c) != expected) __builtin_trap();
    }
  }
  deffile::HasExtension(text, "lib");

  CInputActionTable actions;
  const int assigned = actions.Load(text);
  if (assigned < 0 || assigned > kInputSlotCount) __builtin_trap();
  for (int slot = -1; slot <= kInputSlotCount; ++slot) actions.ActionFor(slot);

  deffile::Scramble(bytes.data(), bytes.size(), key);
  if (bytes != original) __builtin_trap();
  return 0;
}
