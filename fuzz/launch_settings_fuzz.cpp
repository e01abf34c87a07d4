// The launch-settings record and the --debug-settings items on hostile bytes: a record of any
// size decodes or is refused without reading past it, a decoded record encodes to 304 bytes and
// back to itself, and an item list is taken whole or not at all.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/debug/launch_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LaunchSettings record;
  if (LaunchSettings::Decode(bytes, record)) {
    const std::string again = record.Encode();
    if (again.size() != LaunchSettings::kRecordSize) std::abort();
    LaunchSettings back;
    if (!LaunchSettings::Decode(again, back) || back.Encode() != again) std::abort();
  }
  LaunchSettings items;
  std::string error;
  const std::string before = items.Encode();
  if (!LaunchSettings::ApplyArgument(bytes, items, error)) {
    if (error.empty() || items.Encode() != before) std::abort();
  } else if (items.customPath.size() >= LaunchSettings::kPathField) {
    std::abort();
  }
  return 0;
}
