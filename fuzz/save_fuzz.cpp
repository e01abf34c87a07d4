// Save files are the player's and may be damaged or foreign: checking any bytes must end in a
// save or a refusal, and a save that passed must encode to bytes that pass again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/script/state/save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  save_data::SaveData save;
  std::string error;
  if (!save_data::Decode(bytes, save, &error)) {
    if (error.empty()) std::abort();  // every refusal says why
    return 0;
  }
  const std::string written = save_data::Encode(save);
  save_data::SaveData again;
  if (!save_data::Decode(written, again, &error) || save_data::Encode(again) != written) std::abort();
  return 0;
}
