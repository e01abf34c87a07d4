// Entry of the install menu program.
#include <cstdio>

int main() {
  std::printf("kagero_ex_menu: the install menu is not built yet\n");
  return 0;
}
