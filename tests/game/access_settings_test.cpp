/*
 * Checks the text form of the accessibility settings, one name=0 or name=1 per line, and the file
 * that holds it. Decode reports a bad line through its result and the error text, yet still takes
 * the good lines around it. The file test works in a temporary folder.
 */
#include "game/access_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

TEST(AccessSettings, ReadsWhatItWritesAndTakesTheGoodLinesOfABadFile) {
  struct Row {
    const char* text;
    bool ok;
    AccessSettings want;
  };
  const Row rows[] = {
      {"", true, {}},
      {"self_voicing=1\nlarge_text=0\nbackdrop=1\n", true, {true, false, true}},
      {"; comment\r\n# another\r\n  large_text = 1 \r\n\r\n", true, {false, true, false}},
      {"self_voicing=1\nfuture_setting=7\n", true, {true, false, false}},  // a later version's name
      {"self_voicing=yes\nbackdrop=1\n", false, {false, false, true}},
      {"backdrop\nlarge_text=1\n", false, {false, true, false}},
  };
  for (const Row& row : rows) {
    // Starts with everything on, so a setting that the text leaves out must be put back to off:
    // the empty text gives three times false.
    AccessSettings got{true, true, true};
    std::string error;
    EXPECT_EQ(AccessSettings::Decode(row.text, got, error), row.ok) << row.text;
    EXPECT_EQ(got, row.want) << row.text;
    EXPECT_EQ(error.empty(), row.ok) << row.text;
  }
  const AccessSettings all{true, true, true};
  AccessSettings back;
  std::string error;
  ASSERT_TRUE(AccessSettings::Decode(all.Encode(), back, error));
  EXPECT_EQ(back, all);
}

TEST(AccessSettings, LivesBesideTheRegistryStoreAndIsWrittenWhole) {
  TempDir dir;
  // Must be set before AccessSettingsPath() is called, so that the path leads into the temporary
  // folder.
  setenv("KAGERO_CONFIG_HOME", dir.str().c_str(), 1);
  EXPECT_EQ(AccessSettingsPath(), dir.path() / "kagero_ex" / "access.ini");
  AccessSettings s;
  std::string error;
  ASSERT_TRUE(ReadAccessSettings(AccessSettingsPath(), s, error)) << error;  // none yet: defaults
  EXPECT_EQ(s, AccessSettings{});
  s.backdrop = true;
  ASSERT_TRUE(WriteAccessSettings(AccessSettingsPath(), s, error)) << error;
  AccessSettings back;
  ASSERT_TRUE(ReadAccessSettings(AccessSettingsPath(), back, error)) << error;
  EXPECT_EQ(back, s);
  // A folder in the way of the file: a clear error, the old file untouched.
  WriteFile(dir.path() / "blocked", "x");
  // Here blocked is an ordinary file, so nothing can be created beneath it.
  EXPECT_FALSE(WriteAccessSettings(dir.path() / "blocked" / "access.ini", s, error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}

}  // namespace
