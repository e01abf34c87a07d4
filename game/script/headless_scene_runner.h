#pragma once
// Runs a script with its pictures and no window, for authors and tests: as the headless
// script runner (virtual clock, every click wait answered at once), with the image commands
// live and the scene composed into an 800 × 600 back buffer every frame; chosen frames are
// written as PNG files.
#include <ostream>
#include <string>
#include <vector>

#include "platform/window.h"

struct CHeadlessSceneOptions {
  std::string installDir;
  std::string script = "main.txt";
  int maxFrames = 10000;
  std::vector<ShotRequest> shots;  // frame (from 1) and PNG path, as the command line's --shot
  bool answerClicks = true;
};

// 0 when the script ran to its end or the frame limit and every shot was written; 1 when the
// data could not be opened or a shot could not be written.
int RunSceneHeadless(const CHeadlessSceneOptions& options, std::ostream& out, std::ostream& err);
