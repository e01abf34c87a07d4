// The headless input script parser on arbitrary text: it either parses or names a bad line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ScriptEvent> events;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ParseInputScript(text, "fuzz", events, error)) {
    for (const ScriptEvent& e : events) {
      if (e.actions.empty()) __builtin_trap();
    }
  } else if (error.rfind("fuzz:", 0) != 0) {
    __builtin_trap();
  }
  return 0;
}
