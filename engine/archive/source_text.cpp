/*
 * Picks text sources by extension and converts them, line ends first and encoding second.
 */
#include "engine/archive/source_text.h"

#include "engine/archive/definition_file.h"
#include "platform/sjis.h"

namespace arc {

bool IsTextSourceName(std::string_view name) {
  return deffile::HasExtension(name, "txt") || deffile::HasExtension(name, "csv") || deffile::HasExtension(name, "lib");
}

bool SourceTextToSjisCrlf(std::string_view utf8, std::string& out) {
  std::string crlf;
  crlf.reserve(utf8.size() + utf8.size() / 16);
  for (size_t i = 0; i < utf8.size(); ++i) {
    // An LF already behind a CR gains nothing, so "a\r\nb" passes through unchanged.
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) crlf += '\r';
    crlf += utf8[i];
  }
  return sjis::TryFromUtf8(crlf, out);
}

}  // namespace arc
