// The input of a system screen in the whole program, headless: the screen reads its clicks and
// keys itself, and the application's routing does not also carry them out as game actions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "engine/task/task.h"
#include "game/input_codes.h"
#include "game/script/message/message_layout.h"
#include "platform/sjis.h"
#include "support/test_game.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A game of one page that waits for a click; no screen has its pictures or tables.
void WriteGame(const std::filesystem::path& dir) {
  WriteTestGame(dir, TestGame{.script = SJ("<WinOn>\r\n一頁だけ。<KW>\r\n")});
}

// The mouse buttons assigned as a game could have them: the left button decides, the right one
// quits (on the game screen the right button follows its own option and never asks this).
void AssignKeys(CInputActionTable& actions) {
  actions.Assign(kInputLeftButton, kActionDecide);
  actions.Assign(kInputRightButton, kActionQuit);
  actions.Assign(kInputEnter, kActionDecide2);
  actions.Assign(kInputDelete, kActionHideWindow);
  actions.Assign(kInputEsc, kActionConfig);
  actions.Assign(kInputF1, kActionSave);
  actions.Assign(kInputF1 + 1, kActionLoad);
  actions.Assign(kInputHome, kActionBacklog);
  actions.Assign(kInputF1 + 9, kActionReturnToTitle);
}

// The screens that can show over the game, each with its key and its trace line.
struct ScreenOverGame {
  const char* screen;
  const char* key;
  const char* opened;
};
constexpr ScreenOverGame kScreensOverGame[] = {
    {"config", "Esc", " config open over the game\n"},
    {"save", "F1", " saveload open save page 0 slot 0\n"},
    {"load", "F2", " saveload open load page 0 slot 0\n"},
    {"backlog", "Home", " backlog open 1 pages\n"},
};

// A game started at frame 3 on the fixture game, with a page in its backlog at frame 44 (as a
// cleared window leaves it), and a probe run at every update.
struct GameWithScreens {
  AppFixture f;
  CTask probe;
  GameWithScreens(const std::string& input, std::function<void(uint64_t frame)> look) : f(input.c_str()) {
    WriteGame(f.install.path());
    AssignKeys(f.app->inputActions());
    f.NewGameAt(3);
    probe.SetPhaseHandler(CTask::kUpdatePhase, [this, look = std::move(look)] {
      const uint64_t frame = f.window->presenter().frameCount();
      if (frame == 44) {
        MessageWindow page{};
        page.Reset();
        message_layout::AppendText(page, MessageTextState{}, "a");
        f.app->gameMain().task()->backlog().AddPage(page);
      }
      look(frame);
    });
    f.app->tasks().Insert(&probe, 0x80000000);
  }
  bool ScreenOpen() const {
    CGameApp& app = *f.app;
    return app.config().IsRunning() || app.saveLoad().IsRunning() || app.history().IsRunning();
  }
};

// Over the game: the player hides the windows, opens a screen, clicks on it and presses Enter
// (neither may show the windows under it), and leaves it with the right button (which must not
// also ask to quit). The windows are still hidden on the game screen afterwards.
TEST(ScreenInput, AScreenOverTheGameKeepsItsClicksFromTheGame) {
  for (const ScreenOverGame& c : kScreensOverGame) {
    // The new game fades in over its first 1000 ms (30 frames).
    const std::string input = std::string("40 key down Delete\n40 key up Delete\n45 key down ") + c.key +
                              "\n45 key up " + c.key +
                              "\n62 key down Enter\n62 key up Enter\n65 click left 400 300\n75 click right 400 300\n";
    bool screenOpen = false, screenClosed = false;
    int hiddenUnder = -1, hiddenAfter = -1;
    GameWithScreens run(input, [&](uint64_t frame) {
      CGameApp& app = *run.f.app;
      if (frame == 72) screenOpen = run.ScreenOpen(), hiddenUnder = app.gameMain().run().interpreter().windowsHidden;
      if (frame == 110) {
        screenClosed = !run.ScreenOpen() && app.gameMain().IsRunning();
        hiddenAfter = app.gameMain().run().interpreter().windowsHidden;
      }
    });
    EXPECT_EQ(run.f.Run(115), 0);
    const std::string trace = run.f.Trace();
    EXPECT_TRUE(Has(trace, c.opened)) << c.screen << "\n" << trace;
    EXPECT_TRUE(screenOpen) << c.screen;
    EXPECT_EQ(hiddenUnder, 1) << c.screen;
    EXPECT_TRUE(screenClosed) << c.screen << "\n" << trace;
    EXPECT_EQ(hiddenAfter, 1) << c.screen;
    EXPECT_FALSE(Has(trace, "quit requested")) << c.screen << "\n" << trace;
    EXPECT_FALSE(Has(trace, "dialog open")) << c.screen << "\n" << trace;
  }
}

// F10 over a screen over the game asks the title-return question, as on the game screen; the
// screen completes it: a yes ends the game, closes the screen and opens the title; a no leaves
// the screen as it was.
TEST(ScreenInput, TheTitleReturnKeyAsksOverAScreen) {
  for (const ScreenOverGame& c : kScreensOverGame) {
    for (const bool yes : {true, false}) {
      const std::string input = std::string("45 key down ") + c.key + "\n45 key up " + c.key +
                                "\n62 key down F10\n62 key up F10\n75 click left " + (yes ? "300" : "440") + " 310\n";
      bool openAfter = false, underway = true, titleShowing = false;
      GameWithScreens run(input, [&](uint64_t frame) {
        CGameApp& app = *run.f.app;
        if (frame == 100)
          openAfter = run.ScreenOpen(), underway = app.gameMain().GameUnderway(),
          titleShowing = app.title().IsShowing();
      });
      EXPECT_EQ(run.f.Run(105), 0);
      const std::string trace = run.f.Trace();
      const std::string what = std::string(c.screen) + (yes ? " yes" : " no");
      EXPECT_TRUE(Has(trace, c.opened)) << what << "\n" << trace;
      EXPECT_TRUE(Has(trace, " dialog open kind 2 ")) << what << "\n" << trace;
      EXPECT_EQ(Has(trace, " dialog title return: the game ends\n"), yes) << what << "\n" << trace;
      EXPECT_EQ(openAfter, !yes) << what;
      EXPECT_EQ(underway, !yes) << what;
      EXPECT_EQ(titleShowing, yes) << what;
    }
  }
}

// The extras gallery opened before any game (the game main still runs under the first title):
// the game's keys open no screen over it, Esc (its own key) closes it, and a right click on the
// title it goes back to asks nothing.
TEST(ScreenInput, TheGalleryTakesItsOwnKeysAndClicks) {
  AppFixture f(
      "10 key down F2\n10 key up F2\n12 key down Esc\n12 key up Esc\n14 key down Delete\n"
      "14 key up Delete\n16 key down Enter\n16 key up Enter\n30 click right 400 300\n");
  WriteGame(f.install.path());
  AssignKeys(f.app->inputActions());
  bool galleryOpen = false, otherScreen = false;
  int hidden = -1;
  CTask probe;
  probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    CGameApp& app = *f.app;
    const uint64_t frame = f.window->presenter().frameCount();
    if (frame == 3) {
      app.title().CloseNow();
      app.gallery().Open(nullptr, {}, 0, 1);
    }
    // F2 leaves the gallery open; Esc is the gallery's own key (as its right button: it
    // closes), so no config screen opens over it or over the title it goes back to.
    if (frame == 11) galleryOpen = app.gallery().IsRunning();
    if (frame >= 10 && frame <= 40) {
      otherScreen = otherScreen || app.saveLoad().IsRunning() || app.config().IsRunning();
      hidden = app.gameMain().run().interpreter().windowsHidden;
    }
  });
  f.app->tasks().Insert(&probe, 0x80000000);
  EXPECT_EQ(f.Run(60), 0);
  const std::string trace = f.Trace();
  EXPECT_TRUE(galleryOpen) << trace;
  EXPECT_FALSE(otherScreen) << trace;
  EXPECT_EQ(hidden, 0);
  EXPECT_FALSE(Has(trace, "quit requested")) << trace;
  EXPECT_FALSE(f.app->gallery().IsRunning()) << trace;  // Esc closed it
}

}  // namespace
