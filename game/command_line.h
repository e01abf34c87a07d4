#pragma once
// The game program's command line:
//   kagero_ex_app [--headless] [--install-dir DIR] [--frames N] [--input FILE]
//                 [--shot FRAME:PATH.png]... [--trace FILE] [--seed S] [--audio-out FILE.wav]
//   kagero_ex_app --headless [--install-dir DIR] --script NAME.txt [the options above]
//                 (the script start mode: the game starts at NAME.txt, without its title)
//   either with [--dump-viewers FRAME:FILE]... (the debug viewers' lists as text after that frame)
//   and [--debug-settings NAME=VALUE,...] (written to the launch-settings record first)
//   and [--data-dir DIR] (an author's folder of plain files, read before the archives)
//   and [--record FILE] (the run's input written as an input script)
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

struct CommandLine {
  bool headless = false;
  std::string installDir;
  std::string dataDir;  // the author's folder: DIR/msg, gra, snd, dat, system before the archives
  uint64_t frames = 0;  // 0: no limit
  std::string inputPath;
  std::vector<ShotRequest> shots;
  std::string tracePath;
  uint32_t seed = 0;
  bool seedGiven = false;
  std::string script;      // the script start mode's script; empty: the game starts at its title
  int choose = -1;         // the script start mode's answer to every choice (slot 0..4); -1: the first used slot
  std::string audioOut;    // headless: the WAV file the mix is written to
  std::string recordPath;  // every input event of the run, as an input script
  struct ViewerDump {
    uint64_t frame = 0;
    std::string path;
  };
  std::vector<ViewerDump> viewerDumps;
  std::vector<std::string> debugSettings;  // each --debug-settings argument, checked, in order
  bool help = false;
  bool version = false;
};

// False with the reason in error for an unknown option, a missing or bad value, options that
// only a headless run takes (--input, --shot, --script, --audio-out) without --headless, a headless run
// that nothing would end (no --frames, --input or --script), or a shot that is no PNG file
// or falls after the last frame; a --dump-viewers or --debug-settings value that is not good.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);
// The --install-dir folder must exist and hold at least one of the five archives; otherwise
// false with the reason in error (a mistyped folder is refused before anything is written).
bool CheckInstallFolder(const std::string& folder, std::string& error);
// The --data-dir folder must exist and hold at least one of "msg", "gra", "snd", "dat" and
// "system"; otherwise false with the reason in error.
bool CheckDataFolder(const std::string& folder, std::string& error);
// The folder of option exists; otherwise false with "OPTION 'FOLDER': no such folder".
bool CheckFolderExists(const char* option, const std::string& folder, std::string& error);
const char* CommandLineUsage();
