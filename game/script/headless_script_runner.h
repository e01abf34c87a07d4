#pragma once
// Runs a script without a window, for authors and tests: the archives of an install folder,
// a virtual clock, every click wait answered (the first advance completes the text, the next
// ends the wait); the message windows are drawn each frame onto a black 800 × 600 scene, which
// the shots write out. The trace goes to out, one line each.
#include <ostream>
#include <string>
#include <vector>

#include "platform/window.h"

struct CHeadlessScriptOptions {
  std::string installDir;
  std::string script = "main.txt";
  int maxFrames = 10000;
  std::vector<ShotRequest> shots;  // frames count from 1
};

// 0 when the script ran to its end (or to the frame limit), 1 when the data could not be opened,
// 3 when a shot could not be written.
int RunScriptHeadless(const CHeadlessScriptOptions& options, std::ostream& out, std::ostream& err);
