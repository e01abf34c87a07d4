#include "game/script/save_game.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/game_system_commands.h"
#include "game/script/message/message_display.h"
#include "platform/atomic_file.h"
#include "platform/sjis.h"
#include "support/script_run_fixture.h"
#include "tools/fixtures/image_files.h"

namespace {

const char* kScript =
    "<WinOn><SceneSet 春>\r\n【千】\r\n一頁目<KW><WinClear>\r\n<Mov r,7><JumpR "
    "sub>\r\n二頁目<KW><WinClear>\r\n三頁目<KW>"
    "<TitleReturn>\r\n[sub]\r\n<Return>\r\n";

std::string Slurp(const std::filesystem::path& p) {
  std::string s;
  ReadWholeFile(p, s, 64 << 20);
  return s;
}

// Frames until the game waits at a click for the n-th time (each frame answers one wait).
void PlayTo(RunFixture& f, CScriptRun& run, int page) {
  run.gameMain().SetAnswerClickWaits(false);
  int seen = 0;
  for (int i = 0; i < 200 && seen < page; ++i) {
    f.Frames(1);
    if (run.interpreter().waitingForClick()) {
      if (++seen == page) break;
      run.interpreter().SetInput(CScriptInterpreter::kInputAdvance);
      f.Frames(1);  // completes the text
      run.interpreter().SetInput(CScriptInterpreter::kInputAdvance);
    }
  }
}

struct Snapshot {
  std::string file;
  int position = 0;
  int r = 0;
  std::string scene, text;
  int depth = 0;
  bool operator==(const Snapshot&) const = default;
};
Snapshot Take(CScriptRun& run) {
  CScriptInterpreter& in = run.interpreter();
  return {in.script().fileName,     in.position(),         run.state().variables.NumberValue("r"), in.sceneName(),
          run.saves().WindowText(), in.returnStack().count};
}

// A game saved at a click wait comes back in a new run where it was: script and position,
// variables, scene name, the window's text, waiting for the click.
TEST(SaveGame, SavedAtAClickWaitLoadsInANewRun) {
  RunFixture f(SJ(kScript));
  auto run = f.Make();
  run->Load();
  run->gameMain().StartGame("main.txt");
  PlayTo(f, *run, 2);
  ASSERT_TRUE(run->interpreter().waitingForClick());
  const Snapshot saved = Take(*run);
  EXPECT_EQ(saved.r, 7);
  EXPECT_NE(saved.text.find(SJ("二頁目")), std::string::npos);
  std::string error;
  ASSERT_EQ(run->SaveGame("saveq.sav", &error), 1) << error;
  const std::string bytes = Slurp(f.dir.path() / "save" / "saveq.sav");
  save_data::SaveData d;
  ASSERT_TRUE(save_data::Decode(bytes, d, &error)) << error;
  EXPECT_EQ(d.sceneName, SJ("春"));

  f.tasks.RemoveAll();
  run.reset();
  auto next = f.Make();
  next->Load();
  ASSERT_EQ(next->LoadGame("saveq.sav", &error), 1) << error;
  EXPECT_TRUE(next->gameMain().gameInProgress());
  EXPECT_EQ(Take(*next), saved);
  EXPECT_TRUE(next->interpreter().waitingForClick());
  // The game goes on from there: two clicks end the page, the next page follows.
  next->interpreter().SetInput(CScriptInterpreter::kInputAdvance);
  f.Frames(1);
  next->interpreter().SetInput(CScriptInterpreter::kInputAdvance);
  f.Frames(2);
  EXPECT_NE(next->saves().WindowText().find(SJ("三頁目")), std::string::npos);
}

// A save made on the screen SaveRun opened holds the save-screen flag: its load goes on after
// SaveRun at once, with no click wait. The flag is not kept by the loaded game, so a later save
// at a click wait loads waiting for its click again.
TEST(SaveGame, ASaveFromTheSaveRunScreenGoesOnWithoutAClickWait) {
  RunFixture f(SJ("一頁目<KW><WinClear><SaveRun>二頁目<KW>三頁目<KW>"));
  auto run = f.Make();
  run->Load();
  int opened = 0;
  run->system().SetSaveScreen([&opened] { return ++opened, true; });
  run->gameMain().StartGame("main.txt");
  PlayTo(f, *run, 1);
  run->interpreter().SetInput(CScriptInterpreter::kInputAdvance);
  f.Frames(1);
  run->interpreter().SetInput(CScriptInterpreter::kInputAdvance);
  f.Frames(2);
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(run->interpreter().saveScreenRun, 1);
  EXPECT_FALSE(run->interpreter().waitingForClick());
  std::string error;
  ASSERT_EQ(run->SaveGame("save3.sav", &error), 1) << error;
  save_data::SaveData d;
  ASSERT_TRUE(save_data::Decode(Slurp(f.dir.path() / "save" / "save3.sav"), d, &error)) << error;
  EXPECT_EQ(d.fromSaveScreen, 1);

  f.tasks.RemoveAll();
  run.reset();
  auto next = f.Make();
  next->Load();
  ASSERT_EQ(next->LoadGame("save3.sav", &error), 1) << error;
  EXPECT_FALSE(next->interpreter().waitingForClick());
  EXPECT_EQ(next->interpreter().saveScreenRun, 0);
  f.Frames(2);  // on to the next page by itself
  ASSERT_TRUE(next->interpreter().waitingForClick());
  EXPECT_NE(next->saves().WindowText().find(SJ("二頁目")), std::string::npos);
  ASSERT_EQ(next->SaveGame("saveq.sav", &error), 1) << error;
  ASSERT_TRUE(save_data::Decode(Slurp(f.dir.path() / "save" / "saveq.sav"), d, &error)) << error;
  EXPECT_EQ(d.fromSaveScreen, 0);
}

// The thumbnail is the scene scaled to 104 x 78, each pixel the centre of its cell, rows from
// the top, B G R.
TEST(SaveGame, TheThumbnailIsTheSceneScaledDown) {
  imagefiles::BmpLayout bg;
  bg.width = 800;
  bg.height = 600;
  bg.pixel = [](int x, int y) { return 0xFF000000u | (y < 300 ? 0x204080u : 0xC0A060u) | (x < 400 ? 0 : 0x10u); };
  RunFixture f("<ImageLoad 0,bg.bmp,0,0>\r\n一頁目<KW>", {{"bg.bmp", imagefiles::MakeBmp(bg)}});
  auto run = f.Make();
  run->Load();
  run->gameMain().StartGame("main.txt");
  PlayTo(f, *run, 1);
  const std::string rows = run->saves().Thumbnail();
  ASSERT_EQ(rows.size(), save_data::kThumbnailBytes);
  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * save_data::kThumbnailWidth + static_cast<size_t>(x)) * 3;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", static_cast<uint8_t>(rows[i + 2]), static_cast<uint8_t>(rows[i + 1]),
                  static_cast<uint8_t>(rows[i]));
    return std::string(hex);
  };
  EXPECT_EQ(at(0, 0), "204080");
  EXPECT_EQ(at(103, 0), "204090");
  EXPECT_EQ(at(0, 77), "C0A060");
  EXPECT_EQ(at(103, 77), "C0A070");
}

// A damaged or missing save is refused and the running game is untouched.
TEST(SaveGame, ADamagedSaveLeavesTheRunningGameAlone) {
  RunFixture f(SJ(kScript));
  auto run = f.Make();
  run->Load();
  run->gameMain().StartGame("main.txt");
  PlayTo(f, *run, 2);
  ASSERT_EQ(run->SaveGame("save1.sav"), 1);
  std::string bytes = Slurp(f.dir.path() / "save" / "save1.sav");
  PlayTo(f, *run, 2);  // on to the third page
  const Snapshot before = Take(*run);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut in the windows", bytes.substr(0, save_data::kWindowsOffset + 100)},
      {"one byte short", bytes.substr(0, bytes.size() - 1)},
      {"foreign file", std::string(bytes.size(), 'x')},
      {"position past the script",
       [&] {
         std::string b = bytes;
         b.replace(save_data::kPositionOffset, 4, std::string("\xff\xff\x00\x00", 4));
         return b;
       }()},
      {"script that does not exist",
       [&] {
         std::string b = bytes;
         b.replace(save_data::kScriptNameOffset, 9, std::string("gone.txt\0", 9));
         return b;
       }()},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileAtomically(f.dir.path() / "save" / "bad.sav", c.bytes));
    std::string error;
    EXPECT_EQ(run->LoadGame("bad.sav", &error), 0) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(Take(*run), before) << c.what;
    EXPECT_TRUE(run->gameMain().gameInProgress()) << c.what;
  }
  std::string error;
  EXPECT_EQ(run->LoadGame("never.sav", &error), 0);
  EXPECT_EQ(Take(*run), before);
}

// Loading the last choice's save keeps it; loading any other save deletes it, and so does a
// new game.
TEST(SaveGame, TheLastChoiceSaveSurvivesItsOwnLoad) {
  RunFixture f(SJ(kScript));
  auto run = f.Make();
  run->Load();
  run->gameMain().StartGame("main.txt");
  PlayTo(f, *run, 1);
  ASSERT_EQ(run->SaveGame("save_sel.sav"), 1);
  ASSERT_EQ(run->SaveGame("saveq.sav"), 1);
  const auto sel = f.dir.path() / "save" / "save_sel.sav";
  EXPECT_EQ(run->LoadGame("save_sel.sav"), 1);
  EXPECT_TRUE(std::filesystem::exists(sel));
  EXPECT_EQ(run->LoadGame("saveq.sav"), 1);
  EXPECT_FALSE(std::filesystem::exists(sel));
  ASSERT_EQ(run->SaveGame("save_sel.sav"), 1);
  run->gameMain().StartGame("main.txt");
  EXPECT_FALSE(std::filesystem::exists(sel));
}

TEST(SaveGame, RefusedOutsideAGameStartedFromTheTitle) {
  RunFixture f(SJ(kScript));
  auto run = f.Make();
  run->Load();
  run->gameMain().StartGame("main.txt");
  PlayTo(f, *run, 1);
  run->interpreter().gameOrigin = 5;
  std::string error;
  EXPECT_EQ(run->SaveGame("saveq.sav", &error), 0);
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "save" / "saveq.sav"));
}

// A save killed half-way leaves the previous save whole.
TEST(SaveGame, AKilledSaveKeepsThePreviousOne) {
  RunFixture f(SJ(kScript));
  auto run = f.Make();
  run->Load();
  run->gameMain().StartGame("main.txt");
  PlayTo(f, *run, 1);
  ASSERT_EQ(run->SaveGame("save2.sav"), 1);
  const auto path = f.dir.path() / "save" / "save2.sav";
  const std::string previous = Slurp(path);
  PlayTo(f, *run, 2);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    static int s_ready;
    s_ready = ready[1];
    // Past a 64 KB file size limit the kernel raises SIGXFSZ; its handler says so and waits.
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = 64 << 10;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, [](int) {
      if (::write(s_ready, "k", 1) != 1) ::_exit(1);
      for (;;) ::pause();
    });
    run->SaveGame("save2.sav");
    ::_exit(1);
  }
  ::close(ready[1]);
  char said = 0;
  const bool mid = ::read(ready[0], &said, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(mid && said == 'k') << "the child did not stop inside its save";
  EXPECT_EQ(Slurp(path), previous);
  std::string error;
  save_data::SaveData d;
  EXPECT_TRUE(save_data::Decode(Slurp(path), d, &error)) << error;
}

TEST(SaveGame, HighlightTableRowsAreBounded) {
  const auto rows =
      ParseHighlightTable("a.bmp,b.bmp\r\n" + std::string(40, 'x') + ",c.bmp\r\n,d.bmp\r\ne.bmp , f.bmp\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].picture, "a.bmp");
  EXPECT_EQ(rows[1].replacement, "f.bmp");
}

}  // namespace
