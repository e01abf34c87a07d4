/*
 * Turns the program's arguments into a CommandLine and checks the folders named there.
 * ParseCommandLine reads the arguments once, stopping at the first bad one with the reason in
 * error, and then checks the rules that involve several options, since options may come in any
 * order. It does not look for the folders on disk: CheckInstallFolder and CheckDataFolder do that
 * in separate calls, sharing one search for the expected names.
 */
#include "game/command_line.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/resource/resource_manager.h"
#include "game/debug/launch_settings.h"
#include "platform/headless/input_script.h"

namespace {
bool EndsWithPng(std::string_view path) {
  if (path.size() < 4) return false;
  std::string tail(path.substr(path.size() - 4));
  // The cast to unsigned char is needed because std::tolower is undefined for the negative values
  // a plain char can have, such as bytes of a UTF-8 name.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars stops quietly at the first character that is no digit, so reaching the end is part
  // of the test: "12x" is refused. out may have been set to 12 by then, so it must not be used
  // after a false result. For unsigned types a minus sign is refused too, and a number too large
  // for T gives an error code.
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

// A single string literal with static storage: the pointer stays valid and nobody frees it.
const char* CommandLineUsage() {
  return "usage: kagero_ex_app [--headless] [--install-dir DIR] [--frames N] [--input FILE]\n"
         "                     [--shot FRAME:PATH.png]... [--trace FILE] [--seed S] [--audio-out FILE.wav]\n"
         "       kagero_ex_app --headless [--install-dir DIR] --script NAME.txt [--frames N] [--input FILE]\n"
         "                     [--shot FRAME:PATH.png]... [--trace FILE] [--seed S] [--audio-out FILE.wav]\n"
         "       either also takes [--dump-viewers FRAME:FILE]... (the debug viewers' lists, as text, once\n"
         "       frame FRAME is presented) and [--debug-settings NAME=VALUE[,NAME=VALUE]...] (the launch\n"
         "       settings, written to the record beside the registry store before the game starts):\n"
         "         debug-window=0|1  the task viewer is shown at start\n"
         "         folder-data=0|1   kept in the record (the data always come from the archives)\n"
         "         error-dialog=0|1  errors are also shown in a message box\n"
         "         data-reset=0|1    the next start ignores sys/option.dat and sys/kidoku.dat (once)\n"
         "         no-dialog=0|1     kept in the record (no settings dialog is shown)\n"
         "         data-path=DIR     the custom data path of the record (empty: none)\n"
         "       and [--data-dir DIR]: every resource read from DIR/msg, gra, snd, dat and system (UTF-8\n"
         "       sources, converted as they are read) before the archives; without --install-dir, DIR is\n"
         "       the install folder too; [--record FILE]: every input event written as an input script\n"
         "       (with its frame), for a headless replay: --headless --input FILE --seed S; --version\n";
}

namespace {
// FRAME:FILE, FRAME counted from 1.
bool ParseFrameFile(std::string_view option, std::string_view argument, CommandLine::ViewerDump& out,
                    std::string& error) {
  // Split at the first colon, so the file name may hold more of them: "10:C:/a.txt" is frame 10
  // and the path "C:/a.txt".
  const size_t colon = argument.find(':');
  const std::string where = std::string(option) + " " + std::string(argument);
  if (colon == std::string_view::npos || colon == 0 || !ParseNumber(argument.substr(0, colon), out.frame))
    return error = where + ": expected FRAME:FILE", false;
  // The comma operator in these returns sets error first and then yields false as the result.
  if (out.frame == 0) return error = where + ": frames count from 1", false;
  if (colon + 1 == argument.size()) return error = where + ": no file name", false;
  out.path = std::string(argument.substr(colon + 1));
  return true;
}
}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error) {
  // Starts again from the defaults, so nothing is left of an earlier parse. After a false result,
  // out holds whatever was read before the failure.
  out = CommandLine{};
  // Set by the options that need --headless. It is checked only after the loop, so that --headless
  // may also come after them.
  bool headlessOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument as the value and moves i onto it, so that the loop goes on behind
    // it. The next argument is taken whatever it looks like, even if it starts with dashes.
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--version") {
      out.version = true;
    } else if (arg == "--record") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--record needs a file name", false;
      out.recordPath = v;
    } else if (arg == "--install-dir") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--install-dir needs a folder", false;
      out.installDir = v;
    } else if (arg == "--data-dir") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--data-dir needs a folder", false;
      out.dataDir = v;
    } else if (arg == "--frames") {
      if (!value(v)) return false;
      // 0 is refused because it is the stored default for "no limit", which the checks below rely
      // on.
      if (!ParseNumber(v, out.frames) || out.frames == 0)
        return error = "--frames needs a positive number, not '" + std::string(v) + "'", false;
    } else if (arg == "--input") {
      if (!value(v)) return false;
      out.inputPath = v;
      headlessOnly = true;
    } else if (arg == "--shot") {
      if (!value(v)) return false;
      ShotRequest shot;
      std::string why;
      if (!ParseShotArgument(v, shot, why)) return error = "--shot: " + why, false;
      out.shots.push_back(std::move(shot));
      headlessOnly = true;
    } else if (arg == "--script") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--script needs a script name", false;
      out.script = v;
      headlessOnly = true;
    } else if (arg == "--choose") {
      if (!value(v)) return false;
      uint32_t slot = 0;
      // Read as unsigned, so "-1" is refused: that value is the default for no --choose and cannot
      // be asked for by hand.
      if (!ParseNumber(v, slot) || slot > 4)
        return error = "--choose needs a slot from 0 to 4, not '" + std::string(v) + "'", false;
      out.choose = static_cast<int>(slot);
      headlessOnly = true;
    } else if (arg == "--audio-out") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--audio-out needs a file name", false;
      out.audioOut = v;
      headlessOnly = true;
    } else if (arg == "--dump-viewers") {
      if (!value(v)) return false;
      CommandLine::ViewerDump dump;
      if (!ParseFrameFile(arg, v, dump, error)) return false;
      out.viewerDumps.push_back(std::move(dump));
    } else if (arg == "--debug-settings") {
      if (!value(v)) return false;
      // Applied to a throw-away object only to find mistakes early; what is kept is the argument's
      // text, in the order given.
      LaunchSettings check;
      if (!LaunchSettings::ApplyArgument(v, check, error)) return false;
      out.debugSettings.emplace_back(v);
    } else if (arg == "--trace") {
      if (!value(v)) return false;
      out.tracePath = v;
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      if (!ParseNumber(v, out.seed))
        return error = "--seed needs a number from 0 to 4294967295, not '" + std::string(v) + "'", false;
      // 0 is a valid seed, so the flag is what tells "--seed 0" from no seed at all.
      out.seedGiven = true;
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return false;
    }
  }
  if (headlessOnly && !out.headless) {
    error = "--input, --shot, --script, --choose and --audio-out need --headless";
    return false;
  }
  // Without a window to close, only these end a headless run: refuse one that would run for ever.
  if (out.headless && out.frames == 0 && out.inputPath.empty() && out.script.empty()) {
    error = "a headless run needs --frames N, --input FILE or --script NAME.txt to end";
    return false;
  }
  // Checked here because --frames may follow --shot. With --frames 100 a shot at frame 100 is
  // accepted and one at 101 refused; without a limit the frame number is not checked.
  for (const ShotRequest& shot : out.shots) {
    if (out.frames != 0 && shot.frame > out.frames) {
      error = "--shot " + std::to_string(shot.frame) + ":" + shot.path + ": the run ends at frame " +
              std::to_string(out.frames) + " (--frames)";
      return false;
    }
    if (!EndsWithPng(shot.path)) {
      error =
          "--shot " + std::to_string(shot.frame) + ":" + shot.path + ": shots are PNG files; the path must end in .png";
      return false;
    }
  }
  // The same frame limit as for shots, but with no rule for the extension, since the dumps are
  // text.
  for (const CommandLine::ViewerDump& dump : out.viewerDumps) {
    if (out.frames != 0 && dump.frame > out.frames) {
      error = "--dump-viewers " + std::to_string(dump.frame) + ":" + dump.path + ": the run ends at frame " +
              std::to_string(out.frames) + " (--frames)";
      return false;
    }
  }
  return true;
}

bool CheckFolderExists(const char* option, const std::string& folder, std::string& error) {
  std::error_code ec;
  // The error_code overload does not throw, so a path that cannot be examined is reported like a
  // missing folder.
  if (std::filesystem::is_directory(folder, ec)) return true;
  error = std::string(option) + " '" + folder + "': no such folder";
  return false;
}

namespace {
// The folder of option exists and holds at least one of names (files or folders, as wanted).
bool CheckFolderHolds(const char* option, const std::string& folder, const char* const (&names)[5], bool folders,
                      const char* what, std::string& error) {
  namespace fs = std::filesystem;
  // Tested first so that a missing folder gets its own message and not the one about missing
  // contents.
  if (!CheckFolderExists(option, folder, error)) return false;
  std::error_code ec;
  std::string list;
  // One name found is enough. list collects the names that were not there, so it is complete just
  // when the loop runs out and the message needs it. The parameter is a reference to an array of
  // exactly five, so a table of another length does not compile.
  for (const char* name : names) {
    const fs::path path = fs::path(folder) / name;
    if (folders ? fs::is_directory(path, ec) : fs::is_regular_file(path, ec)) return true;
    list += list.empty() ? name : std::string(", ") + name;
  }
  error = std::string(option) + " '" + folder + "' holds none of the game's " + what + " (" + list + ")";
  return false;
}
}  // namespace

bool CheckInstallFolder(const std::string& folder, std::string& error) {
  // false looks for the names as regular files, where CheckDataFolder passes true to look for
  // folders.
  return CheckFolderHolds("--install-dir", folder, CResourceManager::kDefaultArchiveNames, false, "archives", error);
}

bool CheckDataFolder(const std::string& folder, std::string& error) {
  return CheckFolderHolds("--data-dir", folder, CResourceManager::kDataFolderNames, true, "data folders", error);
}
