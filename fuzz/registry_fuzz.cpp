// The registry file is outside input (the user or another program may edit it): parsing any
// bytes must end in a document or "damaged", and a parsed document must write back to a text
// that parses to the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = CRegistryDocument::Parse(text);
  if (!doc) return 0;
  const std::string written = doc->Serialize();
  auto again = CRegistryDocument::Parse(written);
  if (!again || again->Serialize() != written) std::abort();
  return 0;
}
