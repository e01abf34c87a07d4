#include "game/screens/shared_fade.h"

#include <gtest/gtest.h>

// Whose fade the shared cross-fade runs decides what a new fade frees: another screen's fade
// still running loses its pictures; a screen's own restart, a fade already over (or cancelled)
// and the first fade free nothing.
TEST(SharedFade, AFadeTakenOverByAnotherScreenFreesItsPictures) {
  struct Case {
    const char* name;
    const char* second;
    bool running, clearedBetween;
    int freed;
  };
  for (const Case& c :
       {Case{"another screen's, running", "saveload", true, false, 1}, Case{"its own restart", "title", true, false, 0},
        Case{"after the first ended", "saveload", false, false, 0},
        Case{"after the first was cleared", "saveload", true, true, 0}}) {
    SCOPED_TRACE(c.name);
    CSharedFade fade;
    int freed = 0, freedSecond = 0;
    fade.Take("title", false, [&] { ++freed; });
    if (c.clearedBetween) fade.Clear();
    fade.Take(c.second, c.running, [&] { ++freedSecond; });
    EXPECT_EQ(freed, c.freed);
    EXPECT_EQ(freedSecond, 0);
    fade.Take("config", true, {});  // a third owner takes the second one's place
    EXPECT_EQ(freed, c.freed);
    EXPECT_EQ(freedSecond, 1);
  }
}
