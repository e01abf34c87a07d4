#include "game/command_line.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/resource/resource_manager.h"
#include "platform/headless/input_script.h"

namespace {
bool EndsWithPng(std::string_view path) {
  if (path.size() < 4) return false;
  std::string tail(path.substr(path.size() - 4));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

const char* CommandLineUsage() {
  return "usage: kagero_ex_app [--headless] [--install-dir DIR] [--frames N] [--input FILE]\n"
         "                     [--shot FRAME:PATH.png]... [--trace FILE] [--seed S] [--audio-out FILE.wav]\n"
         "       kagero_ex_app --headless [--install-dir DIR] --script NAME.txt [--frames N] [--input FILE]\n"
         "                     [--shot FRAME:PATH.png]... [--trace FILE] [--seed S] [--audio-out FILE.wav]\n";
}

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error) {
  out = CommandLine{};
  bool headlessOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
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
    } else if (arg == "--install-dir") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--install-dir needs a folder", false;
      out.installDir = v;
    } else if (arg == "--frames") {
      if (!value(v)) return false;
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
      if (!ParseNumber(v, slot) || slot > 4)
        return error = "--choose needs a slot from 0 to 4, not '" + std::string(v) + "'", false;
      out.choose = static_cast<int>(slot);
      headlessOnly = true;
    } else if (arg == "--audio-out") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--audio-out needs a file name", false;
      out.audioOut = v;
      headlessOnly = true;
    } else if (arg == "--trace") {
      if (!value(v)) return false;
      out.tracePath = v;
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      if (!ParseNumber(v, out.seed))
        return error = "--seed needs a number from 0 to 4294967295, not '" + std::string(v) + "'", false;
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
  return true;
}

bool CheckInstallFolder(const std::string& folder, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "--install-dir '" + folder + "': no such folder";
    return false;
  }
  std::string names;
  for (const char* name : CResourceManager::kDefaultArchiveNames) {
    if (std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec)) return true;
    names += names.empty() ? name : std::string(", ") + name;
  }
  error = "--install-dir '" + folder + "' holds none of the game's archives (" + names + ")";
  return false;
}
