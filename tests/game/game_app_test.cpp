#include "game/game_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app_fixture.h"
#include "engine/task/task.h"
#include "game/input_codes.h"
#include "game/script/images/game_images.h"
#include "game/script/message/message_layout.h"
#include "platform/named_mutex.h"
#include "platform/sjis.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(GameAppSingleInstance, TheMenuIsTestedFirstThenAnotherGame) {
  AppFixture f;
  CNamedMutex menu, game;
  ASSERT_TRUE(menu.Create("kagero_ex_menu"));
  ASSERT_TRUE(game.Create("kagero_ex_app"));

  EXPECT_EQ(f.app->CheckSingleInstance(), 0);
  ASSERT_EQ(f.box.shown().size(), 1u);
  EXPECT_EQ(f.box.shown()[0].text, SJ("起動メニューが起動されています、起動メニューを終了して再度起動して下さい。"));
  EXPECT_EQ(f.box.shown()[0].caption, SJ("見本譚 ～遠景の頁～　体験版"));
  EXPECT_EQ(f.box.shown()[0].flags & MB_ICONERROR, unsigned(MB_ICONERROR));

  menu.Close();
  EXPECT_EQ(f.app->CheckSingleInstance(), 0);
  ASSERT_EQ(f.box.shown().size(), 2u);
  EXPECT_EQ(f.box.shown()[1].text, SJ("既にゲームが起動されています。"));

  game.Close();
  EXPECT_EQ(f.app->CheckSingleInstance(), 1);
  EXPECT_TRUE(f.app->holdsInstanceMutex());
  EXPECT_TRUE(CNamedMutex::IsHeld("kagero_ex_app"));
  // The game's own mutex now keeps the menu and a second game out.
  CNamedMutex second;
  EXPECT_FALSE(second.Create("kagero_ex_app"));
}

TEST(GameAppRun, EndsAfterItsFramesOnThePacersClockAndLetsGoOfTheMutex) {
  AppFixture f;
  EXPECT_EQ(f.Run(30), 0);
  EXPECT_EQ(f.window->presenter().frameCount(), 30u);
  // 30 frames at 30 per second: 999 ms by the 16.16 pattern, then the loop's own 1 ms.
  EXPECT_EQ(f.clock.NowMs(), 1000u);
  EXPECT_FALSE(CNamedMutex::IsHeld("kagero_ex_app"));
  EXPECT_EQ(f.app->seed(), 7u);
  EXPECT_TRUE(f.app->mathTables().built());
  EXPECT_EQ(f.app->mathTables().width, 800);

  const std::string trace = f.Trace();
  EXPECT_TRUE(Has(trace, "0 start kagero_ex_app\n")) << trace;
  EXPECT_TRUE(Has(trace, "task-start CDraw::Flip\n")) << trace;
  // The title opens on its start-up sequence: a fade to black, then (its 500 ms fade ends after
  // 255 ms) the title's own black fade.
  EXPECT_TRUE(Has(trace, "0 title open start-up\n")) << trace;
  EXPECT_TRUE(Has(trace, "8 task-start CTitle::【タイトル】\n")) << trace;
  // The empty install folder: each archive is reported and the game goes on.
  EXPECT_TRUE(Has(trace, "error-log ")) << trace;
  EXPECT_TRUE(Has(trace, "message-box ERROR: system2.lib がありません。\n")) << trace;
  // The end of a run by frames takes the road of a confirmed quit.
  EXPECT_TRUE(Has(trace, "30 frames limit reached\n")) << trace;
  EXPECT_TRUE(Has(trace, "30 saved sys/option.dat sys/kidoku.dat\n")) << trace;
  EXPECT_TRUE(Has(trace, "30 exit 0\n")) << trace;
}

TEST(GameAppRun, ASecondRunReadsWhatTheFirstWrote) {
  TempDir install;
  for (int run = 0; run < 2; ++run) {
    AppFixture f;
    f.app.reset();  // the fixture's own install folder is not this one
    std::vector<ScriptEvent> none;
    auto w = std::make_unique<CHeadlessWindow>(f.clock, none, std::vector<ShotRequest>{}, false);
    CGameApp::Settings settings;
    settings.installDir = install.str();
    f.app = std::make_unique<CGameApp>(std::move(w), f.clock, f.box, f.trace, settings);
    // The player's setting of the first run comes back in the second.
    if (run == 0) f.app->gameMain().options()[COptionBlock::kTextSpeed] = 3;
    EXPECT_EQ(f.Run(3), 0);
    EXPECT_EQ(f.app->gameMain().options()[COptionBlock::kTextSpeed], 3);
    EXPECT_TRUE(std::filesystem::exists(install.path() / "sys" / "option.dat"));
    EXPECT_TRUE(std::filesystem::exists(install.path() / "sys" / "kidoku.dat"));
    // Only the missing archives are reported: the files of the first run read back whole.
    std::istringstream lines(f.Trace());
    for (std::string line; std::getline(lines, line);) {
      if (Has(line, " error-log ")) {
        EXPECT_TRUE(Has(line, ".arc") || Has(line, "system1.lib") || Has(line, "system2.lib") ||
                    Has(line, "system4.lib") || Has(line, "top_parts.bmp") || Has(line, ".csv"))
            << line;
      }
    }
  }
}

// The display mode is option entry 5: the "画面変更" action switches and stores it, the next
// start opens in it, and a lost focus leaves full screen without forgetting the choice.
TEST(GameAppDisplayMode, TheSwitchIsStoredAndTheNextStartOpensInIt) {
  TempDir install;
  // Per run: the frame at which the action runs (0: none), then what the window shows at
  // frame 2 and after the action, and the option stored at the end.
  const struct {
    uint64_t toggleAt;
    bool fullAtStart, fullAfter;
    int storedWindowed;
  } runs[] = {
      {3, false, true, 0},  // windowed by default; switched to full screen
      {0, true, true, 0},   // opens in full screen
      {3, true, false, 1},  // switched back
      {0, false, false, 1},
  };
  for (const auto& run : runs) {
    AppFixture f;
    f.app.reset();
    auto w = std::make_unique<CHeadlessWindow>(f.clock, std::vector<ScriptEvent>{}, std::vector<ShotRequest>{}, false);
    CHeadlessWindow* window = w.get();
    CGameApp::Settings settings;
    settings.installDir = install.str();
    f.app = std::make_unique<CGameApp>(std::move(w), f.clock, f.box, f.trace, settings);
    std::vector<bool> shown;  // full screen, per frame
    CTask probe;
    probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
      shown.push_back(window->presenter().IsFullScreen());
      if (window->presenter().frameCount() + 1 == run.toggleAt) f.app->DoAction(kActionToggleFullScreen, 0);
    });
    f.app->tasks().Insert(&probe, 0x80000000);
    EXPECT_EQ(f.Run(6), 0);
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[1], run.fullAtStart);
    EXPECT_EQ(shown.back(), run.fullAfter);
    EXPECT_EQ(f.app->gameMain().options()[COptionBlock::kWindowed], run.storedWindowed);
    EXPECT_FALSE(window->presenter().IsFullScreen());  // the end leaves full screen
  }
}

TEST(GameAppDisplayMode, ALostFocusKeepsTheChoiceMinimisingMarksWindowed) {
  AppFixture f;
  std::vector<bool> shown;
  std::vector<int> stored;
  CTask probe;
  probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    const uint64_t frame = f.window->presenter().frameCount() + 1;
    shown.push_back(f.window->presenter().IsFullScreen());
    stored.push_back(f.app->gameMain().options()[COptionBlock::kWindowed]);
    if (frame == 2) f.app->DoAction(kActionToggleFullScreen, 0);
    if (frame == 3) f.window->events().PostMessage({WM_ACTIVATEAPP, 0, 0});
    if (frame == 5) f.app->DoAction(kActionToggleFullScreen, 0);
    if (frame == 6) f.app->DoAction(kActionMinimise, 0);
  });
  f.app->tasks().Insert(&probe, 0x80000000);
  EXPECT_EQ(f.Run(8), 0);
  ASSERT_EQ(shown.size(), 8u);
  // (each change shows in the next frame's update; the posted focus loss is taken before frame 4)
  EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, true, false, false}));
  EXPECT_EQ(stored, (std::vector<int>{1, 1, 0, 0, 0, 0, 1, 1}));
  EXPECT_TRUE(f.window->minimised());
}

// The close button opens the quit question; it fades in over five frames, then a click on
// yes (278..373, 300..319) ends the loop and a click on no (393..488) keeps the game running.
TEST(GameAppQuit, TheCloseButtonAsksAndYesEndsTheLoop) {
  AppFixture f("5 quit\n15 click left 300 310\n");
  EXPECT_EQ(f.Run(100), 0);
  const std::string trace = f.Trace();
  EXPECT_TRUE(Has(trace, "quit requested\n")) << trace;
  EXPECT_TRUE(Has(trace, "dialog open kind 0 dlg_end.bmp\n")) << trace;
  EXPECT_TRUE(Has(trace, "dialog answered yes\n")) << trace;
  EXPECT_TRUE(Has(trace, "quit confirmed\n")) << trace;
  EXPECT_LT(f.window->presenter().frameCount(), 30u);
  EXPECT_EQ(f.app->quitPending(), 0);
  EXPECT_EQ(f.app->yesNo().Answer(), 0);  // read and cleared
}

TEST(GameAppQuit, NoKeepsTheGameRunningAndClearsTheFlag) {
  AppFixture f("5 quit\n15 click left 440 310\n");
  EXPECT_EQ(f.Run(40), 0);
  const std::string trace = f.Trace();
  EXPECT_TRUE(Has(trace, "dialog answered no\n")) << trace;
  EXPECT_TRUE(Has(trace, "quit declined\n")) << trace;
  EXPECT_EQ(f.window->presenter().frameCount(), 40u);
  EXPECT_EQ(f.app->quitPending(), 0);
  EXPECT_FALSE(f.app->yesNo().IsRunning());
}

TEST(GameAppQuit, WithTheConfirmationOptionOffTheCloseButtonQuitsAtOnce) {
  AppFixture f("5 quit\n");
  f.app->gameMain().options()[COptionBlock::kConfirmations] = 0;
  EXPECT_EQ(f.Run(100), 0);
  const std::string trace = f.Trace();
  EXPECT_TRUE(Has(trace, "dialog kind 0 answered yes (confirmations are off)\n")) << trace;
  EXPECT_TRUE(Has(trace, "quit confirmed\n")) << trace;
  EXPECT_LT(f.window->presenter().frameCount(), 10u);
}

// Skip mode takes the frame pacer off: frames follow each other without waiting on the clock;
// leaving it brings back 30 frames a second.
TEST(GameAppSkip, SkipModeRunsUnthrottled) {
  AppFixture f;
  CScriptInterpreter& in = f.app->gameMain().run().interpreter();
  uint32_t skipStart = 0;
  CTask probe;
  probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    if (f.window->presenter().frameCount() == 1) {
      in.SetSkipMode(1);
      skipStart = f.clock.NowMs();
    }
  });
  f.app->tasks().Insert(&probe, 0x80000000);
  EXPECT_EQ(f.Run(31), 0);
  EXPECT_EQ(f.app->draw().pacer().fps(), 0u);
  // 30 frames with only the main loop's own 1 ms each: no frame waited out its period.
  EXPECT_LE(f.clock.NowMs() - skipStart, 31u);
  in.SetSkipMode(0);
  EXPECT_EQ(f.app->draw().pacer().fps(), 30u);
}

TEST(GameAppQuit, WmQuitEndsTheLoopTheSameWay) {
  AppFixture f("4 terminate\n");
  EXPECT_EQ(f.Run(100), 0);
  const std::string trace = f.Trace();
  EXPECT_TRUE(Has(trace, "quit WM_QUIT\n")) << trace;
  EXPECT_TRUE(Has(trace, "saved sys/option.dat sys/kidoku.dat\n")) << trace;
  EXPECT_LT(f.window->presenter().frameCount(), 10u);
}

TEST(GameAppInput, KeysMapToTheirSlots) {
  const struct {
    WPARAM key;
    int code;
  } table[] = {
      {VK_BACK, 8},  {VK_RETURN, 4}, {VK_SHIFT, 7},  {VK_CONTROL, 6}, {VK_ESCAPE, 15}, {VK_SPACE, 5},
      {VK_HOME, 11}, {VK_END, 12},   {VK_PRIOR, 13}, {VK_NEXT, 14},   {VK_INSERT, 10}, {VK_DELETE, 9},
      {'S', 28},     {'L', 29},      {'O', 30},      {VK_F1, 16},     {VK_F1 + 5, 21}, {VK_F12, 27},
      {'A', -1},     {VK_LEFT, -1},  {VK_TAB, -1},   {VK_MENU, -1},   {0x7C, -1},      {'0', -1},
  };
  for (const auto& row : table) EXPECT_EQ(InputCodeForKey(row.key), row.code) << "key " << row.key;
}

TEST(GameAppInput, TheKeyAssignmentIsReadByName) {
  CInputActionTable table;
  const std::string text =
      SJ("キー設定\r\n"
         "ホイール上,履歴上へ\r\n"
         "未使用,\r\n"
         "左クリック,決定\r\n"
         "右クリック,取消\r\n"
         "Enter,決定2\r\n"
         "Space,存在しない動作\r\n"
         "Ctrl,スキップ２\r\n");
  EXPECT_EQ(table.Load(text), 5);
  EXPECT_EQ(table.ActionFor(0), kActionBacklogUp);
  EXPECT_EQ(table.ActionFor(1), kActionNone);
  EXPECT_EQ(table.ActionFor(2), kActionDecide);
  EXPECT_EQ(table.ActionFor(3), kActionCancel);
  EXPECT_EQ(table.ActionFor(4), kActionDecide2);
  EXPECT_EQ(table.ActionFor(5), kActionNone);
  EXPECT_EQ(table.ActionFor(6), kActionSkipHeld);
  EXPECT_EQ(table.ActionFor(35), kActionNone);
  EXPECT_EQ(table.ActionFor(36), kActionNone);
  EXPECT_EQ(table.ActionFor(-1), kActionNone);
  EXPECT_EQ(CInputActionTable::ActionByName(SJ("バックログ")), kActionBacklog);
  EXPECT_EQ(CInputActionTable::ActionByName(SJ("ボイス再生")), kActionReplayVoice);
}

std::vector<UINT> Waiting(CHeadlessWindow& window) {
  std::vector<UINT> kinds;
  PlatformMessage m;
  while (window.events().PollMessage(m)) kinds.push_back(m.message);
  return kinds;
}

TEST(GameAppInput, APressDropsInputTypedAheadButKeepsItsOwnRelease) {
  AppFixture f;
  CHeadlessWindow& w = *f.window;
  f.app->inputActions().Assign(kInputLeftButton, kActionDecide);
  f.app->inputActions().Assign(kInputRightButton, kActionCancel);

  // The game lagged: the release of this click, more clicks and keys wait behind the press.
  for (UINT m : {WM_LBUTTONUP, WM_KEYDOWN, WM_RBUTTONUP, WM_LBUTTONUP, WM_MOUSEMOVE, WM_KEYUP})
    w.events().PostMessage({m, 0, 0});
  f.app->OnMessage(nullptr, WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(Waiting(w), (std::vector<UINT>{WM_LBUTTONUP, WM_MOUSEMOVE, WM_KEYUP}));
  EXPECT_FALSE(Has(f.Trace(), "action 1"));  // actions act on the release

  // At the release itself everything typed ahead goes.
  for (UINT m : {WM_LBUTTONUP, WM_KEYDOWN, WM_RBUTTONUP}) w.events().PostMessage({m, 0, 0});
  f.app->OnMessage(nullptr, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(Waiting(w).empty());
  EXPECT_TRUE(Has(f.Trace(), "action 1 決定"));

  // The right button keeps its own release; the middle button purges nothing.
  for (UINT m : {WM_LBUTTONUP, WM_RBUTTONUP, WM_RBUTTONUP}) w.events().PostMessage({m, 0, 0});
  f.app->OnMessage(nullptr, WM_RBUTTONDOWN, 0, 0);
  EXPECT_EQ(Waiting(w), (std::vector<UINT>{WM_RBUTTONUP}));
  for (UINT m : {WM_LBUTTONUP, WM_KEYDOWN}) w.events().PostMessage({m, 0, 0});
  f.app->OnMessage(nullptr, WM_MBUTTONDOWN, 0, 0);
  EXPECT_EQ(Waiting(w), (std::vector<UINT>{WM_LBUTTONUP, WM_KEYDOWN}));
}

TEST(GameAppInput, AClickTheLaggingGameReadsLateStillActs) {
  // Press and release wait together in the queue; the loop takes one message a frame.
  AppFixture f("3 click left 100 100\n");
  f.app->inputActions().Assign(kInputLeftButton, kActionDecide);
  EXPECT_EQ(f.Run(12), 0);
  EXPECT_TRUE(Has(f.Trace(), " action 1 決定\n")) << f.Trace();
  EXPECT_EQ(f.app->mouse().leftHeld(), 0);
  EXPECT_FALSE(f.window->captured());
}

TEST(GameAppActions, ActionsActOnReleaseExceptSkipWhileHeld) {
  AppFixture f;
  f.Prepare();
  std::string before = f.Trace();
  EXPECT_EQ(f.app->DoAction(kActionQuickSave, 1), 0);
  EXPECT_EQ(f.Trace(), before);

  const COptionBlock& options = f.app->gameMain().options();
  EXPECT_EQ(f.app->DoAction(kActionSkipHeld, 1), 0);
  EXPECT_EQ(options[COptionBlock::kSkip], 1);
  EXPECT_EQ(f.app->DoAction(kActionSkipHeld, 0), 0);
  EXPECT_EQ(options[COptionBlock::kSkip], 0);
  EXPECT_EQ(f.app->DoAction(kActionCancel, 0), 1);
  EXPECT_TRUE(Has(f.Trace(), "action 3 取消 (no game running)\n"));

  // Auto and skip toggle only in a running game.
  EXPECT_EQ(f.app->DoAction(kActionAuto, 0), 1);
  EXPECT_EQ(options[COptionBlock::kAuto], 0);
  f.app->gameMain().Start();
  EXPECT_EQ(f.app->DoAction(kActionAuto, 0), 1);
  EXPECT_EQ(options[COptionBlock::kAuto], 1);
  EXPECT_EQ(f.app->DoAction(kActionSkip, 0), 1);
  EXPECT_EQ(options[COptionBlock::kSkip], 1);
  // Hiding the message window ends both.
  EXPECT_EQ(f.app->DoAction(kActionHideWindow, 0), 1);
  EXPECT_EQ(options[COptionBlock::kAuto], 0);
  EXPECT_EQ(options[COptionBlock::kSkip], 0);
  EXPECT_EQ(f.app->gameMain().task()->interpreter().windowsHidden, 1);
  // The next decide shows the windows again.
  EXPECT_EQ(f.app->DoAction(kActionDecide, 0), 1);
  EXPECT_EQ(f.app->gameMain().task()->interpreter().windowsHidden, 0);
}

TEST(GameAppActions, GameOnlyActionsWaitForTheGameMain) {
  AppFixture f;
  // Not running: the save screen does not open.
  EXPECT_EQ(f.app->DoAction(kActionSave, 0), 1);
  EXPECT_EQ(f.app->DoAction(kActionLoad, 0), 1);
  EXPECT_FALSE(f.app->saveLoad().IsRunning());

  // Running (started as at start-up).
  f.Prepare();
  f.app->gameMain().Start();
  ASSERT_TRUE(f.app->gameMain().IsRunning());
  f.app->DoAction(kActionHideWindow, 0);
  EXPECT_TRUE(Has(f.Trace(), "sound load sys2 cancel.ogg unreadable\n"));
  // Saving waits for a click wait or a choice; loading opens the load screen over the game,
  // which leaves the task list meanwhile.
  EXPECT_EQ(f.app->DoAction(kActionSave, 0), 1);
  EXPECT_FALSE(f.app->saveLoad().IsRunning());
  EXPECT_TRUE(Has(f.Trace(), "saveload refused: the game is not at a click wait or a choice\n"));
  EXPECT_EQ(f.app->DoAction(kActionLoad, 0), 1);
  EXPECT_TRUE(f.app->saveLoad().IsRunning());
  EXPECT_EQ(f.app->saveLoad().mode(), CSaveLoad::kLoad);
  EXPECT_FALSE(f.app->gameMain().IsRunning());
  // The interface sounds go to system channel 2 (this install folder has no sound archive).
  EXPECT_TRUE(Has(f.Trace(), "sound load sys2 change.ogg unreadable\n"));
}

// The backlog actions open the backlog over the game once it holds a page, with the game main
// as its owner (it leaves the task list and comes back when the backlog closes); not while the
// backlog is empty, nor while the scene moves.
TEST(GameAppActions, TheBacklogActionsOpenTheBacklogOverTheGame) {
  AppFixture f;
  f.Prepare();
  f.app->gameMain().Start();
  ASSERT_TRUE(f.app->gameMain().IsRunning());
  EXPECT_EQ(f.app->DoAction(kActionBacklog, 0), 1);
  EXPECT_FALSE(f.app->history().IsRunning());  // empty
  MessageWindow page{};
  page.Reset();
  message_layout::AppendText(page, MessageTextState{}, "a");
  f.app->gameMain().task()->backlog().AddPage(page);
  f.app->gameMain().images()->scene().sceneAnimating = 1;
  EXPECT_EQ(f.app->DoAction(kActionBacklogUp, 0), 1);
  EXPECT_FALSE(f.app->history().IsRunning());  // the scene moves
  f.app->gameMain().images()->scene().sceneAnimating = 0;
  for (int action : {kActionBacklog, kActionBacklogUp}) {
    EXPECT_EQ(f.app->DoAction(action, 0), 1);
    EXPECT_TRUE(f.app->history().IsRunning()) << action;
    EXPECT_FALSE(f.app->gameMain().IsRunning());
    f.app->history().CloseNow();
    f.app->gameMain().task()->StartTask();
  }
  EXPECT_TRUE(Has(f.Trace(), "backlog open 1 pages\n"));
}

TEST(GameAppActions, TheQuitActionAsks) {
  AppFixture f("0 key up F12\n10 click left 440 310\n");
  f.app->inputActions().Assign(kInputF1 + 11, kActionQuit);
  EXPECT_EQ(f.Run(30), 0);
  const std::string trace = f.Trace();
  EXPECT_TRUE(Has(trace, "action 19 ")) << trace;
  EXPECT_TRUE(Has(trace, "dialog open kind 0")) << trace;
  EXPECT_TRUE(Has(trace, "quit declined\n")) << trace;
  // While the dialog is open no action runs, not even a second quit.
  EXPECT_EQ(f.window->presenter().frameCount(), 30u);
}

}  // namespace

namespace {
// On the game screen the right button's release follows option entry 3: 0 hides the windows
// (a second release shows them), 1 opens the config screen over the game (the game main out of
// the task list meanwhile); the key assignment is not asked.
TEST(GameAppInput, TheRightButtonOnTheGameScreenFollowsTheRightClickOption) {
  for (int option : {0, 1}) {
    // The new game fades in over its first 1000 ms; the right clicks come on the game screen
    // after. With the config screen open the second would be the screen's (it closes it).
    AppFixture f(option == 0 ? "40 click right 100 100\n60 click right 100 100\n" : "40 click right 100 100\n");
    f.NewGameAt(3);
    f.app->inputActions().Assign(kInputRightButton, kActionQuit);  // never reached on the game screen
    f.app->gameMain().options()[COptionBlock::kRightClick] = option;
    std::vector<int> hidden;
    std::vector<bool> configOpen, gameRunning;
    CTask probe;
    probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
      const uint64_t frame = f.window->presenter().frameCount();
      if (frame == 50 || frame == 70) {
        hidden.push_back(f.app->gameMain().run().interpreter().windowsHidden);
        configOpen.push_back(f.app->config().IsRunning());
        gameRunning.push_back(f.app->gameMain().IsRunning());
      }
    });
    f.app->tasks().Insert(&probe, 0x80000000);
    EXPECT_EQ(f.Run(80), 0);
    const std::string trace = f.Trace();
    EXPECT_FALSE(Has(trace, "quit requested")) << trace;
    if (option == 0) {
      EXPECT_EQ(hidden, (std::vector<int>{1, 0}));
      EXPECT_EQ(configOpen, (std::vector<bool>{false, false}));
    } else {
      EXPECT_EQ(hidden, (std::vector<int>{0, 0}));
      EXPECT_EQ(configOpen, (std::vector<bool>{true, true}));
      EXPECT_EQ(gameRunning, (std::vector<bool>{false, false}));
      EXPECT_TRUE(Has(trace, " config open over the game\n")) << trace;
    }
  }
}

// The frame of the first trace line holding `part` at or after `from` (its offset), or -1.
long FrameOf(const std::string& trace, const std::string& part, size_t from = 0) {
  const size_t at = trace.find(part, from);
  if (at == std::string::npos) return -1;
  const size_t line = trace.rfind('\n', at);
  return std::stol(trace.substr(line == std::string::npos ? 0 : line + 1));
}

// The start-up sequence in the whole program: a fade to black, the title's black (1000 ms), the
// logo (500 ms), the logo held by the timed wait, then the title music and the menu (500 ms).
// A click during the hold ends it; the menu then shows that much earlier.
TEST(GameAppTitle, TheStartUpSequenceLeadsToTheMenuAndAClickShortensTheHold) {
  long menuFrame[2] = {-1, -1};
  for (int clicked = 0; clicked < 2; ++clicked) {
    AppFixture f(clicked ? "50 click left 10 10\n" : "");
    EXPECT_EQ(f.Run(130), 0);
    const std::string trace = f.Trace();
    size_t at = 0;
    for (const char* step :
         {"0 title open start-up\n", "transition CUpdateCross 500 start\n", "transition CUpdateCross 1000 start\n",
          "transition CUpdateCross 500 start\n", "task-start CTimeWait\n", "task-end CTimeWait\n",
          "sound load sys0 title.ogg", "transition CUpdateCross 500 start\n", " title menu\n"}) {
      const size_t next = trace.find(step, at);
      ASSERT_NE(next, std::string::npos) << "no " << step << " after offset " << at << "\n" << trace;
      at = next + 1;
    }
    menuFrame[clicked] = FrameOf(trace, " title menu\n");
    EXPECT_EQ(FrameOf(trace, " title start-up skipped"), -1) << "the hold is no step of the title's own";
  }
  // The hold lasts 1785 ms (54 frames) without the click, and ends at the frame after it with one.
  EXPECT_GT(menuFrame[0] - menuFrame[1], 40) << menuFrame[0] << " " << menuFrame[1];
}

// Without a button table the menu still answers the keys: Down selects はじめから (record 1)
// and Enter starts a new game at main.txt; the game's own actions do not reach the title (F1,
// assigned to save here, opens no save screen). The second game's end brings the title back.
TEST(GameAppTitle, TheKeysChooseANewGameAndItsEndReturnsToTheTitle) {
  AppFixture f(
      "110 key down F1\n112 key up F1\n114 key down Down\n116 key up Down\n118 key down Enter\n"
      "120 key up Enter\n");
  f.app->inputActions().Assign(kInputF1, kActionSave);
  bool ended = false;
  CTask probe;
  probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    if (f.window->presenter().frameCount() == 150 && f.app->gameMain().task()->gameInProgress()) {
      f.app->gameMain().task()->EndGame();
      ended = true;
    }
  });
  f.app->tasks().Insert(&probe, 0x80000000);
  EXPECT_EQ(f.Run(160), 0);
  const std::string trace = f.Trace();
  EXPECT_EQ(FrameOf(trace, " saveload open "), -1) << trace;
  const long chosen = FrameOf(trace, " title new game\n");
  ASSERT_GT(chosen, 118) << trace;
  EXPECT_GT(FrameOf(trace, "sound load sys2 onmouse.ogg"), 113) << trace;
  EXPECT_GT(FrameOf(trace, "sound load sys2 ok.ogg"), 118) << trace;
  EXPECT_NE(FrameOf(trace, "task-end CTitle::【タイトル】"), -1) << trace;
  // No archive here: the new game asks for main.txt and says it is missing.
  EXPECT_NE(FrameOf(trace, "script not found: main.txt"), -1) << trace;
  EXPECT_TRUE(ended);
  EXPECT_EQ(FrameOf(trace, " title open start-up\n", trace.find(" title new game")), 150) << trace;
}
// A game that ends (back to the title) takes its tarot screen with it: none survives into the
// title, and no card is chosen.
TEST(GameAppTarot, AGameThatEndsClosesItsTarotScreen) {
  AppFixture f;
  bool chosen = false, runningAfter = true, runningBefore = false;
  CTask probe;
  probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    const uint64_t frame = f.window->presenter().frameCount();
    if (frame == 3) {
      f.app->gameMain().StartNewGame("main.txt");
      f.app->tarot().Open(TarotEntries{}, [&chosen](int) { chosen = true; });
    } else if (frame == 5) {
      runningBefore = f.app->tarot().IsRunning();
      f.app->gameMain().task()->EndGame();
    } else if (frame == 7) {
      runningAfter = f.app->tarot().IsRunning();
    }
  });
  f.app->tasks().Insert(&probe, 0x80000000);
  EXPECT_EQ(f.Run(10), 0);
  EXPECT_TRUE(runningBefore);
  EXPECT_FALSE(runningAfter);
  EXPECT_FALSE(chosen);
}

// A game ends on the screen it was started from: a scene replayed from the gallery (origin 5)
// opens the gallery again on its sub-mode, a game from the title goes back to the title.
TEST(GameAppGallery, AReplayedSceneEndsBackInTheGallery) {
  AppFixture f;
  bool galleryAfterScene = false, galleryAfterGame = true;
  int subModeAfter = -1, originDuring = -1;
  CTask probe;
  probe.SetPhaseHandler(CTask::kUpdatePhase, [&] {
    CGameApp& app = *f.app;
    switch (f.window->presenter().frameCount()) {
      case 3:
        app.gallery().Open(nullptr, {}, CModeGallery::kScenes, 1);
        break;
      case 5:
        app.gallery().CloseNow();  // as a scene entry ends it
        app.gameMain().StartSceneReplay("main.txt");
        originDuring = app.gameMain().run().interpreter().gameOrigin;
        break;
      case 8:
        app.gameMain().task()->EndGame();
        break;
      case 10:
        galleryAfterScene = app.gallery().IsRunning();
        subModeAfter = app.gallery().subMode();
        app.gallery().CloseNow();
        app.gameMain().StartNewGame("main.txt");
        break;
      case 12:
        app.gameMain().task()->EndGame();
        break;
      case 14:
        galleryAfterGame = app.gallery().IsRunning();
        break;
      default:
        break;
    }
  });
  f.app->tasks().Insert(&probe, 0x80000000);
  EXPECT_EQ(f.Run(16), 0);
  EXPECT_EQ(originDuring, 5);
  EXPECT_TRUE(galleryAfterScene);
  EXPECT_EQ(subModeAfter, CModeGallery::kScenes);
  EXPECT_FALSE(galleryAfterGame);
  const std::string trace = f.Trace();
  EXPECT_NE(trace.find("gallery open scenes page 1"), std::string::npos) << trace;
}

}  // namespace
