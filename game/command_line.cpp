#include "game/command_line.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/headless/input_script.h"

namespace {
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
         "       kagero_ex_app --headless [--install-dir DIR] --script NAME.txt [--shot FRAME:PATH.png]...\n"
         "                     [--audio-out FILE.wav]\n";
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
      if (!ParseNumber(v, out.frames) || out.frames == 0) return error = "--frames needs a positive number, not '" + std::string(v) + "'", false;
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
      if (!ParseNumber(v, out.seed)) return error = "--seed needs a number from 0 to 4294967295, not '" + std::string(v) + "'", false;
      out.seedGiven = true;
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return false;
    }
  }
  if (headlessOnly && !out.headless) {
    error = "--input, --shot, --script and --audio-out need --headless";
    return false;
  }
  return true;
}
