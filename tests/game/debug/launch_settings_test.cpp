// The launch-settings record: its 304 bytes, the --debug-settings settings, and its file.
#include "game/debug/launch_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

uint32_t Word(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return v;
}

TEST(LaunchSettings, RecordLayoutAndRoundTrip) {
  LaunchSettings s;
  std::string error;
  ASSERT_TRUE(
      LaunchSettings::ApplyArgument("debug-window=1,error-dialog=1,no-dialog=1,data-path=/games/kagero", s, error))
      << error;
  const std::string bytes = s.Encode();
  ASSERT_EQ(bytes.size(), 304u);
  EXPECT_EQ(Word(bytes, 0), 1u);   // debug window
  EXPECT_EQ(Word(bytes, 4), 0u);   // data from folders
  EXPECT_EQ(Word(bytes, 8), 1u);   // errors in dialogs
  EXPECT_EQ(Word(bytes, 36), 1u);  // no dialog next time
  EXPECT_EQ(Word(bytes, 40), 1u);  // use the custom path
  EXPECT_EQ(bytes.substr(44, 14), "/games/kagero" + std::string(1, '\0'));

  LaunchSettings back;
  ASSERT_TRUE(LaunchSettings::Decode(bytes, back));
  EXPECT_EQ(back.Encode(), bytes);
  EXPECT_TRUE(back.debugWindow && back.errorDialog && back.noDialog && back.useCustomPath);
  EXPECT_FALSE(back.dataFromFolder || back.dataReset);
  EXPECT_EQ(back.customPath, "/games/kagero");

  // Bytes the record does not name are kept as read; a path field without its terminator is
  // cut at the field's end, never read past it.
  std::string odd = bytes;
  odd[20] = 'x';
  for (size_t i = 44; i < 304; ++i) odd[i] = 'p';
  ASSERT_TRUE(LaunchSettings::Decode(odd, back));
  EXPECT_EQ(back.Encode()[20], 'x');
  EXPECT_EQ(back.customPath, std::string(259, 'p'));

  // A record of another size is refused and leaves what it was decoded into alone.
  EXPECT_FALSE(LaunchSettings::Decode(bytes.substr(0, 303), back));
  EXPECT_FALSE(LaunchSettings::Decode(bytes + '\0', back));
  EXPECT_EQ(back.customPath, std::string(259, 'p'));
}

TEST(LaunchSettings, BadSettingsAreRefusedWholeWithTheirReason) {
  const struct {
    std::string argument;
    const char* reason;
  } bad[] = {
      {"", "needs NAME=VALUE"},
      {"debug-window", "is not NAME=VALUE"},
      {"=1", "is not NAME=VALUE"},
      {"debug-window=1,", "is not NAME=VALUE"},
      {"debug-window=2", "takes 0 or 1, not '2'"},
      {"debug-window=yes", "takes 0 or 1"},
      {"debug-window=", "takes 0 or 1"},
      {"error-dialog=1,frobnicate=1", "unknown setting 'frobnicate'"},
      {"Debug-Window=1", "unknown setting"},
      {"data-path=" + std::string(260, 'd'), "longer than 259 bytes"},
  };
  for (const auto& row : bad) {
    LaunchSettings s;
    std::string error;
    EXPECT_FALSE(LaunchSettings::ApplyArgument(row.argument, s, error)) << row.argument;
    EXPECT_NE(error.find(row.reason), std::string::npos) << row.argument << ": " << error;
    EXPECT_FALSE(s.debugWindow || s.errorDialog) << row.argument;  // nothing of a refused argument is taken
  }
  LaunchSettings s;
  std::string error;
  ASSERT_TRUE(LaunchSettings::ApplyArgument("data-path=" + std::string(259, 'd'), s, error)) << error;
  ASSERT_TRUE(LaunchSettings::ApplyArgument("data-path=", s, error)) << error;
  EXPECT_FALSE(s.useCustomPath);
}

TEST(LaunchSettings, FileBesideTheRegistryStore) {
  TempDir dir;
  const auto path = dir.path() / "kagero_ex" / "launch.dat";
  LaunchSettings s;
  std::string error;
  EXPECT_TRUE(ReadLaunchSettings(path, s, error)) << error;  // none yet: the defaults
  EXPECT_FALSE(s.debugWindow);
  s.dataReset = true;
  ASSERT_TRUE(WriteLaunchSettings(path, s, error)) << error;
  LaunchSettings back;
  ASSERT_TRUE(ReadLaunchSettings(path, back, error)) << error;
  EXPECT_TRUE(back.dataReset);

  WriteFile(path, "short");
  LaunchSettings damaged;
  EXPECT_FALSE(ReadLaunchSettings(path, damaged, error));
  EXPECT_NE(error.find("304-byte record"), std::string::npos) << error;
  EXPECT_FALSE(damaged.dataReset);

  setenv("KAGERO_CONFIG_HOME", dir.str().c_str(), 1);
  EXPECT_EQ(LaunchSettingsPath(), path);
}

}  // namespace
