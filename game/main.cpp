// Entry of the game program. The application object grows here as the engine lands.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "game/script/headless_script_runner.h"

int main(int argc, char** argv) {
  std::string installDir;
  std::string script;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--install-dir") == 0 && i + 1 < argc) installDir = argv[++i];
    else if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) script = argv[++i];
  }
  if (headless && !script.empty()) {
    CHeadlessScriptOptions options;
    options.installDir = installDir.empty() ? "." : installDir;
    options.script = script;
    return RunScriptHeadless(options, std::cout, std::cerr);
  }
  std::printf("kagero_ex_app: install folder \"%s\"; the window and the main loop are not built yet\n",
              installDir.c_str());
  return 0;
}
