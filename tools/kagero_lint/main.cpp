// kagero_lint --game DIR: the authors' check of a built game. Lists, one per line with where it
// was named, every resource that the game's scripts, tables, definition files or the program
// itself name and its archives lack, and every jump target, table row or archive that is wrong.
// Exit status: 0 nothing found, 1 something found, 2 usage error.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/archive/arc_format.h"
#include "engine/archive/archive_keys.h"
#include "platform/sjis.h"
#include "tools/common/lint_game.h"

namespace {

constexpr int kClean = 0, kFound = 1, kUsage = 2;

const char kUsageText[] =
    "usage: kagero_lint --game DIR [--key K] [--system-key K] [--lib-key K3]\n"
    "  --game DIR        the install folder: msg.arc, gra.arc, snd.arc, dat.arc, system.arc, movie/\n"
    "  --key K           key text of the script, picture, sound and data archives\n"
    "  --system-key K    key text of the system archive\n"
    "  --lib-key K3      key text of the .lib files (its first byte is added to every byte)\n"
    "Prints FILE:LINE: what is wrong, one a line; exit 0 when nothing is wrong, 1 otherwise.\n";

int Usage(const std::string& why) {
  std::cerr << "kagero_lint: " << why << "\n" << kUsageText;
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::string game;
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
    } else {
      return Usage("unexpected argument " + a);
    }
  }
  if (game.empty()) return Usage("--game DIR is required");
  std::error_code ec;
  if (!std::filesystem::is_directory(game, ec)) return Usage(game + " is not a folder");

  CGameLint lint(keys);
  const int clean = lint.Run(game);
  for (const LintFinding& f : lint.findings()) std::cout << f.where << ": " << f.what << "\n";
  std::cout.flush();
  if (!clean) std::cerr << "kagero_lint: " << lint.findings().size() << " problem(s) in " << game << "\n";
  return clean ? kClean : kFound;
}
