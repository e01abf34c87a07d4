#pragma once
// Runs a script without a window, for authors and tests: the archives of an install folder,
// a virtual clock, every click wait answered (the first advance completes the text, the next
// ends the wait); the message windows are drawn each frame onto a black 800 × 600 scene, so
// the trace shows their reveal. The trace goes to out, one line each.
#include <ostream>
#include <string>

struct CHeadlessScriptOptions {
  std::string installDir;
  std::string script = "main.txt";
  int maxFrames = 10000;
};

// 0 when the script ran to its end (or to the frame limit), 1 when the data could not be opened.
int RunScriptHeadless(const CHeadlessScriptOptions& options, std::ostream& out, std::ostream& err);
