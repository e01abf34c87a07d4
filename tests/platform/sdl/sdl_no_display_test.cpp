// With no display, the SDL window refuses to open on SDL's offscreen fallback (a player would
// see nothing) and says why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sdl/sdl_window.h"

TEST(SdlNoDisplay, OffscreenFallbackIsNoWindow) {
  // A console with a graphics device could open a real KMS screen: not here.
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a graphics device is present";
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  CSdlWindow window{ScaleOptions{}};
  EXPECT_FALSE(window.Create("t", 800, 600));
  EXPECT_NE(window.error().find("no display available"), std::string::npos) << window.error();
  EXPECT_TRUE(window.noDisplay());
  EXPECT_EQ(window.handle(), nullptr);
}
