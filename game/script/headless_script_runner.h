#pragma once
// Runs a script without a window, for authors and tests: the archives of an install folder,
// a virtual clock, every click wait answered at once; the trace goes to out, one line each.
#include <ostream>
#include <string>

struct CHeadlessScriptOptions {
  std::string installDir;
  std::string script = "main.txt";
  int maxFrames = 10000;
};

// 0 when the script ran to its end (or to the frame limit), 1 when the data could not be opened.
int RunScriptHeadless(const CHeadlessScriptOptions& options, std::ostream& out, std::ostream& err);
