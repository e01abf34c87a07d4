// The script linter on arbitrary scripts: the input is cut at its first two NUL bytes into
// "main.txt", "b.txt" and the variable table; every message must name a file and a line.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/script/script_lint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  auto take = [&rest] {
    const size_t cut = rest.find('\0');
    std::string part(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    return part;
  };
  std::map<std::string, std::string> files;
  files["main.txt"] = take();
  files["b.txt"] = take();
  const std::string csv(rest);
  for (const CLintMessage& m : LintScripts(files, csv)) {
    if (!files.count(m.file) && !m.file.empty()) __builtin_trap();
    if (m.line < 0 || m.text.empty()) __builtin_trap();
  }
  return 0;
}
