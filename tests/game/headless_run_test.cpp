// The game program's headless runner as scripts and tests call it: options, exit statuses,
// shots and the trace.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app_fixture.h"
#include "engine/archive/archive_keys.h"
#include "engine/task/task.h"
#include "platform/named_mutex.h"
#include "support/png_read.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Program {
  TempDir dir;
  TempDir runtime;
  // An install folder with the script archive alone: the game starts, and reports the four
  // missing archives in its error log.
  Program() { WriteFile(dir.path() / "msg.arc", BuildArchive({}, true, CArchiveKeySettings{}.dataKey)); }
  std::string err() const { return ReadText((dir.path() / "stderr.txt").string()); }
  std::string file(const char* name) const { return (dir.path() / name).string(); }
  // Runs kagero_ex_app with the arguments (a shell word list); returns the exit status.
  int Run(const std::string& args) const {
    const std::string command = "XDG_RUNTIME_DIR='" + runtime.str() + "' " KAGERO_BIN_DIR "/kagero_ex_app " + args +
                                " >/dev/null 2>'" + file("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST(HeadlessRun, ExitStatuses) {
  Program p;
  const std::string game = "--headless --install-dir '" + p.dir.str() + "'";
  EXPECT_EQ(p.Run(game + " --frames 3"), 0) << p.err();

  // Command-line mistakes: 2, with the reason.
  EXPECT_EQ(p.Run("--frobnicate"), 2);
  EXPECT_NE(p.err().find("unknown option '--frobnicate'"), std::string::npos) << p.err();
  EXPECT_EQ(p.Run(game + " --frames"), 2);
  EXPECT_EQ(p.Run(game + " --frames ten"), 2);
  EXPECT_EQ(p.Run("--install-dir '" + p.dir.str() + "' --shot 3:x.png"), 2);  // a window run takes no shots
  EXPECT_EQ(p.Run(game + " --shot 3"), 2);
  EXPECT_EQ(p.Run(game + " --frames 3 --seed -1"), 2);

  // A bad input line: 2, with the file's line number.
  std::ofstream(p.file("input.txt")) << "# clicks\n1 click left 10 10\n2 key down Entr\n";
  EXPECT_EQ(p.Run(game + " --frames 3 --input '" + p.file("input.txt") + "'"), 2);
  EXPECT_NE(p.err().find(":3:"), std::string::npos) << p.err();

  // Start-up refused: 1.
  setenv("XDG_RUNTIME_DIR", p.runtime.str().c_str(), 1);
  {
    CNamedMutex menu;
    ASSERT_TRUE(menu.Create("kagero_ex_menu"));
    EXPECT_EQ(p.Run(game + " --frames 3"), 1);
    EXPECT_NE(p.err().find("起動メニューが起動されています"), std::string::npos) << p.err();
  }
  {
    CNamedMutex other;
    ASSERT_TRUE(other.Create("kagero_ex_app"));
    EXPECT_EQ(p.Run(game + " --frames 3"), 1);
    EXPECT_NE(p.err().find("既にゲームが起動されています。"), std::string::npos) << p.err();
  }

  // A shot that cannot be written fails the run.
  EXPECT_EQ(p.Run(game + " --frames 3 --shot 2:'" + p.file("no/such/folder/x.png") + "'"), 3);
}

// Command lines that are refused before the game starts: the status, the reason on stderr, and
// nothing made on the way (no trace file, no lock, nothing in the folder named, no shot); then
// their near neighbours, which run.
TEST(HeadlessRun, CommandLinesRefusedBeforeAnythingIsWritten) {
  Program p;
  const std::string game = "--install-dir '" + p.dir.str() + "'";
  const std::filesystem::path missing = p.dir.path() / "no-such-game", bare = p.dir.path() / "bare";
  std::filesystem::create_directories(bare);
  std::ofstream(bare / "readme.txt") << "not a game\n";
  const std::string trace = p.file("trace.txt"), shot = p.file("shot.png");
  const std::string tail = " --trace '" + trace + "'";
  std::ofstream(p.file("input.txt")) << "2 terminate\n";
  std::filesystem::create_directories(p.dir.path() / "data" / "gra");  // one of the five folders is enough
  std::ofstream(p.file("a.jpg")) << "";  // stands in for nothing: the shot must not touch it
  const struct {
    std::string args;
    int status;
    std::string reason;
  } refused[] = {
      {"--headless --install-dir '" + missing.string() + "' --frames 3", 1, "no such folder"},
      {"--headless --install-dir '" + bare.string() + "' --frames 3", 1, "holds none of the game's archives"},
      {"--install-dir '" + bare.string() + "'", 1, "holds none of the game's archives"},  // with a window too
      {"--headless --data-dir '" + missing.string() + "' --frames 3", 1,
       "--data-dir '" + missing.string() + "': no such folder"},
      {"--headless --data-dir '" + bare.string() + "' --frames 3", 1,
       "holds none of the game's data folders (msg, gra, snd, dat, system)"},
      {"--data-dir '" + bare.string() + "' " + game, 1, "holds none of the game's data folders"},
      {"--headless --data-dir '" + p.dir.str() + "/data' --install-dir '" + missing.string() + "' --frames 3", 1,
       "--install-dir '" + missing.string() + "': no such folder"},
      {"--headless " + game + " --frames 3 --data-dir ''", 2, "--data-dir needs a folder"},
      {"--headless " + game, 2, "needs --frames N, --input FILE or --script NAME.txt"},
      {"--headless " + game + " --seed 4", 2, "needs --frames N"},
      {"--headless " + game + " --frames 3 --shot 4:'" + shot + "'", 2, "the run ends at frame 3"},
      {"--headless " + game + " --script main.txt --frames 3 --shot 9:'" + shot + "'", 2, "the run ends at frame 3"},
      {"--headless " + game + " --frames 3 --shot 2:'" + p.file("a.jpg") + "'", 2, "must end in .png"},
      {"--headless " + game + " --frames 3 --shot 2:'" + p.file("png") + "'", 2, "must end in .png"},
  };
  for (const auto& row : refused) {
    EXPECT_EQ(p.Run(row.args + tail), row.status) << row.args;
    EXPECT_NE(p.err().find(row.reason), std::string::npos) << row.args << "\n" << p.err();
    EXPECT_FALSE(std::filesystem::exists(trace)) << row.args;
    EXPECT_FALSE(std::filesystem::exists(missing)) << row.args;
    EXPECT_FALSE(std::filesystem::exists(shot)) << row.args;
    EXPECT_EQ(std::filesystem::file_size(p.file("a.jpg")), 0u) << row.args;
    EXPECT_TRUE(std::filesystem::is_empty(p.runtime.path())) << row.args;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bare), {}), 1) << row.args;
    EXPECT_FALSE(std::filesystem::exists(p.dir.path() / "sys")) << row.args;
  }

  const std::string accepted[] = {
      "--headless " + game + " --frames 3 --shot 3:'" + p.file("SHOT.PNG") + "'",
      "--headless " + game + " --input '" + p.file("input.txt") + "'",  // the input script ends it
      "--headless " + game + " --script main.txt",                      // the script's end ends it
      // A data folder needs no archives beside it: the bare folder is its install folder.
      "--headless --data-dir '" + p.dir.str() + "/data' --install-dir '" + bare.string() + "' --frames 2",
  };
  for (const std::string& args : accepted) EXPECT_EQ(p.Run(args + tail), 0) << args << "\n" << p.err();
  EXPECT_TRUE(std::filesystem::exists(p.file("SHOT.PNG")));
}

TEST(HeadlessRun, ShotsAndTraceOfARun) {
  Program p;
  const std::string shot = p.file("frame5.png"), trace = p.file("trace.txt");
  std::ofstream(p.file("input.txt")) << "2 key down Enter\n3 key up Enter\n6 quit\n16 click left 300 310\n";
  EXPECT_EQ(p.Run("--headless --install-dir '" + p.dir.str() + "' --frames 50 --seed 3 --input '" +
                  p.file("input.txt") + "' --shot 5:'" + shot + "' --trace '" + trace + "'"),
            0)
      << p.err();
  PngPicture picture;
  ASSERT_TRUE(ReadPngForTest(shot, picture));
  EXPECT_EQ(picture.width, 800);
  EXPECT_EQ(picture.height, 600);
  const std::string lines = ReadText(trace);
  EXPECT_NE(lines.find("0 start kagero_ex_app\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("quit confirmed\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find(" exit 0\n"), std::string::npos) << lines;
  // The error log of the install folder got the missing archives.
  EXPECT_NE(ReadText(p.file("GameErrorLog.txt")).size(), 0u);
}

// Without a display the player reads one line that says what to do, not a window error first.
TEST(WindowRun, WithoutADisplayOneLineSaysRunHeadless) {
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a graphics device is present";
  Program p;
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" +
                              p.runtime.str() + "' " KAGERO_BIN_DIR "/kagero_ex_app --install-dir '" + p.dir.str() +
                              "' >/dev/null 2>'" + p.file("stderr.txt") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = p.err();
  EXPECT_EQ(err.rfind("kagero_ex_app: no display available (", 0), 0u) << err;
  EXPECT_NE(err.find("; without a display, run with --headless\n"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.find("Create Window error"), std::string::npos) << err;
}

// A headless run keeps its own date (2000/01/01 00:00 plus the virtual time): the same run
// twice writes the same trace and the same error log, byte for byte.
TEST(HeadlessRun, TwoRunsWriteTheSameLogs) {
  Program p;
  // Five archives that are not archives: the run reports each in the error log.
  for (const char* name : {"msg.arc", "gra.arc", "snd.arc", "dat.arc", "system.arc"})
    std::ofstream(p.file(name)) << "x";
  std::string traces[2], errorLogs[2];
  for (int run = 0; run < 2; ++run) {
    std::filesystem::remove_all(p.dir.path() / "sys");
    std::filesystem::remove(p.dir.path() / "GameErrorLog.txt");
    const std::string trace = p.file("trace.txt");
    ASSERT_EQ(p.Run("--headless --install-dir '" + p.dir.str() + "' --frames 40 --trace '" + trace + "'"), 0)
        << p.err();
    traces[run] = ReadText(trace);
    errorLogs[run] = ReadText(p.file("GameErrorLog.txt"));
  }
  ASSERT_NE(errorLogs[0].find("2000/01/01 00:00 : "), std::string::npos) << errorLogs[0];
  EXPECT_NE(traces[0].find(" error-log 2000/01/01 00:00 : "), std::string::npos) << traces[0];
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_EQ(errorLogs[0], errorLogs[1]);
}

// What a screen draws into the back buffer is what the shot of that frame shows.
TEST(HeadlessRun, AShotShowsTheBackBufferOfItsFrame) {
  TempDir out;
  const std::string path = (out.path() / "f3.png").string();
  AppFixture f("", {{3, path}});
  CTask painter;
  painter.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    CDirectDrawSurface& back = f.app->draw().backBuffer();
    const PixelView v = back.View();
    const uint64_t frame = f.window->presenter().frameCount() + 1;  // the frame this update is drawn for
    if (frame == 1) f.app->title().CloseNow();                      // its start-up fades would draw the whole screen
    for (int y = 100; y < 110; ++y) {
      for (int x = 200; x < 220; ++x) {
        uint8_t* px = v.row(y) + x * 4;
        px[0] = static_cast<uint8_t>(frame * 10), px[1] = 0x40, px[2] = 0x80;
      }
    }
    back.MarkDirty(200, 100, 220, 110);
    // Drawn but not marked changed (after the first frame, which shows everything): never
    // reaches the screen.
    if (frame >= 2) {
      uint8_t* unmarked = v.row(300) + 300 * 4;
      unmarked[0] = unmarked[1] = unmarked[2] = 0x11;
    }
  });
  f.app->tasks().Insert(&painter, 0x80000000);
  EXPECT_EQ(f.Run(5), 0);
  PngPicture picture;
  ASSERT_TRUE(ReadPngForTest(path, picture));
  EXPECT_EQ(picture.at(205, 105)[0], 0x80);  // red
  EXPECT_EQ(picture.at(205, 105)[1], 0x40);
  EXPECT_EQ(picture.at(205, 105)[2], 30);  // blue: frame 3
  EXPECT_NE(picture.at(300, 300)[0], 0x11);
  // Around it, the screen as the program starts it: black.
  EXPECT_EQ(picture.at(2, 2)[0], 0);
  EXPECT_EQ(picture.at(2, 2)[1], 0);
  EXPECT_EQ(picture.at(2, 2)[2], 0);
}

}  // namespace

// A headless run recorded with --record replays with --input and the seed its header names:
// the same trace and the same last frame. A recorded file spoiled by hand is refused with its
// line number (status 2); a record that cannot be written is a command-line error.
TEST(HeadlessRun, RecordedInputReplaysTheRun) {
  Program p;
  const std::string game = "--headless --install-dir '" + p.dir.str() + "' --frames 40";
  std::ofstream(p.file("input.txt")) << "0 mouse 10 10\n2 key down Enter\n3 key up Enter\n6 quit\n"
                                        "9 press left 440 310\n10 release left\n12 wheel down 2\n20 key down Shift\n"
                                        "21 key down R\n22 key up R\n22 key up Shift\n";
  ASSERT_EQ(p.Run(game + " --seed 11 --input '" + p.file("input.txt") + "' --record '" + p.file("record.txt") +
                  "' --trace '" + p.file("t1.txt") + "' --shot 40:'" + p.file("s1.png") + "'"),
            0)
      << p.err();
  const std::string record = ReadText(p.file("record.txt"));
  EXPECT_NE(record.find("# seed 11, start at the title\n"), std::string::npos) << record;
  EXPECT_NE(record.find("# replay: kagero_ex_app --headless --input THIS_FILE --seed 11 --frames 40\n"),
            std::string::npos)
      << record;
  EXPECT_NE(record.find("\n9 mouse 440 310\n9 press left\n10 release left\n"), std::string::npos) << record;
  EXPECT_NE(record.find("# the run ended after frame 40 with status 0"), std::string::npos) << record;
  ASSERT_EQ(p.Run(game + " --seed 11 --input '" + p.file("record.txt") + "' --trace '" + p.file("t2.txt") +
                  "' --shot 40:'" + p.file("s2.png") + "'"),
            0)
      << p.err();
  EXPECT_EQ(ReadText(p.file("t1.txt")), ReadText(p.file("t2.txt")));
  EXPECT_EQ(ReadText(p.file("s1.png")), ReadText(p.file("s2.png")));

  // One line spoiled: refused before the run, with its line.
  std::string spoiled = record;
  const size_t at = spoiled.find("press left");
  spoiled.replace(at, 10, "press lfet");
  const int line = static_cast<int>(std::count(spoiled.begin(), spoiled.begin() + static_cast<long>(at), '\n')) + 1;
  std::ofstream(p.file("spoiled.txt")) << spoiled;
  EXPECT_EQ(p.Run(game + " --input '" + p.file("spoiled.txt") + "'"), 2);
  EXPECT_NE(p.err().find("spoiled.txt:" + std::to_string(line) + ": unknown button 'lfet'"), std::string::npos)
      << p.err();

  EXPECT_EQ(p.Run(game + " --record '" + p.file("no/such/folder/r.txt") + "'"), 2);
  EXPECT_NE(p.err().find("cannot be written"), std::string::npos) << p.err();
}
