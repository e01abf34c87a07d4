#include "game/screens/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/screens/yes_no_manager.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"

namespace {

LPARAM Point(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
}

// The sample game's table: the main menu's five buttons under each other from y 330, the
// extras menu's three in the places of the first three.
constexpr const char* kTable =
    "name,8\r\n"
    "1,a,300,330,200,40,0,0,200,0,400,0,600,0\r\n"
    "2,b,300,378,200,40,0,40,200,40,400,40,600,40\r\n"
    "3,c,300,426,200,40,0,80,200,80,400,80,600,80\r\n"
    "4,d,300,474,200,40,0,120,200,120,400,120,600,120\r\n"
    "5,e,300,522,200,40,0,160,200,160,400,160,600,160\r\n"
    "6,f,300,330,200,40,0,200,200,200,400,200,600,200\r\n"
    "7,g,300,378,200,40,0,240,200,240,400,240,600,240\r\n"
    "8,h,300,426,200,40,0,280,200,280,400,280,600,280\r\n";

// The centre of each record's button.
std::pair<int, int> Centre(int record) {
  static const int ys[] = {0, 350, 398, 446, 494, 542, 350, 398, 446};
  return {400, ys[record]};
}

struct Colour {
  int r, g, b;
  bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};
constexpr Colour kBlack{0, 0, 0}, kLogo{200, 200, 200}, kPicture{10, 20, 30}, kButton{0, 255, 0};

Colour At(const CDirectDrawSurface& s, int x, int y) {
  const uint8_t* p = s.View().row(y) + x * 4;
  return {p[2], p[1], p[0]};
}

struct TitleFixture {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
  std::vector<std::string> trace, sounds, calls;
  // Each fade: its length and what it leads to at (10, 10) and on record 1's button.
  struct Fade {
    int ms;
    Colour corner, button;
  };
  std::vector<Fade> fades;
  std::function<void()> fadeDone, holdDone, loadEnd, configEnd;
  std::vector<uint32_t> holds;
  int cancelled = 0;
  std::pair<int, int> pointer{0, 0};
  bool extras = false;
  std::string loadRequest;
  CYesNoManager dialog{host, YesNoParts{.target = [this]() -> CDirectDrawSurface& { return back; }}};
  CTitle title{host, Screen(), Parts()};

  TitleFixture() {
    surfaces.SetFormatCode(kFormat8888);
    surfaces.CreateSurface(back, 800, 600);
  }

  ScreenParts Screen() {
    return ScreenParts{
        .loadSurface =
            [this](CDirectDrawSurface& s, const std::string& name) {
              const bool parts = name == "top_parts.bmp";
              if (surfaces.CreateSurface(s, 800, parts ? 320 : 600) != 0) return 0;
              const Colour c = parts ? kButton : name == SJ("ブランドロゴ.bmp") ? kLogo : kPicture;
              s.Fill(c.r, c.g, c.b);
              if (parts) s.alphaMap().Fill(255);
              return 1;
            },
        .readDefinition = [](const std::string& name) { return name == "system4.lib" ? std::string(kTable) : ""; },
        .target = [this]() -> CDirectDrawSurface& { return back; },
        .mouse = [this] { return pointer; },
        .yesNo = &dialog,
        .trace = [this](std::string_view l) { trace.emplace_back(l); },
        .playSound = [this](std::string_view name) { sounds.emplace_back(name); },
        .crossFade =
            [this](const CDirectDrawSurface&, const CDirectDrawSurface& next, int ms, std::function<void()> done,
                   std::function<void()>) {
              fades.push_back({ms, At(next, 10, 10), At(next, 400, 350)});
              fadeDone = std::move(done);
              return true;
            },
        .cancelFade = [this] { ++cancelled; },
        .createSurface = [this](CDirectDrawSurface& s, int w,
                                int h) { return surfaces.CreateSurface(s, w, h) == 0 ? 1 : 0; }};
  }
  TitleParts Parts() {
    auto call = [this](std::string what) { calls.push_back(std::move(what)); };
    return TitleParts{
        .openLoad =
            [this, call](std::function<void()> onEnd) {
              call("load");
              loadEnd = std::move(onEnd);
            },
        .takeLoadRequest = [this] { return std::exchange(loadRequest, {}); },
        .startGame = [call](const std::string& script,
                            const std::string& save) { call("game " + script + (save.empty() ? "" : " " + save)); },
        .openConfig =
            [this, call](std::function<void()> onEnd) {
              call("config");
              configEnd = std::move(onEnd);
            },
        .openGallery = [call](int subMode) { call("gallery " + std::to_string(subMode)); },
        .extrasUnlocked = [this] { return extras; },
        .askQuit = [call] { call("quit"); },
        .hold =
            [this](uint32_t ms, std::function<void()> done) {
              holds.push_back(ms);
              holdDone = std::move(done);
            },
        .playLooped = [call](int ch,
                             std::string_view name) { call("play " + std::to_string(ch) + " " + std::string(name)); },
        .stopChannel = [call](int ch) { call("stop " + std::to_string(ch)); },
        .fadeOutChannel = [call](int ch, int ms) { call("fade " + std::to_string(ch) + " " + std::to_string(ms)); }};
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
    }
  }
  // The running fade (or hold) reaches its end, and the next frame runs.
  void EndFade() {
    ASSERT_TRUE(fadeDone);
    std::exchange(fadeDone, {})();
    Frames();
  }
  void EndHold() {
    ASSERT_TRUE(holdDone);
    std::exchange(holdDone, {})();
    Frames();
  }
  void Send(UINT message, WPARAM w = 0) { title.OnMessage(nullptr, message, w, Point(pointer.first, pointer.second)); }
  void MoveTo(std::pair<int, int> at) {
    pointer = at;
    Send(WM_MOUSEMOVE);
  }
  void Click() {
    Send(WM_LBUTTONDOWN);
    Send(WM_LBUTTONUP);
  }
  void Key(WPARAM key) {
    Send(WM_KEYDOWN, key);
    Send(WM_KEYUP, key);
  }
  // From Open to the menu, without a click.
  void ToTheMenu(int kind = CTitle::kStartUp) {
    title.Open(kind);
    Frames();
    if (kind == CTitle::kStartUp) {
      for (int step = 0; step < 3; ++step) EndFade();
      EndHold();
    }
    EndFade();
    ASSERT_EQ(title.state(), CTitle::kMenu);
  }
  // Chooses a record of the menu shown with the pointer and a click; the title acts on it.
  void Choose(int record) {
    MoveTo(Centre(record));
    Frames();
    Click();
    Frames(2);
  }
  bool Traced(const std::string& line) const { return std::count(trace.begin(), trace.end(), line) > 0; }
  bool Called(const std::string& what) const { return std::count(calls.begin(), calls.end(), what) > 0; }
};

// The start-up sequence: a fade to black, the title's own black (1000 ms), the logo (500 ms),
// the logo held 2000 ms, then the title music on channel 0 and the title picture with the menu
// (500 ms). The title waits out of the task list during each fade and the hold.
TEST(Title, TheStartUpSequenceEndsOnTheMenu) {
  TitleFixture f;
  f.title.Open(CTitle::kStartUp);
  f.Frames();
  EXPECT_FALSE(f.title.IsRunning());
  EXPECT_TRUE(f.title.IsShowing());
  for (int step = 0; step < 3; ++step) f.EndFade();
  EXPECT_TRUE(f.calls.empty());  // no music before the title picture
  f.EndHold();
  ASSERT_EQ(f.fades.size(), 4u);
  const int lengths[] = {500, 1000, 500, 500};
  const Colour corners[] = {kBlack, kBlack, kLogo, kPicture};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f.fades[i].ms, lengths[i]) << "fade " << i;
    EXPECT_EQ(f.fades[i].corner, corners[i]) << "fade " << i;
  }
  EXPECT_EQ(f.fades[3].button, kButton);  // the menu is in the picture the last fade leads to
  EXPECT_EQ(f.holds, std::vector<uint32_t>{2000});
  EXPECT_EQ(f.calls, std::vector<std::string>{"play 0 title.ogg"});
  EXPECT_FALSE(f.Traced("menu"));
  f.EndFade();
  EXPECT_TRUE(f.Traced("menu"));
  EXPECT_TRUE(f.title.IsRunning());
  // Drawn every frame: the title picture and the buttons (record 4 is locked: not drawn).
  EXPECT_EQ(At(f.back, 10, 10), kPicture);
  EXPECT_EQ(At(f.back, 400, 350), kButton);
  EXPECT_EQ(At(f.back, 400, 494), kPicture);
  EXPECT_EQ(At(f.back, 400, 542), kButton);
}

// A still menu changes nothing on the screen; a button whose look changes is drawn again alone,
// over the picture under it, until its fade has settled; a question over the menu has the
// picture drawn whole every frame (its dimming covers the screen), and once more after it.
TEST(Title, AStillMenuDrawsOnlyWhatChanges) {
  TitleFixture f;
  f.ToTheMenu();
  auto changed = [&f] {
    f.back.ClearDirty();
    f.Frames();
    const Rect r = f.back.GetDirty();
    return std::vector<int>{r.left, r.top, r.right, r.bottom};
  };
  const std::vector<int> nothing{0, 0, 0, 0}, whole{0, 0, 800, 600}, load{300, 378, 500, 418};
  EXPECT_EQ(changed(), nothing);  // the menu's first frame (in ToTheMenu) drew it whole
  f.MoveTo(Centre(CTitle::kLoadItem));
  for (int frame = 0; frame < 7; ++frame) EXPECT_EQ(changed(), load) << frame;  // 40 a frame up to 255
  EXPECT_EQ(changed(), nothing);
  EXPECT_EQ(At(f.back, 400, 398), kButton);
  ASSERT_EQ(f.dialog.Ask(CYesNoManager::kQuitConfirmation), 1);
  for (int frame = 0; frame < 20; ++frame) EXPECT_EQ(changed(), whole) << frame;
  f.dialog.OnMessage(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);  // no
  f.dialog.OnMessage(nullptr, WM_KEYUP, VK_ESCAPE, 0);
  for (int frame = 0; frame < 60 && f.dialog.IsRunning(); ++frame) f.Frames();
  ASSERT_FALSE(f.dialog.IsRunning());
  EXPECT_EQ(changed(), whole);  // the question's last frame goes
  EXPECT_EQ(changed(), nothing);
  f.title.Invalidate();  // a debug panel came or went
  EXPECT_EQ(changed(), whole);
}

// A click that reaches the title between its start-up steps jumps to the title picture with the
// menu, whichever step was next; the steps between are left out.
TEST(Title, AClickBetweenTheStartUpStepsJumpsToTheMenu) {
  for (int stepsDone = 1; stepsDone <= 3; ++stepsDone) {
    TitleFixture f;
    f.title.Open(CTitle::kStartUp);
    f.Frames();
    for (int step = 0; step < stepsDone; ++step) {
      std::exchange(f.fadeDone, {})();
      if (step + 1 < stepsDone) f.Frames();
    }
    f.Click();  // the title is back in the list, before its next step
    f.Frames();
    EXPECT_TRUE(f.Traced("start-up skipped")) << stepsDone;
    EXPECT_TRUE(f.holds.empty()) << stepsDone;
    EXPECT_EQ(f.calls, std::vector<std::string>{"play 0 title.ogg"}) << stepsDone;
    ASSERT_EQ(f.fades.size(), static_cast<size_t>(stepsDone + 1));
    EXPECT_EQ(f.fades.back().corner, kPicture) << stepsDone;
    f.EndFade();
    EXPECT_EQ(f.title.state(), CTitle::kMenu) << stepsDone;
  }
}

// The item under the pointer is selected, with "onmouse.ogg" at each change; away from every
// button nothing is. The extras button (record 4) is hit only while "g_extra" is 1.
TEST(Title, ThePointerSelectsTheButtonUnderIt) {
  for (bool unlocked : {false, true}) {
    TitleFixture f;
    f.extras = unlocked;
    f.ToTheMenu();
    f.sounds.clear();
    f.MoveTo(Centre(2));
    f.Frames();
    EXPECT_EQ(f.title.selected(), CTitle::kLoadItem);
    f.MoveTo({Centre(2).first + 5, Centre(2).second});  // the same button: no sound again
    f.Frames();
    f.MoveTo(Centre(4));
    f.Frames();
    EXPECT_EQ(f.title.selected(), unlocked ? CTitle::kExtrasItem : CTitle::kNone);
    EXPECT_EQ(At(f.back, 400, 494), unlocked ? kButton : kPicture);
    f.MoveTo({100, 100});
    f.Frames();
    EXPECT_EQ(f.title.selected(), CTitle::kNone);
    EXPECT_EQ(f.sounds.size(), unlocked ? 2u : 1u) << unlocked;
  }
}

// The arrow keys' table, main menu with and without the extras, and the extras menu.
TEST(Title, TheArrowKeysFollowTheirTable) {
  const struct {
    int from;
    bool extrasMenu, unlocked;
    int up, down;
  } table[] = {
      {CTitle::kNone, false, false, 1, 1},
      {1, false, false, 5, 2},
      {2, false, false, 1, 3},
      {3, false, false, 2, 5},
      {3, false, true, 2, 4},
      {4, false, true, 3, 5},
      {5, false, false, 3, 1},
      {5, false, true, 4, 1},
      {CTitle::kNone, true, true, 6, 8},
      {6, true, true, 8, 7},
      {7, true, true, 6, 8},
      {8, true, true, 7, 6},
  };
  for (const auto& row : table) {
    EXPECT_EQ(CTitle::NextItem(row.from, false, row.extrasMenu, row.unlocked), row.up) << row.from;
    EXPECT_EQ(CTitle::NextItem(row.from, true, row.extrasMenu, row.unlocked), row.down) << row.from;
  }
}

// The keys move the selection in the menu only; it stays until the pointer moves. Enter
// chooses.
TEST(Title, TheKeysSelectAndEnterChooses) {
  TitleFixture f;
  f.title.Open(CTitle::kStartUp);
  f.Frames();
  f.Send(WM_KEYDOWN, VK_DOWN);  // not in the menu yet
  EXPECT_EQ(f.title.selected(), CTitle::kNone);
  f.ToTheMenu();
  f.Send(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(f.title.selected(), CTitle::kNewGameItem);
  f.Send(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(f.title.selected(), CTitle::kExitItem);
  f.Frames(3);
  EXPECT_EQ(f.title.selected(), CTitle::kExitItem);  // the pointer has not moved
  f.Send(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(std::count(f.sounds.begin(), f.sounds.end(), SJ("onmouse.ogg")), 3);
  f.Key(VK_RETURN);
  f.Frames(2);
  EXPECT_TRUE(f.Called("game main.txt"));
}

// Each item of the menus, chosen with a click: its sound and where it leads.
TEST(Title, EachItemHandsOverWhereItSays) {
  const struct {
    int record;
    bool extrasMenu;
    std::vector<std::string> calls;  // after the title music
    bool ok;                         // "ok.ogg"
    bool ends;                       // the title leaves the task list
  } table[] = {
      {CTitle::kNewGameItem, false, {"stop 0", "stop 1", "game main.txt"}, true, true},
      {CTitle::kLoadItem, false, {"load"}, true, true},
      {CTitle::kConfigItem, false, {"config"}, true, true},
      {CTitle::kExtrasItem, false, {"fade 1 1000"}, false, false},
      {CTitle::kExitItem, false, {"quit"}, true, false},
      {CTitle::kPictureGallery, true, {"gallery 0"}, true, true},
      {CTitle::kSceneGallery, true, {"gallery 1"}, true, true},
      {CTitle::kMusicGallery, true, {"stop 0", "stop 1", "gallery 2"}, true, true},
  };
  for (const auto& row : table) {
    TitleFixture f;
    f.extras = true;
    f.ToTheMenu(row.extrasMenu ? CTitle::kExtras : CTitle::kStartUp);
    f.calls.clear();
    f.sounds.clear();
    f.Choose(row.record);
    EXPECT_EQ(f.calls, row.calls) << row.record;
    EXPECT_EQ(std::count(f.sounds.begin(), f.sounds.end(), SJ("ok.ogg")), row.ok ? 1 : 0) << row.record;
    EXPECT_EQ(f.title.IsRunning(), !row.ends) << row.record;
  }
}

// The load screen closes: without a save chosen the menu comes back through a 500 ms fade,
// the music going on; with one the game starts from it.
TEST(Title, BackFromTheLoadScreen) {
  for (const std::string save : {"", "save3.sav"}) {
    TitleFixture f;
    f.ToTheMenu();
    f.Choose(CTitle::kLoadItem);
    ASSERT_TRUE(f.loadEnd);
    f.calls.clear();
    const size_t fades = f.fades.size();
    f.loadRequest = save;
    f.loadEnd();
    f.Frames();
    if (save.empty()) {
      EXPECT_TRUE(f.calls.empty());
      ASSERT_EQ(f.fades.size(), fades + 1);
      EXPECT_EQ(f.fades.back().ms, 500);
      f.EndFade();
      EXPECT_EQ(f.title.state(), CTitle::kMenu);
    } else {
      EXPECT_EQ(f.calls, (std::vector<std::string>{"stop 0", "stop 1", "game main.txt save3.sav"}));
      EXPECT_FALSE(f.title.IsRunning());
    }
  }
}

// Between fades the title keeps only what the menu draws from (the title picture and the parts
// picture); its buffer and the fade's copy of the screen go with each fade and come back, the
// menu composed afresh, for the next one.
TEST(Title, BetweenFadesOnlyWhatTheMenuDrawsFromIsKept) {
  TitleFixture f;
  auto screenSized = [&f] {
    int n = 0;
    for (const CDirectDrawSurface* s : f.surfaces.surfaces()) n += s != &f.back && s->height() == 600;
    return n;
  };
  f.ToTheMenu();
  EXPECT_EQ(screenSized(), 1);
  const auto menuFade = f.fades.back();
  f.Choose(CTitle::kLoadItem);
  ASSERT_TRUE(f.loadEnd);
  f.loadEnd();
  f.Frames();
  ASSERT_EQ(f.fades.back().ms, 500);
  EXPECT_EQ(f.fades.back().corner, menuFade.corner);
  EXPECT_EQ(f.fades.back().button, menuFade.button);
  EXPECT_EQ(screenSized(), 3);  // during the fade: buffer, copy of the screen, picture
  f.EndFade();
  EXPECT_EQ(f.title.state(), CTitle::kMenu);
  EXPECT_EQ(screenSized(), 1);
}

// The config screen closes: the title music starts again and the menu fades in.
TEST(Title, BackFromTheConfigScreen) {
  TitleFixture f;
  f.ToTheMenu();
  f.Choose(CTitle::kConfigItem);
  ASSERT_TRUE(f.configEnd);
  f.calls.clear();
  f.configEnd();
  f.Frames();
  EXPECT_EQ(f.calls, std::vector<std::string>{"play 0 title.ogg"});
  f.EndFade();
  EXPECT_EQ(f.title.state(), CTitle::kMenu);
  EXPECT_FALSE(f.title.extrasMenu());
}

// The extras menu: channel 1 fades out (the title music on channel 0 goes on), its three
// buttons show; a right click goes back to the main menu.
TEST(Title, TheExtrasMenuAndBack) {
  TitleFixture f;
  f.extras = true;
  f.ToTheMenu();
  f.calls.clear();
  f.Choose(CTitle::kExtrasItem);
  f.Frames();
  f.EndFade();
  EXPECT_TRUE(f.title.extrasMenu());
  EXPECT_TRUE(f.Traced("extras menu"));
  EXPECT_EQ(f.calls, std::vector<std::string>{"fade 1 1000"});
  EXPECT_EQ(At(f.back, 400, 494), kPicture);  // record 4's place: nothing in the extras menu
  f.MoveTo(Centre(CTitle::kMusicGallery));
  f.Frames();
  EXPECT_EQ(f.title.selected(), CTitle::kMusicGallery);
  f.Send(WM_RBUTTONUP);
  f.Frames(2);
  f.EndFade();
  EXPECT_FALSE(f.title.extrasMenu());
  EXPECT_EQ(f.title.state(), CTitle::kMenu);
  // The extras menu's item does not stay chosen in the main menu: the pointer decides again
  // (over record 3 there), and an item chosen with the keys is forgotten.
  EXPECT_EQ(f.title.selected(), CTitle::kConfigItem);
  f.Choose(CTitle::kExtrasItem);
  f.Frames();
  f.EndFade();
  f.MoveTo({100, 100});
  f.Frames();
  f.Send(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(f.title.selected(), CTitle::kPictureGallery);
  f.Send(WM_RBUTTONUP);
  f.Frames(2);
  f.EndFade();
  EXPECT_EQ(f.title.selected(), CTitle::kNone);
  f.calls.clear();
  f.Click();
  f.Frames(2);
  EXPECT_TRUE(f.calls.empty());
}

// While a question is open (the quit question), the title takes no clicks and no keys, and
// selects nothing.
TEST(Title, AnOpenQuestionKeepsItsClicksAndKeys) {
  TitleFixture f;
  f.ToTheMenu();
  f.Choose(CTitle::kExitItem);
  ASSERT_TRUE(f.Called("quit"));
  ASSERT_EQ(f.dialog.Ask(CYesNoManager::kQuitConfirmation), 1);
  ASSERT_TRUE(f.dialog.IsRunning());
  f.calls.clear();
  f.MoveTo(Centre(CTitle::kNewGameItem));
  f.Frames();
  EXPECT_EQ(f.title.selected(), CTitle::kNone);
  f.Click();
  f.Send(WM_KEYDOWN, VK_DOWN);
  f.Key(VK_RETURN);
  f.Frames(2);
  EXPECT_EQ(f.title.selected(), CTitle::kNone);
  EXPECT_TRUE(f.calls.empty());
}

// Closed during a fade, the title cancels it; a fade or hold of an earlier opening that ends
// late does nothing.
TEST(Title, ALateFadeOfAnEarlierOpeningDoesNothing) {
  TitleFixture f;
  f.title.Open(CTitle::kStartUp);
  f.Frames();
  std::function<void()> late = f.fadeDone;
  f.title.CloseNow();
  EXPECT_EQ(f.cancelled, 1);
  late();
  f.Frames();
  EXPECT_FALSE(f.title.IsShowing());
  // Opened again at the logo hold: the hold of the first opening is stale.
  f.title.Open(CTitle::kStartUp);
  f.Frames();
  for (int step = 0; step < 3; ++step) f.EndFade();
  late = f.holdDone;
  f.title.Open(CTitle::kStartUp);
  f.Frames();
  late();
  f.Frames();
  EXPECT_FALSE(f.title.IsRunning());  // still waiting for the new opening's first fade
  f.EndFade();
  EXPECT_EQ(f.title.state(), CTitle::kLogo);
}

}  // namespace

namespace {

bool Yellow(const CDirectDrawSurface& s, int x, int y) { return At(s, x, y) == Colour{255, 214, 0}; }

// The item the arrows reach shows the focus frame (the picture drawn whole as it moves); a
// pointer move takes it away. Esc leaves the extras menu, as the right button does.
TEST(Title, TheArrowsFrameTheirItemUntilThePointerMoves) {
  TitleFixture f;
  f.ToTheMenu();
  f.Key(VK_DOWN);
  f.Frames();
  EXPECT_TRUE(f.title.keyboard());
  EXPECT_TRUE(Yellow(f.back, 298, 350));  // left of はじめから (300,330)
  f.Key(VK_DOWN);
  f.back.ClearDirty();
  f.Frames();
  const Rect r = f.back.GetDirty();
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{0, 0, 800, 600}));
  EXPECT_TRUE(Yellow(f.back, 298, 398));
  EXPECT_EQ(At(f.back, 298, 350), kPicture);
  f.MoveTo({10, 10});
  f.Frames();
  EXPECT_FALSE(f.title.keyboard());
  EXPECT_EQ(At(f.back, 298, 398), kPicture);

  TitleFixture g;
  g.ToTheMenu(CTitle::kExtras);
  ASSERT_TRUE(g.title.extrasMenu());
  g.Key(VK_ESCAPE);
  g.Frames();
  EXPECT_FALSE(g.title.extrasMenu());
}

}  // namespace
