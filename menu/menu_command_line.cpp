/*
 * Turns argv into a MenuCommandLine, or into an error text and false. One pass over the arguments
 * fills the fields and refuses what is wrong by itself, such as an unknown option or a second
 * mode. Rules about combinations wait until the loop is over, so options before -- may come in any
 * order. Local flags remember what was given where a field's default cannot tell.
 */
#include "menu/menu_command_line.h"

#include <cstdlib>
#include <string_view>

const char* MenuUsage() {
  return "usage: kagero_ex_menu [DISC_DIR] [--trace FILE]\n"
         "       kagero_ex_menu DISC_DIR --install [--full|--compact] [--target DIR] [--no-shortcuts] --yes\n"
         "       kagero_ex_menu [DISC_DIR] --uninstall [--keep-saves] --yes\n"
         "       kagero_ex_menu [DISC_DIR] --play [-- GAME_ARGUMENT...]\n"
         "       kagero_ex_menu [DISC_DIR] [--headless [--input FILE] [--shot FRAME:PATH.png]...] [--frames N]\n"
         "exit status: 0 done, 1 failed, 2 bad command line, 3 the game or another menu is running,\n"
         "             4 --install when installed, or --uninstall/--play when not installed\n";
}

bool ParseMenuCommandLine(int argc, const char* const* argv, MenuCommandLine& out, std::string& error) {
  // Reset first, so a reused structure keeps nothing from an earlier call. After a false return it
  // may hold the options read so far.
  out = MenuCommandLine{};
  bool modeGiven = false, typeGiven = false, targetGiven = false;
  // Counts mentions rather than values, so --play given twice is refused as well.
  auto setMode = [&](MenuCommandLine::Mode mode) {
    if (modeGiven) {
      error = "give one of --install, --uninstall, --play";
      return false;
    }
    modeGiven = true;
    out.mode = mode;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") {
      for (++i; i < argc; ++i) out.gameArgs.emplace_back(argv[i]);
      // The mode is judged as it stands here, so --play has to come before --; whatever follows
      // belongs to the game and can no longer set it.
      if (out.mode != MenuCommandLine::Mode::kPlay) {
        error = "arguments after -- go to the game, with --play";
        return false;
      }
      break;
    }
    if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--install") {
      if (!setMode(MenuCommandLine::Mode::kInstall)) return false;
    } else if (a == "--uninstall") {
      if (!setMode(MenuCommandLine::Mode::kUninstall)) return false;
    } else if (a == "--play") {
      if (!setMode(MenuCommandLine::Mode::kPlay)) return false;
    } else if (a == "--full" || a == "--compact") {
      if (typeGiven) {
        error = "give one of --full, --compact";
        return false;
      }
      typeGiven = true;
      out.listIndex = a == "--compact" ? 1 : 0;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--input" || a == "--shot" || a == "--frames") {
      // An empty argument counts as a missing value. One that begins with a dash is taken as the
      // value.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        error = std::string(a) + " needs a value";
        return false;
      }
      const std::string v = argv[++i];
      if (a == "--input") {
        out.inputPath = v;
      } else if (a == "--shot") {
        out.shots.push_back(v);
      } else {
        char* end = nullptr;
        out.frames = std::strtoull(v.c_str(), &end, 10);
        // strtoull accepts a minus sign and wraps the number round, so -5 is caught by its first
        // character. For 12x, end stops at the x. Zero is refused because the field uses it for
        // "not given".
        if (*end || out.frames == 0 || v[0] == '-') {
          error = "--frames needs a positive number";
          return false;
        }
      }
    } else if (a == "--target" || a == "--from-temp" || a == "--trace") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        error = std::string(a) + (a == "--trace" ? " needs a file" : " needs a folder");
        return false;
      }
      if (a == "--target") {
        out.target = argv[++i];
        targetGiven = true;
      } else if (a == "--trace") {
        out.tracePath = argv[++i];
      } else {
        out.fromTemp = argv[++i];
      }
    } else if (a == "--no-shortcuts") {
      out.shortcuts = false;
    } else if (a == "--keep-saves") {
      out.keepSaves = true;
    } else if (a == "--yes") {
      out.yes = true;
    } else if (a.starts_with("-")) {
      // Whatever still begins with a dash ends here, so a disc folder called -x has to be given as
      // ./-x.
      error = "unknown option " + std::string(a);
      return false;
    } else if (out.discDir.empty()) {
      out.discDir = std::string(a);
    } else {
      error = "one disc folder only";
      return false;
    }
  }
  // Help skips the combination rules below, but an error met in the loop has already returned.
  if (out.help) return true;
  using Mode = MenuCommandLine::Mode;
  if ((!out.inputPath.empty() || !out.shots.empty()) && !out.headless) {
    error = "--input and --shot go with --headless";
    return false;
  }
  if ((out.headless || out.frames) && out.mode != Mode::kScreens) {
    error = "--headless and --frames run the screens; --install, --uninstall and --play have none";
    return false;
  }

  // shortcuts starts as true, so false alone proves that --no-shortcuts was given. A listIndex of
  // 0 may be the default or --full, hence typeGiven.
  if ((typeGiven || targetGiven || !out.shortcuts) && out.mode != Mode::kInstall) {
    error = "--full, --compact, --target and --no-shortcuts go with --install";
    return false;
  }
  if (out.keepSaves && out.mode != Mode::kUninstall) {
    error = "--keep-saves goes with --uninstall";
    return false;
  }
  if ((out.mode == Mode::kInstall || out.mode == Mode::kUninstall) && !out.yes) {
    error = "--install and --uninstall act without asking only with --yes";
    return false;
  }
  if (out.yes && out.mode != Mode::kInstall && out.mode != Mode::kUninstall) {
    error = "--yes goes with --install or --uninstall";
    return false;
  }
  // Only --install insists on a named folder; the other forms may leave discDir empty.
  if (out.mode == Mode::kInstall && out.discDir.empty()) {
    error = "--install needs the disc folder";
    return false;
  }
  return true;
}
