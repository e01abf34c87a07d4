#include "game/screens/save_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/screens/yes_no_manager.h"
#include "game/script/state/game_options.h"
#include "platform/atomic_file.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"
#include "support/key_presses.h"
#include "support/temp_dir.h"

namespace {

LPARAM Point(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
}

// The sample's table: slots at (60 | 416, 110 + 96 k) 324 x 76, tabs at (40 + 100 p, 50)
// 96 x 32, back at (660, 540), the empty-slot picture at (0, 560) of the parts.
std::string Table() {
  std::string t = "head,17\r\n";
  for (int i = 0; i < 8; ++i)
    t += "1,s," + std::to_string(i % 2 ? 416 : 60) + "," + std::to_string(110 + 96 * (i / 2)) + ",324,76,0," +
         std::to_string(32 * i) + ",96,0,192,0,288,0\r\n";
  for (int p = 0; p < 7; ++p)
    t +=
        "1,p," + std::to_string(40 + 100 * p) + ",50,96,32,0," + std::to_string(256 + 32 * p) + ",96,0,192,0,288,0\r\n";
  t += "1,b,660,540,96,32,0,480,96,480,192,480,288,480\r\n";
  t += "1,e,0,0,324,76,0,560,0,560,0,560,0,560\r\n";
  return t;
}

// Where slot i of the sample's table lies.
std::pair<int, int> SlotPoint(int i) { return {(i % 2 ? 416 : 60) + 20, 110 + 96 * (i / 2) + 20}; }

struct SaveLoadFixture {
  TempDir dir;
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
  COptionBlock options;
  bool confirmations = false;
  int mouseX = 0, mouseY = 0;
  std::vector<std::string> trace, sounds, dialogs, saved, loaded, fades;
  std::vector<bool> weather;
  int ended = 0, closed = 0;
  std::function<void()> fadeDone;
  CGameTask game{host, "game", "game"};  // the game main the screen compares its owner with
  CYesNoManager dialog{host, YesNoParts{.target = [this]() -> CDirectDrawSurface& { return back; },
                                        .confirmationsOn = [this] { return confirmations; },
                                        .trace = [this](std::string_view l) { dialogs.emplace_back(l); }}};
  // A save made by the fake writer: its text and its thumbnail's colour.
  std::string nextText = "hello";
  char nextColour = '\x40';

  ScreenParts Parts() {
    return ScreenParts{
        .loadSurface =
            [this](CDirectDrawSurface& s, const std::string& name) {
              const bool parts = name == SJ("SaveLoadパーツ.bmp");
              if (surfaces.CreateSurface(s, parts ? 384 : 800, parts ? 640 : 600) != 0) return 0;
              s.Fill(name == "load.bmp" ? 100 : 0, 0, parts ? 50 : 200);
              if (parts) s.FillRect(0, 560, 324, 76, 0, 255, 0);  // the empty-slot picture: green
              s.alphaMap().Fill(255);
              return 1;
            },
        .readDefinition = [](const std::string& name) { return name == "system5-1.lib" ? Table() : std::string(); },
        .target = [this]() -> CDirectDrawSurface& { return back; },
        .mouse =
            [this] {
              return std::pair{mouseX, mouseY};
            },
        .yesNo = &dialog,
        .trace = [this](std::string_view l) { trace.emplace_back(l); },
        .playSound = [this](std::string_view name) { sounds.emplace_back(name); },
        .crossFade =
            [this](const CDirectDrawSurface&, const CDirectDrawSurface& next, int ms, std::function<void()> done,
                   std::function<void()>) {
              fades.push_back(std::to_string(ms) + " blue " + std::to_string(next.View().row(0)[0]));
              fadeDone = std::move(done);
              return true;
            },
        .cancelFade = [this] { fades.emplace_back("cancelled"); },
        .createSurface = [this](CDirectDrawSurface& s, int w,
                                int h) { return surfaces.CreateSurface(s, w, h) == 0 ? 1 : 0; },
        .drawGame = [](CDirectDrawSurface& into) { into.Fill(0, 0, 77); },
        .gameMain = &game,
        .setWeatherRunning = [this](bool on) { weather.push_back(on); }};
  }
  SaveLoadParts Own() {
    return SaveLoadParts{.options = &options,
                         .saveFile = [this](const std::string& name) { return dir.path() / name; },
                         .saveGame =
                             [this](const std::string& name) {
                               Write(name, nextText, nextColour);
                               saved.push_back(name);
                               return 1;
                             },
                         .loadGame =
                             [this](const std::string& name) {
                               loaded.push_back(name);
                               return 1;
                             },
                         .closed = [this] { ++closed; }};
  }
  CSaveLoad screen{host, Parts(), Own()};

  SaveLoadFixture() {
    surfaces.SetFormatCode(kFormat8888);
    surfaces.CreateSurface(back, 800, 600);
  }
  void Write(const std::string& name, const std::string& text, char colour) {
    save_data::SaveData d;
    d.scriptFile = "main.txt";
    d.text = text;
    d.thumbnail.assign(save_data::kThumbnailBytes, colour);
    ASSERT_TRUE(WriteFileAtomically(dir.path() / name, save_data::Encode(d)));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
      tasks.Sweep();
    }
  }
  // Opens and ends the fade in.
  void OpenShown(int mode, CGameTask* owner = nullptr) {
    ASSERT_EQ(screen.Open(mode, owner, [this] { ++ended; }), 1);
    Frames(1);
    if (fadeDone) std::exchange(fadeDone, nullptr)();
    Frames(1);
  }
  void MoveTo(int x, int y) { mouseX = x, mouseY = y; }
  void ClickAt(int x, int y) {
    MoveTo(x, y);
    screen.OnMessage(nullptr, WM_LBUTTONDOWN, 0, Point(x, y));
    screen.OnMessage(nullptr, WM_LBUTTONUP, 0, Point(x, y));
  }
  void ClickSlot(int i) {
    const auto [x, y] = SlotPoint(i);
    ClickAt(x, y);
  }
  int Count(const std::vector<std::string>& v, const std::string& what) const {
    return static_cast<int>(std::count(v.begin(), v.end(), what));
  }
};

TEST(SaveLoad, SlotFilesArePageTimesEightPlusSlot) {
  EXPECT_EQ(CSaveLoad::SlotFileName(0, 0), "save0.sav");
  EXPECT_EQ(CSaveLoad::SlotFileName(0, 3), "save3.sav");
  EXPECT_EQ(CSaveLoad::SlotFileName(6, 7), "save55.sav");
  EXPECT_EQ(CSaveLoad::SlotFileName(2, -1), "saveq.sav");
}

// The page and slot kept with the options are where the screen opens; outside the pages and
// slots they are 0.
TEST(SaveLoad, ThePageAndSlotFromTheOptionsAreCheckedAtOpen) {
  const struct {
    int page, slot, openPage, openSlot;
  } table[] = {{6, 7, 6, 7}, {0, 0, 0, 0}, {7, 3, 0, 3}, {-1, 8, 0, 0}, {2, -1, 2, 0}, {1 << 30, 5, 0, 5}};
  for (const auto& row : table) {
    SaveLoadFixture f;
    f.options[COptionBlock::kSaveLoadPage] = row.page;
    f.options[COptionBlock::kSaveLoadSlot] = row.slot;
    ASSERT_EQ(f.screen.Open(CSaveLoad::kSave, nullptr, {}), 1);
    EXPECT_EQ(f.screen.page(), row.openPage) << row.page;
    EXPECT_EQ(f.screen.slot(), row.openSlot) << row.slot;
  }
}

// A click on a slot asks: an empty slot the save question (6), an occupied or broken one the
// overwrite question (7); in load mode a sound save the load question (5), an empty or broken
// one nothing at all (no sound, no dialog).
TEST(SaveLoad, EachSlotAsksItsOwnQuestion) {
  const struct {
    int mode;
    const char* file;  // what slot 2 holds: "" none, "whole", "broken"
    const char* opened;
    bool okSound;
  } table[] = {
      {CSaveLoad::kSave, "", "open kind 6 dlg_save.bmp", true},
      {CSaveLoad::kSave, "whole", "open kind 7 dlg_update.bmp", true},
      {CSaveLoad::kSave, "broken", "open kind 7 dlg_update.bmp", true},
      {CSaveLoad::kLoad, "whole", "open kind 5 dlg_load.bmp", true},
      {CSaveLoad::kLoad, "", nullptr, false},
      {CSaveLoad::kLoad, "broken", nullptr, false},
  };
  for (const auto& row : table) {
    SaveLoadFixture f;
    f.confirmations = true;
    const std::string file = row.file;
    if (file == "whole") f.Write("save2.sav", "text", '\x10');
    if (file == "broken") {
      ASSERT_TRUE(WriteFileAtomically(f.dir.path() / "save2.sav", std::string(30000, '\x10')));
    }
    f.OpenShown(row.mode);
    f.ClickSlot(2);
    f.Frames(1);
    SCOPED_TRACE(std::string(row.mode ? "load " : "save ") + row.file);
    EXPECT_EQ(f.screen.slot(), 2);
    if (row.opened) {
      ASSERT_EQ(f.dialogs.size(), 1u);
      EXPECT_EQ(f.dialogs[0], row.opened);
    } else {
      EXPECT_TRUE(f.dialogs.empty());
    }
    EXPECT_EQ(f.Count(f.sounds, "ok.ogg"), row.okSound ? 1 : 0);
    // The right button does not leave while the question is open.
    f.screen.OnMessage(nullptr, WM_RBUTTONUP, 0, 0);
    f.Frames(1);
    EXPECT_EQ(f.screen.state(), row.opened ? CSaveLoad::kRunning : CSaveLoad::kFinished);
  }
}

// A confirmed save goes through the writer into page * 8 + slot, the slot shows it at once
// (thumbnail, opaque) and the screen stays; the page and slot are kept in the options. Saving
// again over it asks the overwrite question and shows the new save.
TEST(SaveLoad, ASaveShowsAtOnceAndTheScreenStays) {
  SaveLoadFixture f;
  f.confirmations = true;
  f.OpenShown(CSaveLoad::kSave);
  EXPECT_FALSE(f.screen.header(3).exists);
  // An empty slot shows the parts' empty-slot picture.
  EXPECT_EQ(f.screen.slotPicture(3).View().row(10)[1], 255);
  // Page 2 (tab 11), then slot 3.
  f.ClickAt(240 + 10, 60);
  f.Frames(1);
  EXPECT_EQ(f.screen.page(), 2);
  EXPECT_EQ(f.Count(f.sounds, "change.ogg"), 1);
  f.ClickSlot(3);
  f.Frames(7);  // the question fades in
  f.dialog.OnMessage(nullptr, WM_MOUSEMOVE, 0, Point(300, 310));
  f.Frames(1);
  f.dialog.OnMessage(nullptr, WM_LBUTTONUP, 0, Point(300, 310));
  f.Frames(10);
  ASSERT_EQ(f.saved, (std::vector<std::string>{"save19.sav"}));
  EXPECT_EQ(f.options[COptionBlock::kSaveLoadPage], 2);
  EXPECT_EQ(f.options[COptionBlock::kSaveLoadSlot], 3);
  EXPECT_TRUE(f.screen.IsRunning());
  EXPECT_EQ(f.screen.state(), CSaveLoad::kRunning);
  ASSERT_TRUE(f.screen.header(3).exists);
  EXPECT_EQ(f.screen.header(3).text, "hello");
  const CDirectDrawSurface& pic = f.screen.slotPicture(3);
  EXPECT_EQ(pic.View().row(0)[0], 0x40);
  EXPECT_EQ(pic.alphaMap().row(77)[103], 255);
  EXPECT_EQ(pic.alphaMap().row(78)[0], 0);  // below the thumbnail, only text is opaque

  // Again over it: the overwrite question, a yes shows the new save.
  f.nextColour = '\x60';
  f.ClickSlot(3);
  f.Frames(7);
  f.dialog.OnMessage(nullptr, WM_LBUTTONUP, 0, Point(300, 310));
  f.Frames(10);
  EXPECT_EQ(f.dialogs[f.dialogs.size() - 3], "open kind 7 dlg_update.bmp");
  EXPECT_EQ(f.saved.size(), 2u);
  EXPECT_EQ(f.screen.slotPicture(3).View().row(0)[0], 0x60);
  // A no saves nothing.
  f.ClickSlot(3);
  f.Frames(7);
  f.dialog.OnMessage(nullptr, WM_MOUSEMOVE, 0, Point(440, 310));
  f.Frames(1);
  f.dialog.OnMessage(nullptr, WM_LBUTTONUP, 0, Point(440, 310));
  f.Frames(10);
  EXPECT_EQ(f.saved.size(), 2u);
  EXPECT_TRUE(f.screen.IsRunning());
}

// With the confirmation option off the question answers yes at once: the action follows the
// click in the next frame.
TEST(SaveLoad, WithoutConfirmationsTheClickActsAtOnce) {
  SaveLoadFixture f;
  f.OpenShown(CSaveLoad::kSave);
  f.ClickSlot(5);
  f.Frames(1);
  EXPECT_EQ(f.dialogs.back(), "kind 6 answered yes (confirmations are off)");
  f.Frames(1);
  EXPECT_EQ(f.saved, (std::vector<std::string>{"save5.sav"}));
  EXPECT_FALSE(f.dialog.IsRunning());
}

// Loading over the game goes through the game's loader at once and ends the screen without
// its own fade back or the end callback (the loader fades into the loaded game and starts it).
// From the title the screen only records the file: the title takes it once, after the end.
TEST(SaveLoad, ALoadOverTheGameLoadsAndFromTheTitleIsARequest) {
  for (bool overGame : {true, false}) {
    SCOPED_TRACE(overGame ? "over the game" : "from the title");
    SaveLoadFixture f;
    CGameTask title{f.host, "title", "title"};
    f.Write("save3.sav", "text", '\x10');
    f.OpenShown(CSaveLoad::kLoad, overGame ? &f.game : &title);
    ASSERT_EQ(f.fades.size(), 1u);
    f.ClickSlot(3);
    f.Frames(2);
    EXPECT_EQ(f.options[COptionBlock::kSaveLoadSlot], 3);
    f.Frames(2);
    EXPECT_FALSE(f.screen.IsRunning());
    EXPECT_EQ(f.fades.size(), 1u);  // no fade of its own on the way out
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.weather, (std::vector<bool>{false, true}));
    if (overGame) {
      EXPECT_EQ(f.loaded, (std::vector<std::string>{"save3.sav"}));
      EXPECT_EQ(f.ended, 0);
      EXPECT_EQ(f.screen.TakeLoadRequest(), "");
    } else {
      EXPECT_TRUE(f.loaded.empty());
      EXPECT_EQ(f.ended, 1);
      EXPECT_EQ(f.screen.TakeLoadRequest(), "save3.sav");
      EXPECT_EQ(f.screen.TakeLoadRequest(), "");
    }
  }
}

// Over the game the way out is a 500 ms fade back to the game screen, and the end callback
// comes at its end; the back button and the right button both leave.
TEST(SaveLoad, LeavingOverTheGameFadesBackToIt) {
  for (bool back : {true, false}) {
    SaveLoadFixture f;
    f.OpenShown(CSaveLoad::kSave, &f.game);
    EXPECT_EQ(f.fades, (std::vector<std::string>{"500 blue 200"}));  // into the save screen
    if (back) {
      f.ClickAt(700, 550);
    } else {
      f.screen.OnMessage(nullptr, WM_RBUTTONUP, 0, 0);
    }
    f.Frames(2);
    ASSERT_EQ(f.fades.size(), 2u);
    EXPECT_EQ(f.fades[1], "500 blue 77");  // the game screen
    EXPECT_EQ(f.ended, 0);
    EXPECT_TRUE(f.screen.IsRunning());
    std::exchange(f.fadeDone, nullptr)();
    f.Frames(1);
    EXPECT_EQ(f.ended, 1);
    EXPECT_EQ(f.closed, 1);
    EXPECT_FALSE(f.screen.IsRunning());
    EXPECT_EQ(f.Count(f.sounds, "ok.ogg"), back ? 1 : 0);
  }
}

// "onmouse.ogg" plays when the pointer enters another slot than the last one entered, even
// across openings; off a slot and back onto the same one plays nothing.
TEST(SaveLoad, EnteringTheSameSlotAgainIsSilent) {
  SaveLoadFixture f;
  f.OpenShown(CSaveLoad::kLoad);
  auto to = [&](int slot) {
    const auto [x, y] = SlotPoint(slot);
    f.MoveTo(x, y);
    f.Frames(1);
  };
  to(1);
  f.MoveTo(5, 5);
  f.Frames(1);
  to(1);
  EXPECT_EQ(f.Count(f.sounds, "onmouse.ogg"), 1);
  to(2);
  EXPECT_EQ(f.Count(f.sounds, "onmouse.ogg"), 2);
  f.screen.CloseNow();
  f.Frames(1);
  f.OpenShown(CSaveLoad::kLoad);
  to(2);
  EXPECT_EQ(f.Count(f.sounds, "onmouse.ogg"), 2);
}

// Without its button table the screen has no hot areas: the pointer at (0, 0), where every
// empty record lies, enters no slot and a click there opens no question.
TEST(SaveLoad, WithoutATableNothingIsHit) {
  SaveLoadFixture f;
  CSaveLoad bare{f.host,
                 [&f] {
                   ScreenParts p = f.Parts();
                   p.readDefinition = {};
                   return p;
                 }(),
                 f.Own()};
  ASSERT_EQ(bare.Open(CSaveLoad::kSave, nullptr, {}), 1);
  f.Frames(1);
  if (f.fadeDone) std::exchange(f.fadeDone, nullptr)();
  f.MoveTo(0, 0);
  bare.OnMessage(nullptr, WM_LBUTTONDOWN, 0, 0);
  bare.OnMessage(nullptr, WM_LBUTTONUP, 0, 0);
  f.Frames(3);
  EXPECT_EQ(f.Count(f.sounds, "onmouse.ogg"), 0);
  EXPECT_TRUE(f.dialogs.empty());
  EXPECT_TRUE(bare.IsRunning());
}

// CloseNow ends it at once: no fade, no end callback, the running fade cancelled.
TEST(SaveLoad, CloseNowEndsWithoutFadeOrCallback) {
  SaveLoadFixture f;
  ASSERT_EQ(f.screen.Open(CSaveLoad::kSave, &f.game, [&f] { ++f.ended; }), 1);
  EXPECT_EQ(f.screen.Open(CSaveLoad::kLoad, &f.game, {}), 0);  // already running
  f.Frames(1);
  f.screen.CloseNow();
  f.Frames(1);
  EXPECT_FALSE(f.screen.IsRunning());
  EXPECT_EQ(f.ended, 0);
  EXPECT_EQ(f.fades.back(), "cancelled");
}

// What self-voicing says on the screen: the record's name under the pointer and, for a slot,
// what it holds (its date and text, "選択肢" at a choice, or "空き").
TEST(SaveLoad, TheSpokenItemSaysWhatASlotHolds) {
  SaveLoadFixture f;
  f.Write("save0.sav", "hello", '\x10');
  f.OpenShown(CSaveLoad::kLoad);
  auto at = [&](int x, int y) {
    f.MoveTo(x, y);
    f.Frames(1);
    return f.screen.SpokenItem();
  };
  const auto [x0, y0] = SlotPoint(0);
  const std::string first = at(x0, y0);
  EXPECT_EQ(first.rfind(SJ("s、"), 0), 0u) << first;
  EXPECT_TRUE(first.ends_with(SJ("、hello"))) << first;
  const auto [x1, y1] = SlotPoint(1);
  EXPECT_EQ(at(x1, y1), SJ("s、空き"));
  EXPECT_EQ(at(60, 60), "p");    // the first page tab
  EXPECT_EQ(at(680, 550), "b");  // back
  EXPECT_EQ(at(790, 10), "");
}

}  // namespace

namespace {

// The keys, each followed by a frame: the arrows go over the slots (the first press shows the
// focus on the selected slot), up from the slots to the tabs, down to back; on a tab left and
// right show the next tab's page, Page Up and Down turn the page anywhere; Enter acts on the
// focus (a slot as its click: the save, with the confirmations off), Esc leaves.
TEST(SaveLoad, TheKeysReachEverySlotTabAndBack) {
  const struct {
    const char* keys;
    int focus, page;
    const char* saved;  // "" none
    bool running;
  } table[] = {
      {"Down", 1, 0, "", true},
      {"Down Down", 3, 0, "", true},
      {"Down Right Down", 4, 0, "", true},
      {"Down Down Down Down Down", CSaveLoad::kBack, 0, "", true},
      {"Down Up", 10, 0, "", true},  // the tab above the slot's middle
      {"Down Up Right", 11, 2, "", true},
      {"Down Up Left Left", 9, 0, "", true},  // no page before the first
      {"PageDown PageDown PageUp", CKeyFocus::kNone, 1, "", true},
      {"PageUp", CKeyFocus::kNone, 0, "", true},
      {"Down Enter", 1, 0, "save0.sav", true},
      {"Down Right Down Enter", 4, 0, "save3.sav", true},
      {"PageDown Down Enter", 1, 1, "save8.sav", true},
      {"Down Up Right Enter", 11, 2, "", true},  // a tab's Enter: its page (shown already)
      {"Down Down Down Down Down Enter", CSaveLoad::kBack, 0, "", false},
      {"Esc", CKeyFocus::kNone, 0, "", false},
      {"Enter", CKeyFocus::kNone, 0, "", true},  // the pointer leads, on nothing: a click on nothing
  };
  for (const auto& row : table) {
    SaveLoadFixture f;
    f.MoveTo(0, 0);
    f.OpenShown(CSaveLoad::kSave, &f.game);
    PressKeys(f.screen, row.keys, [&f] { f.Frames(1); });
    f.Frames(2);
    EXPECT_EQ(f.screen.focus(), row.focus) << row.keys;
    EXPECT_EQ(f.screen.page(), row.page) << row.keys;
    EXPECT_EQ(f.saved.empty() ? "" : f.saved.front(), std::string(row.saved)) << row.keys;
    if (row.running) {
      EXPECT_EQ(f.screen.state(), CSaveLoad::kRunning) << row.keys;
    } else {
      EXPECT_NE(f.screen.state(), CSaveLoad::kRunning) << row.keys;
    }
  }
}

// A pointer move hands the choice back to the pointer: the focus frame goes, and the next arrow
// steps from the slot under the pointer. Keys during the fade in and under a question do nothing.
TEST(SaveLoad, ThePointerTakesTheChoiceBack) {
  SaveLoadFixture f;
  f.OpenShown(CSaveLoad::kLoad, &f.game);
  auto yellowAt = [&f](int x, int y) {
    const uint8_t* p = f.back.View().row(y) + x * 4;
    return p[2] == 255 && p[1] == 214 && p[0] == 0;
  };
  PressKeys(f.screen, "Down", [&f] { f.Frames(1); });
  EXPECT_TRUE(yellowAt(58, 140));  // the frame left of slot 0
  const auto [x, y] = SlotPoint(5);
  f.MoveTo(x, y);
  f.screen.OnMessage(nullptr, WM_MOUSEMOVE, 0, Point(x, y));
  f.Frames(1);
  EXPECT_EQ(f.screen.focus(), CKeyFocus::kNone);
  EXPECT_FALSE(yellowAt(58, 140));
  PressKeys(f.screen, "Up", [&f] { f.Frames(1); });
  EXPECT_EQ(f.screen.focus(), 4);  // slot 5's record is 6; up from it, record 4

  SaveLoadFixture g;
  g.confirmations = true;
  ASSERT_EQ(g.screen.Open(CSaveLoad::kSave, &g.game, {}), 1);
  g.Frames(1);  // the fade in runs
  PressKeys(g.screen, "Down Esc");
  EXPECT_EQ(g.screen.focus(), CKeyFocus::kNone);
  EXPECT_EQ(g.screen.state(), CSaveLoad::kRunning);
  std::exchange(g.fadeDone, nullptr)();
  PressKeys(g.screen, "Down Enter", [&g] { g.Frames(1); });
  ASSERT_TRUE(g.dialog.IsRunning());
  PressKeys(g.screen, "Right Esc");  // the question's, not the screen's
  EXPECT_EQ(g.screen.focus(), 1);
  EXPECT_EQ(g.screen.state(), CSaveLoad::kRunning);
}

}  // namespace
