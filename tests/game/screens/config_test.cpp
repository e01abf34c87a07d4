#include "game/screens/config.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/screens/yes_no_manager.h"
#include "platform/window_messages.h"
#include "support/key_presses.h"

namespace {

LPARAM Point(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
}

// Records 1 to 20 of a button table, 40 by 20 each: record r at (40 (r - 1), 20). The parts
// image gives each record's states their own colours, so a shot tells them apart. With the
// accessibility records, 26 to 28 lie at the bottom (record r at (680 + 40 (r - 26), 560), out of the keys' way);
// without them, rows 21 to 43 are zero-sized as in a table made before them.
std::string Table(bool accessRecords = true) {
  std::string text = "header,43\r\n";
  for (int r = 1; r <= 20; ++r) {
    const int x = 40 * (r - 1);
    text +=
        std::to_string(r) + ",b" + std::to_string(r) + "," + std::to_string(x) + ",20,40,20,0,0,40,0,80,0,120,0\r\n";
  }
  for (int r = 21; r <= 43; ++r) {
    if (accessRecords && r >= 26 && r <= 28)
      text += std::to_string(r) + ",a" + std::to_string(r) + "," + std::to_string(680 + 40 * (r - 26)) +
              ",560,40,20,0,20,40,20,80,20,120,20\r\n";
    else
      text += std::to_string(r) + ",spare,0,0,0,0,-1,0,-1,0,-1,0,-1,0\r\n";
  }
  return text;
}
std::pair<int, int> Centre(int record) {
  if (record >= 26) return {680 + 40 * (record - 26) + 20, 570};
  return {40 * (record - 1) + 20, 30};
}

struct ConfigFixture {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
  COptionBlock options;
  std::pair<int, int> mouse{-1, -1};
  std::vector<std::string> trace, sounds;
  int displayModes = 0, volumes = 0, written = 0, quits = 0, titleAsks = 0, ended = 0, weatherHeld = 0;
  bool titleReturnDone = false;
  bool accessRecords = true;
  AccessSettings access;
  std::vector<AccessSettings> accessSet;  // each call of setAccess
  CGameTask gameMain{host, "CGameMain", "CGameMain"};
  CYesNoManager dialog{host, YesNoParts{.target = [this]() -> CDirectDrawSurface& { return back; }}};
  ScreenParts parts{
      .loadSurface = [this](CDirectDrawSurface& s,
                            const std::string&) { return surfaces.CreateSurface(s, 160, 300) == 0 ? 1 : 0; },
      .readDefinition =
          [this](const std::string& name) { return name == "system3-1.lib" ? Table(accessRecords) : std::string(); },
      .target = [this]() -> CDirectDrawSurface& { return back; },
      .mouse = [this] { return mouse; },
      .yesNo = &dialog,
      .trace = [this](std::string_view l) { trace.emplace_back(l); },
      .playSound = [this](std::string_view name) { sounds.emplace_back(name); },
      .createSurface = [this](CDirectDrawSurface& s, int w,
                              int h) { return surfaces.CreateSurface(s, w, h) == 0 ? 1 : 0; },
      .gameMain = &gameMain,
      .setWeatherRunning = [this](bool on) { weatherHeld += on ? -1 : 1; },
      .askTitleReturn = [this] { ++titleAsks; },
      .completeTitleReturn = [this] { return titleReturnDone; }};
  ConfigParts configParts{.options = [this]() -> COptionBlock& { return options; },
                          .applyDisplayMode = [this] { ++displayModes; },
                          .applyVolumes = [this] { ++volumes; },
                          .writeOptions = [this] { ++written; },
                          .requestQuit = [this] { ++quits; },
                          .access = [this] { return access; },
                          .setAccess =
                              [this](const AccessSettings& a) {
                                access = a;
                                accessSet.push_back(a);
                              }};
  CConfig config{host, parts, configParts};

  ConfigFixture() {
    surfaces.SetFormatCode(kFormat8888);
    surfaces.CreateSurface(back, 800, 600);
  }
  void Open(CGameTask* owner = nullptr) {
    ASSERT_EQ(config.Open(owner, [this] { ++ended; }), 1);
    Frames(1);
    ASSERT_EQ(config.state(), CConfig::kRunning);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
      tasks.Sweep();
    }
  }
  void MoveTo(int x, int y) {
    mouse = {x, y};
    config.OnMessage(nullptr, WM_MOUSEMOVE, 0, Point(x, y));
  }
  // A click as the screen sees it: pressed and released over (x, y), then a frame.
  void ClickAt(int x, int y) {
    MoveTo(x, y);
    Frames(1);  // the update finds the hover
    config.OnMessage(nullptr, WM_LBUTTONDOWN, 0, Point(x, y));
    config.OnMessage(nullptr, WM_LBUTTONUP, 0, Point(x, y));
    Frames(1);
  }
  void ClickRecord(int record) {
    const auto [x, y] = Centre(record);
    ClickAt(x, y);
  }
};

// The level a click gives along a bar, and where a bar's hot area ends. The hot area is 300 by
// 12 with its edges included: x 656 is one pixel past the tenth step, where the step count
// would be 10; it gives 9, like the rest of the tenth step.
TEST(Config, ABarClickGivesLevelsZeroToNineUpToTheHotAreasRightEdge) {
  const CConfig::Bar& bar = CConfig::kBars[2];  // music, y 431
  const struct {
    int x, y;
    bool on;
    int level;
  } table[] = {
      {355, 431, false, 0}, {356, 431, true, 0}, {385, 431, true, 0},  {386, 431, true, 1},
      {626, 431, true, 9},  {655, 431, true, 9}, {656, 431, true, 9},  {657, 431, false, 9},
      {500, 430, false, 4}, {500, 443, true, 4}, {500, 444, false, 4},
  };
  for (const auto& row : table) {
    EXPECT_EQ(CConfig::OnBar(bar, row.x, row.y), row.on) << row.x << "," << row.y;
    if (row.on) {
      EXPECT_EQ(CConfig::LevelAt(row.x), row.level) << row.x;
    }
  }

  // Through the screen: a click on the right edge stores 9 in the game's options and draws ten
  // steps, none past the bar.
  for (int x : {656, 356, 386}) {
    ConfigFixture f;
    f.Open();
    f.ClickAt(x, bar.y + 6);
    const int want = x == 656 ? 9 : (x - 356) / 30;
    EXPECT_EQ(f.options[COptionBlock::kMusicLevel], want) << x;
    EXPECT_EQ(f.config.copy()[COptionBlock::kMusicLevel], want) << x;
    EXPECT_EQ(f.volumes, 1) << x;
  }
}

// A bar changes on the release over it, not while the button is held or dragged.
TEST(Config, ABarChangesOnlyOnTheRelease) {
  ConfigFixture f;
  f.Open();
  const CConfig::Bar& bar = CConfig::kBars[0];  // text speed
  f.MoveTo(400, bar.y + 2);
  f.config.OnMessage(nullptr, WM_LBUTTONDOWN, 0, Point(400, bar.y + 2));
  f.Frames(1);
  f.MoveTo(500, bar.y + 2);
  f.Frames(1);
  EXPECT_EQ(f.options[COptionBlock::kTextSpeed], 8);  // the default still
  f.config.OnMessage(nullptr, WM_LBUTTONUP, 0, Point(500, bar.y + 2));
  f.Frames(1);
  EXPECT_EQ(f.options[COptionBlock::kTextSpeed], 4);  // (500 - 356) / 30
  f.MoveTo(356, bar.y);
  f.config.OnMessage(nullptr, WM_LBUTTONDOWN, 0, Point(356, bar.y));
  f.config.OnMessage(nullptr, WM_LBUTTONUP, 0, Point(356, bar.y));
  f.Frames(1);
  EXPECT_EQ(f.options[COptionBlock::kTextSpeed], 0);
}

// The voice bar sets the system voice level and all ten per-channel voice levels; the others
// set their one entry.
TEST(Config, TheVoiceBarSetsEveryChannelsVoiceLevel) {
  ConfigFixture f;
  f.Open();
  const struct {
    size_t bar;
    int entry;
  } table[] = {{0, 13}, {1, 14}, {2, 16}, {3, 18}, {4, 17}};
  for (const auto& row : table) {
    const CConfig::Bar& bar = CConfig::kBars[row.bar];
    EXPECT_EQ(bar.entry, row.entry);
    f.ClickAt(356 + 30 * 3 + 5, bar.y + 4);
    EXPECT_EQ(f.options[row.entry], 3) << row.entry;
  }
  for (int i = 27; i <= 36; ++i) EXPECT_EQ(f.options[i], 3) << i;
  f.ClickAt(356 + 30 * 6, CConfig::kBars[3].y);  // effects: the voices stay
  for (int i = 27; i <= 36; ++i) EXPECT_EQ(f.options[i], 3) << i;
}

// Each record of a toggle pair sets its entry to its value at the click, in the game's options
// at once, with the display mode and the volumes applied and "change.ogg"; the chosen record of
// each pair shows selected from the first frame.
TEST(Config, ToggleRecordsSetTheirEntryAtTheClick) {
  const struct {
    int record, entry, value;
  } table[] = {
      {1, 5, 1}, {2, 5, 0}, {3, 6, 0}, {4, 6, 1},  {5, 22, 1},  {6, 22, 0},
      {7, 3, 0}, {8, 3, 1}, {9, 7, 0}, {10, 7, 1}, {11, 26, 1}, {12, 26, 0},
  };
  for (const auto& row : table) {
    ConfigFixture f;
    f.options[row.entry] = row.value == 0 ? 1 : 0;  // the other record's value
    f.Open();
    // The pair's chosen record is the other one: fully faded in at once.
    const int other = row.record % 2 == 1 ? row.record + 1 : row.record - 1;
    EXPECT_EQ(f.config.buttons()[static_cast<size_t>(other)].fade, 255) << row.record;
    f.ClickRecord(row.record);
    EXPECT_EQ(f.options[row.entry], row.value) << "record " << row.record;
    EXPECT_EQ(f.displayModes, 1) << row.record;
    EXPECT_EQ(f.volumes, 1) << row.record;
    EXPECT_EQ(f.sounds, std::vector<std::string>{"change.ogg"}) << row.record;
    EXPECT_EQ(f.config.state(), CConfig::kRunning);
  }
}

// A voice mute record toggles its channel's mute; unmuting also clears the master mute and the
// system-channel voice mute, so the character is heard again.
TEST(Config, UnmutingAVoiceClearsTheMasterAndSystemVoiceMutes) {
  ConfigFixture f;
  f.Open();
  for (int record = 13; record <= 17; ++record) {
    f.ClickRecord(record);
    EXPECT_EQ(f.options[37 + record - 13], 1) << record;
  }
  EXPECT_EQ(f.options[42], 0);  // channels 10 to 14 have no record
  f.options[9] = f.options[11] = f.options[10] = 1;
  f.config.CloseNow();
  f.Frames(1);
  f.Open();  // the copy is taken at the opening
  f.ClickRecord(15);
  EXPECT_EQ(f.options[39], 0);
  EXPECT_EQ(f.options[9], 0);
  EXPECT_EQ(f.options[11], 0);
  EXPECT_EQ(f.options[10], 1);  // the music mute is not the voice's
  EXPECT_EQ(f.options[37], 1);
}

// Only entries 3 to 18 and 21 to 47 go back to the game: the run-time switches and the
// save/load screen's page and slot changed meanwhile are the game's.
TEST(Config, OnlyThePlayersEntriesAreWrittenBack) {
  ConfigFixture f;
  f.Open();
  for (int i : {0, 1, 2, 19, 20}) f.options[i] = 5;
  f.ClickRecord(4);
  for (int i : {0, 1, 2, 19, 20}) EXPECT_EQ(f.options[i], 5) << i;
  EXPECT_EQ(f.options[6], 1);
}

// Back closes; the right button closes unless a dialog is open; quit asks the application;
// back to the title closes over the title and asks the game over the game. A close writes
// "option.dat" once, lets the weather go and calls the end callback.
TEST(Config, TheCommandButtonsAndTheRightButton) {
  {
    ConfigFixture f;
    f.Open();
    EXPECT_EQ(f.weatherHeld, 1);
    f.ClickRecord(CConfig::kBack);
    EXPECT_EQ(f.sounds.back(), "cancel.ogg");
    f.Frames(2);
    EXPECT_FALSE(f.config.IsRunning());
    EXPECT_EQ(f.ended, 1);
    EXPECT_EQ(f.written, 1);
    EXPECT_EQ(f.weatherHeld, 0);
  }
  {
    ConfigFixture f;
    f.Open();
    f.ClickRecord(CConfig::kQuit);
    EXPECT_EQ(f.quits, 1);
    EXPECT_EQ(f.sounds.back(), "ok.ogg");
    EXPECT_TRUE(f.config.IsRunning());
  }
  {
    ConfigFixture f;  // over the title
    f.Open();
    f.ClickRecord(CConfig::kTitle);
    EXPECT_EQ(f.titleAsks, 0);
    f.Frames(2);
    EXPECT_FALSE(f.config.IsRunning());
    EXPECT_EQ(f.ended, 1);
  }
  {
    ConfigFixture f;  // over the game: the game asks; a yes ends the game, which closes the screen
    f.Open(&f.gameMain);
    f.ClickRecord(CConfig::kTitle);
    EXPECT_EQ(f.titleAsks, 1);
    EXPECT_EQ(f.sounds.back(), "ok.ogg");
    f.Frames(3);
    EXPECT_TRUE(f.config.IsRunning());
    f.titleReturnDone = true;
    f.config.CloseNow();  // what the game's end does
    f.Frames(1);
    EXPECT_FALSE(f.config.IsRunning());
    EXPECT_EQ(f.ended, 0);    // the game has ended: nothing to start again
    EXPECT_EQ(f.written, 0);  // the game's end writes the file
  }
  {
    ConfigFixture f;
    f.Open();
    f.dialog.Ask(CYesNoManager::kQuitConfirmation);
    f.config.OnMessage(nullptr, WM_RBUTTONUP, 0, Point(10, 10));
    f.Frames(2);
    EXPECT_TRUE(f.config.IsRunning());
    EXPECT_EQ(f.config.OnMessage(nullptr, WM_RBUTTONDOWN, 0, Point(10, 10)), 1);  // consumed
    f.Frames(20);  // the dialog's own fade-in; a click while it is open is not the screen's
    EXPECT_TRUE(f.dialog.IsRunning());
    const auto [x, y] = Centre(CConfig::kBack);
    f.MoveTo(x, y);
    f.config.OnMessage(nullptr, WM_LBUTTONUP, 0, Point(x, y));
    f.Frames(1);
    EXPECT_TRUE(f.config.IsRunning());
    EXPECT_EQ(f.config.hover(), 0);
  }
  {
    ConfigFixture f;
    f.Open();
    f.config.OnMessage(nullptr, WM_RBUTTONUP, 0, Point(10, 10));
    f.Frames(2);
    EXPECT_FALSE(f.config.IsRunning());
    EXPECT_EQ(f.ended, 1);
    EXPECT_EQ(f.written, 1);
  }
}

// With fades: the screen is composed once and faded in from the game screen over 500 ms (the
// game darkened under main_textsys.bmp); over the game it fades back to the game screen before
// it ends; over the title it ends at once.
TEST(Config, TheScreenFadesInAndOverTheGameBack) {
  for (bool overGame : {true, false}) {
    ConfigFixture f;
    struct Fade {
      int ms;
      uint8_t oldBlue, nextBlue;
      std::function<void()> done;
    };
    std::vector<Fade> fades;
    int suspended = 0;
    auto blue = [](const CDirectDrawSurface& s) { return s.View().row(599)[0]; };
    ScreenParts parts = f.parts;
    parts.crossFade = [&](const CDirectDrawSurface& old, const CDirectDrawSurface& next, int ms,
                          std::function<void()> done, std::function<void()>) {
      fades.push_back({ms, blue(old), blue(next), std::move(done)});
      return true;
    };
    parts.drawGame = [](CDirectDrawSurface& into) { into.Fill(0, 0, 77); };
    parts.suspendGameLayers = [&] { ++suspended; };
    parts.loadSurface = [](CDirectDrawSurface&, const std::string&) { return 0; };  // no pictures
    CConfig config{f.host, parts, f.configParts};
    f.back.Fill(0, 0, 200);  // the game screen as it was
    ASSERT_EQ(config.Open(overGame ? &f.gameMain : nullptr, [&] { ++f.ended; }), 1);
    f.Frames(2);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].ms, 500);
    EXPECT_EQ(fades[0].oldBlue, 200);
    EXPECT_NEAR(fades[0].nextBlue, 100, 1);  // darkened by half
    EXPECT_EQ(suspended, overGame ? 1 : 0);
    config.OnMessage(nullptr, WM_RBUTTONUP, 0, 0);
    fades[0].done();
    f.Frames(2);
    if (overGame) {
      ASSERT_EQ(fades.size(), 2u);
      EXPECT_EQ(fades[1].nextBlue, 77);  // the game screen again
      EXPECT_EQ(f.ended, 0);             // not before the fade has ended
      fades[1].done();
      f.Frames(1);
    } else {
      EXPECT_EQ(fades.size(), 1u);
    }
    EXPECT_FALSE(config.IsRunning());
    EXPECT_EQ(f.ended, 1);
    EXPECT_EQ(f.written, 1);
  }
}

// Each accessibility record turns its setting on at a click and off at the next, through the
// game's setter (which applies it and stores it in "access.ini"), with "change.ogg"; the game's
// option block (and so "option.dat") is not touched. A record shows selected from the first
// frame while its setting is on.
TEST(Config, AccessRecordsToggleTheirSettingAndLeaveTheOptionsAlone) {
  const struct {
    int record;
    bool AccessSettings::*setting;
  } table[] = {
      {CConfig::kSelfVoicingRecord, &AccessSettings::selfVoicing},
      {CConfig::kLargeTextRecord, &AccessSettings::largeText},
      {CConfig::kBackdropRecord, &AccessSettings::backdrop},
  };
  for (const auto& row : table) {
    ConfigFixture f;
    const COptionBlock before = f.options;
    f.Open();
    EXPECT_EQ(f.config.buttons()[static_cast<size_t>(row.record)].fade, 0) << row.record;
    f.ClickRecord(row.record);
    AccessSettings on;
    on.*row.setting = true;
    ASSERT_EQ(f.accessSet.size(), 1u) << row.record;
    EXPECT_EQ(f.accessSet[0], on) << row.record;
    EXPECT_EQ(f.sounds, std::vector<std::string>{"change.ogg"}) << row.record;
    EXPECT_EQ(f.config.state(), CConfig::kRunning);
    f.ClickRecord(row.record);
    ASSERT_EQ(f.accessSet.size(), 2u) << row.record;
    EXPECT_EQ(f.accessSet[1], AccessSettings{}) << row.record;
    for (int i = 0; i < COptionBlock::kCount; ++i) EXPECT_EQ(f.options[i], before[i]) << row.record << " entry " << i;

    // Opened with the setting on, its record shows selected at once.
    ConfigFixture g;
    g.access.*row.setting = true;
    g.Open();
    EXPECT_EQ(g.config.buttons()[static_cast<size_t>(row.record)].fade, 255) << row.record;
    for (int other : CConfig::kAccessRecords) {
      if (other != row.record) {
        EXPECT_EQ(g.config.buttons()[static_cast<size_t>(other)].fade, 0) << other;
      }
    }
  }
}

// A table made before the accessibility records (zero-sized rows 26 to 28) has no such buttons:
// a click where they would be changes nothing.
TEST(Config, ATableWithoutTheAccessRecordsHasNoSuchButtons) {
  ConfigFixture f;
  f.accessRecords = false;
  f.access.selfVoicing = true;
  f.Open();
  for (int record : CConfig::kAccessRecords) {
    f.ClickRecord(record);
    f.ClickAt(0, 0);  // the corner a zero-sized record lies at
  }
  EXPECT_TRUE(f.accessSet.empty());
  EXPECT_TRUE(f.sounds.empty());
  EXPECT_TRUE(f.access.selfVoicing);
}

// What self-voicing says on the screen: the name of the record under the pointer, nothing
// elsewhere or while a dialog is open.
TEST(Config, TheSpokenItemIsTheRecordUnderThePointer) {
  ConfigFixture f;
  f.Open();
  const struct {
    int record;
    const char* name;
  } table[] = {{1, "b1"}, {19, "b19"}, {CConfig::kSelfVoicingRecord, "a26"}, {CConfig::kBackdropRecord, "a28"}};
  for (const auto& row : table) {
    const auto [x, y] = Centre(row.record);
    f.MoveTo(x, y);
    f.Frames(1);
    EXPECT_EQ(f.config.SpokenItem(), row.name) << row.record;
  }
  f.MoveTo(790, 590);
  f.Frames(1);
  EXPECT_EQ(f.config.SpokenItem(), "");
}

}  // namespace

namespace {

std::string Repeat(const std::string& key, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += key + " ";
  return out;
}

// The keys, each followed by a frame (the table's records lie in a row at y 20, the bars under
// them): the first arrow shows the focus on record 1; the arrows go from record to record and
// down to the bars, where left and right change the level (the voice bar the channels' levels
// too) and apply it; Enter clicks the focused record, Esc leaves.
TEST(Config, TheKeysReachTheRecordsAndChangeTheBars) {
  const int bar = CConfig::kFirstBarFocus;
  const struct {
    std::string keys;
    int focus;
    int entry, value;  // an option entry of the game's afterwards (-1: none)
    bool running;
  } table[] = {
      {"Down", 1, -1, 0, true},
      {"Down Right Right", 3, -1, 0, true},
      {"Down Down", bar, -1, 0, true},
      {"Down Down Right", bar, COptionBlock::kTextSpeed, 5, true},
      {"Down Down Left Left", bar, COptionBlock::kTextSpeed, 2, true},
      {"Down Down " + Repeat("Right", 7), bar, COptionBlock::kTextSpeed, 9, true},  // held at 9
      {"Down Down " + Repeat("Left", 7), bar, COptionBlock::kTextSpeed, 0, true},   // and at 0
      {"Down Down Down Right", bar + 1, COptionBlock::kAutoSpeed, 5, true},
      {"Down " + Repeat("Down", 5) + "Left", bar + 4, COptionBlock::kVoiceLevel, 3, true},
      {"Down " + Repeat("Down", 5) + "Left", bar + 4, CConfig::kFirstChannelVoiceLevel + 9, 3, true},
      {"Down Down Up", 13, -1, 0, true},  // the record above the bar's middle
      {"Down Enter", 1, COptionBlock::kWindowed, 1, true},
      {"Down Right Enter", 2, COptionBlock::kWindowed, 0, true},
      {"Down " + Repeat("Right", 18) + "Enter", CConfig::kBack, -1, 0, false},
      {"Esc", CKeyFocus::kNone, -1, 0, false},
  };
  for (const auto& row : table) {
    ConfigFixture f;
    for (const CConfig::Bar& b : CConfig::kBars) f.options[b.entry] = 4;
    for (int i = 0; i < CConfig::kChannelVoiceLevels; ++i) f.options[CConfig::kFirstChannelVoiceLevel + i] = 4;
    f.options[COptionBlock::kWindowed] = 0;
    f.Open();
    PressKeys(f.config, row.keys, [&f] { f.Frames(1); });
    if (row.running) {
      EXPECT_EQ(f.config.focus(), row.focus) << row.keys;
    }
    if (row.entry >= 0) {
      EXPECT_EQ(f.options[row.entry], row.value) << row.keys;
    }
    EXPECT_EQ(f.config.state() == CConfig::kRunning, row.running) << row.keys;
  }
}

// A pointer move hands the choice back to the pointer; keys under a question are its own.
TEST(Config, ThePointerTakesTheChoiceBack) {
  ConfigFixture f;
  f.Open();
  PressKeys(f.config, "Down Right", [&f] { f.Frames(1); });
  EXPECT_EQ(f.config.hover(), 2);  // the focused record shows as the pointer's would
  f.MoveTo(700, 590);
  f.Frames(1);
  EXPECT_EQ(f.config.focus(), CKeyFocus::kNone);
  EXPECT_EQ(f.config.hover(), 0);
  f.dialog.Ask(0);
  PressKeys(f.config, "Down Esc", [&f] { f.Frames(1); });
  EXPECT_EQ(f.config.focus(), CKeyFocus::kNone);
  EXPECT_EQ(f.config.state(), CConfig::kRunning);
}

// The keys reach the accessibility records like the others, Enter toggles the focused one, and
// self-voicing says the focused record (a bar's too: its record's name).
TEST(Config, TheKeysReachTheAccessRecords) {
  ConfigFixture f;
  f.Open();
  PressKeys(f.config, "Down " + Repeat("Right", 19) + "Down", [&f] { f.Frames(1); });
  EXPECT_EQ(f.config.focus(), CConfig::kBackdropRecord);
  EXPECT_EQ(f.config.SpokenItem(), "a28");
  PressKeys(f.config, "Enter", [&f] { f.Frames(1); });
  AccessSettings backdrop;
  backdrop.backdrop = true;
  EXPECT_EQ(f.accessSet, std::vector<AccessSettings>{backdrop});
  PressKeys(f.config, "Left", [&f] { f.Frames(1); });
  EXPECT_EQ(f.config.focus(), CConfig::kLargeTextRecord);
  EXPECT_EQ(f.config.SpokenItem(), "a27");
}

}  // namespace
