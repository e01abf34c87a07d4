// kagero_gen DESCRIPTION OUT_DIR: draws the pictures, synthesises the sounds and encodes the
// movie that a resource description lists, each into OUT_DIR under its own name.
#include <cstdio>

#include "tools/gen/run.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kagero_gen DESCRIPTION OUT_DIR\n");
    return 2;
  }
  return gen::GenerateFromFile(argv[1], argv[2]);
}
