// kagero_lint: checks a folder of script sources before players meet their mistakes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "game/script/script_lint.h"
#include "game/script/script_parser.h"
#include "platform/sjis.h"

namespace fs = std::filesystem;

namespace {
bool ReadAll(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  bool utf8 = false;
  std::string folder, variables;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--utf8") == 0) utf8 = true;
    else if (std::strcmp(argv[i], "--variables") == 0 && i + 1 < argc) variables = argv[++i];
    else folder = argv[i];
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: kagero_lint [--utf8] [--variables variable.csv] FOLDER\n"
                         "  reads FOLDER/*.txt (Shift-JIS, or UTF-8 with --utf8); variable.csv is taken\n"
                         "  from FOLDER unless given\n");
    return 2;
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::fprintf(stderr, "kagero_lint: not a folder: %s\n", folder.c_str());
    return 2;
  }
  auto convert = [&](std::string text) { return utf8 ? sjis::FromUtf8(text) : text; };
  std::map<std::string, std::string> files;
  std::string csv;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (!e.is_regular_file()) continue;
    std::string name = e.path().filename().string();
    std::string text;
    if (name.size() >= 4 && EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".txt") &&
        !EqualsNoCase(name, "ver.txt")) {
      if (!ReadAll(e.path(), text)) { std::fprintf(stderr, "kagero_lint: cannot read %s\n", name.c_str()); continue; }
      files[name] = convert(std::move(text));
    } else if (variables.empty() && EqualsNoCase(name, "variable.csv") && ReadAll(e.path(), text)) {
      csv = convert(std::move(text));
    }
  }
  if (!variables.empty()) {
    std::string text;
    if (!ReadAll(variables, text)) { std::fprintf(stderr, "kagero_lint: cannot read %s\n", variables.c_str()); return 2; }
    csv = convert(std::move(text));
  }
  auto messages = LintScripts(files, csv);
  for (const CLintMessage& m : messages) {
    std::string text = utf8 ? sjis::ToUtf8(m.text) : m.text;
    std::printf("%s:%d: %s\n", m.file.c_str(), m.line, text.c_str());
  }
  return messages.empty() ? 0 : 1;
}
