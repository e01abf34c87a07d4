// kagero_lint: the authors' check of a game before players meet its mistakes.
//   kagero_lint --game DIR   a built game: its five archives and movie/ folder. Lists every
//                            resource that the scripts, tables, definition files or the program
//                            itself name and the game lacks, and every script mistake.
//   kagero_lint FOLDER       script sources only (FOLDER/*.txt, Shift-JIS or UTF-8 with --utf8):
//                            the same script checks as --game makes of the script archive.
// Exit status: 0 nothing found, 1 something found, 2 usage error.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "engine/archive/arc_format.h"
#include "engine/archive/archive_keys.h"
#include "engine/archive/definition_file.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"
#include "tools/lint/game.h"

namespace fs = std::filesystem;

namespace {

constexpr int kClean = 0, kFound = 1, kUsage = 2;

const char kUsageText[] =
    "usage: kagero_lint --game DIR [--key K] [--system-key K] [--lib-key K3]\n"
    "       kagero_lint [--utf8] [--variables variable.csv] FOLDER\n"
    "  --game DIR        a built game: msg.arc, gra.arc, snd.arc, dat.arc, system.arc, movie/\n"
    "  --key K           key text of the script, picture, sound and data archives\n"
    "  --system-key K    key text of the system archive\n"
    "  --lib-key K3      key text of the .lib files (its first byte is added to every byte)\n"
    "  FOLDER            script sources: FOLDER/*.txt (Shift-JIS, or UTF-8 with --utf8);\n"
    "                    variable.csv is taken from FOLDER unless given\n"
    "Prints FILE:LINE: what is wrong, one a line; exit 0 when nothing is wrong, 1 otherwise.\n";

int Usage(const std::string& why) {
  std::cerr << "kagero_lint: " << why << "\n" << kUsageText;
  return kUsage;
}

bool ReadAll(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Prints the findings, one a line; the exit status.
int Print(const CGameLint& lint, int clean, const std::string& what) {
  for (const LintFinding& f : lint.findings()) std::cout << f.where << ": " << f.what << "\n";
  std::cout.flush();
  if (!clean) std::cerr << "kagero_lint: " << lint.findings().size() << " problem(s) in " << what << "\n";
  return clean ? kClean : kFound;
}

int LintGame(const std::string& game, const CArchiveKeySettings& keys) {
  CGameLint lint(keys);
  const int clean = lint.Run(game);
  return Print(lint, clean, game);
}

// The script sources of a folder get the same script checks as a built game's script archive.
int LintFolder(const std::string& folder, const std::string& variables, bool utf8) {
  auto convert = [&](std::string text) { return utf8 ? sjis::FromUtf8(text) : text; };
  std::map<std::string, std::string> files;
  std::string csv;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (!e.is_regular_file()) continue;
    // Named as kagero_arc names the entry: file names are UTF-8 (one that is not stays as it is).
    std::string name = e.path().filename().string();
    if (std::string sjisName; sjis::TryFromUtf8(name, sjisName)) name = std::move(sjisName);
    std::string text;
    if (deffile::HasExtension(name, "txt") && !sjis::EqualsNoCase(name, "ver.txt")) {
      if (!ReadAll(e.path(), text)) {
        std::fprintf(stderr, "kagero_lint: cannot read %s\n", e.path().filename().c_str());
        continue;
      }
      files[name] = convert(std::move(text));
    } else if (variables.empty() && sjis::EqualsNoCase(name, "variable.csv") && ReadAll(e.path(), text)) {
      csv = convert(std::move(text));
    }
  }
  if (!variables.empty()) {
    std::string text;
    if (!ReadAll(variables, text)) {
      std::fprintf(stderr, "kagero_lint: cannot read %s\n", variables.c_str());
      return kUsage;
    }
    csv = convert(std::move(text));
  }
  CGameLint lint{CArchiveKeySettings{}};
  const int clean = lint.RunScripts(files, csv);
  return Print(lint, clean, folder);
}

}  // namespace

int main(int argc, char** argv) {
  std::string game, folder, variables;
  bool utf8 = false;
  CArchiveKeySettings keys;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::cout << kUsageText;
      return kClean;
    } else if (a == "--game") {
      if (!value(game)) return Usage("--game needs a folder");
    } else if (a == "--key" || a == "--system-key" || a == "--lib-key") {
      if (!value(v)) return Usage(a + " needs a value");
      v = sjis::FromUtf8(v);
      if (v.size() > arc::kMaxKeyText) return Usage(a + " is longer than 255 bytes");
      (a == "--key" ? keys.dataKey : a == "--system-key" ? keys.systemKey : keys.libKeyText) = v;
    } else if (a == "--utf8") {
      utf8 = true;
    } else if (a == "--variables") {
      if (!value(variables)) return Usage("--variables needs a file");
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else if (folder.empty()) {
      folder = a;
    } else {
      return Usage("unexpected argument " + a);
    }
  }
  if (!game.empty() && !folder.empty()) return Usage("give either --game DIR or a script FOLDER");
  const std::string& dir = game.empty() ? folder : game;
  if (dir.empty()) return Usage("--game DIR or a script FOLDER is required");
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return Usage("not a folder: " + dir);
  return game.empty() ? LintFolder(folder, variables, utf8) : LintGame(game, keys);
}
