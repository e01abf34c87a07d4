// Entry of the game program. The application object grows here as the engine lands.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  std::string installDir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--install-dir") == 0 && i + 1 < argc) installDir = argv[++i];
  }
  std::printf("kagero_ex_app: install folder \"%s\"; the window and the main loop are not built yet\n",
              installDir.c_str());
  return 0;
}
