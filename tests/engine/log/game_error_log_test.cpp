/*
 * Checks the error log that players see and the engine's diagnostic log. The first stamps a
 * message, cuts it to a fixed byte length, appends it to a file and sends it to the window title,
 * or to a message box when it isn't quiet. The second remembers its last message and writes a file
 * only once enabled. Times come from a fixed source or a virtual clock, so whole lines can be
 * compared.
 */
#include "engine/log/game_error_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/engine_log.h"
#include "platform/clock.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

struct TitleRecorder : IWindowTitle {
  // The text is copied because a string_view need not outlive the call.
  void SetTitleText(std::string_view text) override { titles.emplace_back(text); }
  std::vector<std::string> titles;
};

std::tm FixedTime() {
  // Years count from 1900 and months from 0, so 11 is December and the stamp reads "2026/12/31
  // 09:05".
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 9;
  t.tm_min = 5;
  return t;
}

class GameErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any test logs, so that no line has the real time and the boxes are recorded
    // without echo.
    log.SetTimeSource(FixedTime);
    log.SetMessageBox(&box);
    box.SetEcho(false);
    path = dir.path() / "GameErrorLog.txt";
  }
  TempDir dir;
  std::filesystem::path path;
  CGameErrorLog log;
  CHeadlessMessageBox box;
  TitleRecorder title;
};

TEST_F(GameErrorLogTest, ReportAppendsStampedLineAndShowsItInTheTitle) {
  log.Init(1, &title, path.string());
  const std::string message = SJ("[×]ファイルがアーカイブファイル内に見つかりませんでした");
  log.Report(message, "bg01.bmp");
  log.Report(message, "%s%n.bmp");  // outside text is never a format
  const std::string first = "2026/12/31 09:05 : " + message + " [bg01.bmp]";
  const std::string second = "2026/12/31 09:05 : " + message + " [%s%n.bmp]";
  EXPECT_EQ(ReadAll(path), first + "\n" + second + "\n");
  ASSERT_FALSE(title.titles.empty());
  // The title gets the same stamped line as the file, without the line end.
  EXPECT_EQ(title.titles.back(), second);
  EXPECT_TRUE(box.shown().empty());  // quiet
}

TEST_F(GameErrorLogTest, NotQuietShowsABoxCaptionedError) {
  log.Init(0, &title, path.string());
  log.Log("broken");
  ASSERT_EQ(box.shown().size(), 1u);
  EXPECT_EQ(box.shown()[0].caption, "Error");
  EXPECT_EQ(box.shown()[0].text, "2026/12/31 09:05 : broken");
}

TEST_F(GameErrorLogTest, BeforeInitReportsGoToAMessageBoxOnly) {
  // Without Init the log has no file name, so the box is the only place left for the message.
  log.Log("early");
  EXPECT_EQ(box.shown().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(GameErrorLogTest, LongLineIsCutOnACharacterBoundaryWithOneLineEnd) {
  log.Init(1, nullptr, path.string());
  // The stamp is 19 bytes; 239 ASCII bytes bring the line to 258, and a two-byte character
  // would then end at 260: it must be dropped whole.
  std::string text(239, 'x');
  text += SJ("遠景") + "\r\n";
  log.Log(text);
  const std::string written = ReadAll(path);
  ASSERT_EQ(written.back(), '\n');
  // The 258 bytes kept plus a single "\n"; the caller's own "\r\n" is not carried over.
  EXPECT_EQ(written.size(), 258u + 1u);
  EXPECT_EQ(written.find('\r'), std::string::npos);
  // 19 + 238 + 2 = 259, the longest line allowed, so here the two-byte character stays.
  log.Log(std::string(238, 'y') + SJ("遠"));  // exactly 259 bytes: kept whole
  EXPECT_EQ(log.lastLine().size(), 259u);
}

TEST(EngineLog, KeepsLastMessageAndFormatsSafely) {
  CEngineLog engineLog;
  engineLog.Printf("DirectDrawCreate = %d", -5);
  EXPECT_EQ(engineLog.LastMessage(), "DirectDrawCreate = -5");
  engineLog.Printf("%s", std::string(1000, 'a').c_str());
  // Overlong formatted text is cut to 511 characters rather than refused.
  EXPECT_EQ(engineLog.LastMessage().size(), 511u);
  engineLog.WriteNumber(42);
  EXPECT_EQ(engineLog.LastMessage(), "42");
}

TEST(EngineLog, AppendsLinesOnlyWhenEnabled) {
  TempDir dir;
  CEngineLog engineLog;
  engineLog.SetFileName((dir.path() / "errorlog.txt").string());
  engineLog.Write("off");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "errorlog.txt"));
  engineLog.SetEnabled(1);
  engineLog.Write("CreateWindow");
  const std::string text = ReadAll(dir.path() / "errorlog.txt");
  // "MM/DD/YY HH:MM:SS : CreateWindow\n"
  ASSERT_EQ(text.size(), 8u + 1u + 8u + 3u + 12u + 1u);
  // Date, space and time take 8 + 1 + 8 = 17 characters. They come from the real clock here, so
  // only the text after them is compared.
  EXPECT_EQ(text.substr(17), " : CreateWindow\n");
}

TEST(EngineLog, LinesCarryTheDateOfTheApplicationsClock) {
  TempDir dir;
  CEngineLog engineLog;
  // 10,800,000 + 240,000 + 5,000 = 11,045,000 milliseconds, which is 03:04:05 on the clock's first
  // day, written as 01/01/00.
  CVirtualClock clock(3 * 3600 * 1000 + 4 * 60 * 1000 + 5 * 1000);
  engineLog.SetFileName((dir.path() / "errorlog.txt").string());
  engineLog.SetEnabled(1);
  engineLog.SetClock(&clock);
  engineLog.Write("CDraw Initializing");
  EXPECT_EQ(ReadAll(dir.path() / "errorlog.txt"), "01/01/00 03:04:05 : CDraw Initializing\n");
}

}  // namespace
