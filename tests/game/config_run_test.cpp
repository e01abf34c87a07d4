// The config screen in the whole program, headless: opened over a game by its key, a click on
// full screen switches the display at once, a click on the music bar changes the music
// channels' volume at once, the right button closes it and writes "option.dat", and the next
// start opens with what was chosen.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "engine/task/task.h"
#include "game/game_app.h"
#include "game/input_codes.h"
#include "game/script/message/message_display.h"
#include "game/script/state/option_file.h"
#include "platform/sjis.h"
#include "support/test_game.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A game whose one page waits for a click, and the config screen's button table: record r is
// 40 by 20 at (40 (r - 1), 20).
// With the accessibility records, 26 to 28 are 40 by 20 at (40 (r - 26), 60).
void WriteGame(const std::filesystem::path& folder) {
  std::string table = "header,43\r\n";
  for (int r = 1; r <= 20; ++r)
    table += std::to_string(r) + ",b," + std::to_string(40 * (r - 1)) + ",20,40,20,0,0,40,0,80,0,120,0\r\n";
  for (int r = 21; r <= 25; ++r) table += std::to_string(r) + ",bar,0,0,0,0,-1,0,-1,0,-1,0,-1,0\r\n";
  for (int r = 26; r <= 28; ++r)
    table += std::to_string(r) + ",a," + std::to_string(40 * (r - 26)) + ",60,40,20,0,0,40,0,80,0,120,0\r\n";
  WriteTestGame(folder,
                TestGame{.script = SJ("<WinOn>\r\n一頁だけ。<KW>\r\n"), .definitions = {{"system3-1.lib", table}}});
}

struct ConfigGameRun {
  AppFixture f;
  CHeadlessWindow* window = nullptr;

  ConfigGameRun(const std::filesystem::path& install, const char* input) {
    f.app.reset();  // the fixture's own install folder is not this one
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(input, "test", events, error)) << error;
    auto w = std::make_unique<CHeadlessWindow>(f.clock, std::move(events), std::vector<ShotRequest>{}, false);
    window = w.get();
    CGameApp::Settings settings;
    settings.installDir = install.string();
    settings.script = "main.txt";
    f.app = std::make_unique<CGameApp>(std::move(w), f.clock, f.box, f.trace, settings);
    f.app->inputActions().Assign(kInputEsc, kActionConfig);  // there is no key assignment file
  }
};

TEST(ConfigRun, ChangesApplyAtTheClickAndSurviveARestart) {
  TempDir install;
  WriteGame(install.path());
  const int musicX = 356 + 30 * 3 + 5, musicY = 431 + 5;  // the music bar's fourth step
  {
    // The new game fades in over 1000 ms (30 frames); Esc opens the screen, whose own fade-in
    // takes 500 ms; then full screen (record 2), the music bar, and the right button.
    const std::string input =
        "40 key down Esc\n40 key up Esc\n"
        "65 click left 60 30\n"
        "70 click left " +
        std::to_string(musicX) + " " + std::to_string(musicY) +
        "\n"
        "80 click right 400 300\n";
    ConfigGameRun run(install.path(), input.c_str());
    CGameApp& app = *run.f.app;
    struct Seen {
      bool configOpen = false, gameRunning = false, fullScreen = false;
      int musicVolume = 0;
    };
    std::vector<std::pair<uint64_t, Seen>> seen;
    COptionBlock written;
    bool fileRead = false;
    CTask probe;
    probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
      const uint64_t frame = run.window->presenter().frameCount();
      if (frame == 38 || frame == 70 || frame == 78 || frame == 110)
        seen.emplace_back(
            frame, Seen{app.config().IsRunning(), app.gameMain().IsRunning(), run.window->presenter().IsFullScreen(),
                        app.systemSounds().channel(0).categoryVolume()});
      if (frame == 110) {
        // Written when the screen closed, long before the run's end writes it again.
        CVariableTable variables;
        CPictureSeenFlags flags;
        std::string error;
        fileRead = option_file::Read(install.path() / "sys" / "option.dat", variables, written, flags, &error);
      }
    });
    app.tasks().Insert(&probe, 0x80000000);
    EXPECT_EQ(run.f.Run(120), 0);
    const std::string trace = run.f.Trace();
    ASSERT_EQ(seen.size(), 4u) << trace;
    // Frame 38: the game. 70: the screen over it, full screen at the click. 78: the music
    // channels at level 3 (-3000) at the click, before the screen closes. 110: the game again.
    EXPECT_FALSE(seen[0].second.configOpen);
    EXPECT_FALSE(seen[0].second.fullScreen);
    EXPECT_EQ(seen[0].second.musicVolume, -250);  // the default music level 8
    EXPECT_TRUE(seen[1].second.configOpen);
    EXPECT_FALSE(seen[1].second.gameRunning);
    EXPECT_TRUE(seen[1].second.fullScreen);
    EXPECT_EQ(seen[2].second.musicVolume, -3000);
    EXPECT_TRUE(seen[2].second.configOpen);
    EXPECT_FALSE(seen[3].second.configOpen);
    EXPECT_TRUE(seen[3].second.gameRunning);
    EXPECT_TRUE(Has(trace, " config open over the game\n")) << trace;
    EXPECT_TRUE(Has(trace, " config options 5=0\n")) << trace;
    EXPECT_TRUE(Has(trace, " config options 16=3\n")) << trace;
    EXPECT_TRUE(Has(trace, " sound applying volumes: master 9 music 3 effects 9 voice 9, mutes 0 0 0 0\n")) << trace;
    EXPECT_TRUE(Has(trace, " saved sys/option.dat\n")) << trace;
    ASSERT_TRUE(fileRead);
    EXPECT_EQ(written[COptionBlock::kWindowed], 0);
    EXPECT_EQ(written[COptionBlock::kMusicLevel], 3);
  }
  {
    ConfigGameRun run(install.path(), "");
    std::vector<bool> full;
    CTask probe;
    probe.SetPhaseHandler(CTask::kUpdatePhase, [&] { full.push_back(run.window->presenter().IsFullScreen()); });
    run.f.app->tasks().Insert(&probe, 0x80000000);
    EXPECT_EQ(run.f.Run(3), 0);
    EXPECT_EQ(run.f.app->gameMain().options()[COptionBlock::kWindowed], 0);
    EXPECT_EQ(run.f.app->gameMain().options()[COptionBlock::kMusicLevel], 3);
    ASSERT_GE(full.size(), 2u);
    EXPECT_TRUE(full[1]);  // opens in full screen
    EXPECT_EQ(run.f.app->systemSounds().channel(0).categoryVolume(), -3000);
  }
}

// Without the game screen (the game main also runs under the title at start-up) the config key
// opens nothing over the game.
TEST(ConfigRun, TheKeyOpensNothingWithoutAGame) {
  AppFixture f("10 key down Esc\n10 key up Esc\n");
  f.app->inputActions().Assign(kInputEsc, kActionConfig);
  EXPECT_EQ(f.Run(20), 0);
  EXPECT_FALSE(Has(f.Trace(), " config open")) << f.Trace();
}

// Each accessibility record of the screen over a game: its setting goes into "access.ini" at
// the click (not into "option.dat"), takes effect at once, and the next start has it.
TEST(ConfigRun, AccessRecordsAreAppliedAtTheClickAndStoredInAccessIni) {
  const struct {
    int record;
    const char* line;
  } table[] = {{26, "self_voicing=1"}, {27, "large_text=1"}, {28, "backdrop=1"}};
  for (const auto& row : table) {
    TempDir install, config;
    setenv("KAGERO_CONFIG_HOME", config.str().c_str(), 1);
    WriteGame(install.path());
    const std::string input = "40 key down Esc\n40 key up Esc\n65 click left " +
                              std::to_string(40 * (row.record - 26) + 20) + " 70\n80 click right 400 300\n";
    auto effect = [&](CGameApp& app) {
      const auto& aids = app.gameMain().messages()->windows().displayAids();
      return std::array<bool, 3>{app.voicing().on(), aids.largeText, aids.backdrop};
    };
    std::array<bool, 3> want{};
    want[static_cast<size_t>(row.record - 26)] = true;
    {
      ConfigGameRun run(install.path(), input.c_str());
      std::vector<std::array<bool, 3>> seen;
      CTask probe;
      probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
        const uint64_t frame = run.window->presenter().frameCount();
        if (frame == 60 || frame == 70) seen.push_back(effect(*run.f.app));
      });
      run.f.app->tasks().Insert(&probe, 0x80000000);
      EXPECT_EQ(run.f.Run(110), 0);
      const std::string trace = run.f.Trace();
      ASSERT_EQ(seen.size(), 2u) << trace;
      EXPECT_EQ(seen[0], (std::array<bool, 3>{})) << row.record;
      EXPECT_EQ(seen[1], want) << row.record << "\n" << trace;  // at the click, the screen still open
      EXPECT_TRUE(Has(trace, " config access record " + std::to_string(row.record) + " on\n")) << trace;
      EXPECT_FALSE(Has(trace, " config options ")) << trace;
      std::ifstream in(config.path() / "kagero_ex" / "access.ini");
      std::stringstream stored;
      stored << in.rdbuf();
      EXPECT_TRUE(Has(stored.str(), std::string(row.line) + "\n")) << stored.str();
    }
    ConfigGameRun next(install.path(), "");
    EXPECT_EQ(next.f.Run(3), 0);
    EXPECT_EQ(effect(*next.f.app), want) << row.record;
  }
  unsetenv("KAGERO_CONFIG_HOME");
}

}  // namespace
