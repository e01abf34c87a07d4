/*
 * Plays short scripts through a whole CScriptRun on a virtual clock and checks what becomes of
 * their choices under clicks, keys, saves and loads. ChoiceFixture writes the script into archive
 * files, builds the run and starts main.txt, but nothing is played until Frames runs. Input goes
 * straight to the game main's message handler and takes effect by the next frame, so a test
 * usually goes Frames, input, Frames, check. Results are read from the interpreter's flags, the
 * choice list and the lists that the run's callbacks fill. The record test needs no run.
 */
#include "game/script/choices/choice_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/archive/archive_keys.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/random_source.h"
#include "game/script/effects/effect_commands.h"
#include "game/script/message/message_display.h"
#include "game/script_run.h"
#include "game/text/text_renderer.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/arc_writer.h"
#include "tools/fixtures/image_files.h"

namespace {

// A script run over a task list of its own, with main.txt as given.
struct ChoiceFixture {
  // Members are destroyed in reverse order, so the run, declared last, goes first, while the
  // resources, surfaces and task list it was given still exist. Whatever the run is given belongs
  // above it.
  TempDir dir;
  CHeadlessMessageBox box;
  CGameErrorLog log;
  std::unique_ptr<CResourceManager> resources;
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
  CTextRenderer renderer;
  CMathTables tables;
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CVirtualClock clock{1000};
  CRandomSource random{1};
  // Filled by the run's callbacks. Trace lines, error lines and the detail of an event are turned
  // into UTF-8 there, so they compare with plain literals.
  std::vector<std::string> trace, events, errors;
  std::vector<std::pair<int, int>> warps;
  int autoSaves = 0;
  std::unique_ptr<CScriptRun> run;

  // pictures: the image archive's files (the mask of a region choice).
  explicit ChoiceFixture(const std::string& scriptUtf8, const std::vector<CArcWriteEntry>& pictures = {}) {
    box.SetEcho(false);
    log.SetMessageBox(&box);
    log.Init(1, nullptr, (dir.path() / "GameErrorLog.txt").string());
    CArchiveKeySettings keys;
    // The second script gives a slot a label to jump to in another file.
    WriteFile(
        dir.path() / "msg.arc",
        BuildArchive({{"main.txt", SJ(scriptUtf8)}, {"other.txt", SJ("[先]\r\n先<KW>\r\n")}}, true, keys.dataKey));
    WriteFile(dir.path() / "dat.arc",
              BuildArchive({{"variable.csv", "type,name,value,min,max\r\n"}}, true, keys.dataKey));
    WriteFile(dir.path() / "gra.arc", BuildArchive(pictures, true, keys.dataKey));
    // Nothing is needed from these two, so they are written empty beside the other three archives.
    for (const char* name : {"snd.arc", "system.arc"})
      WriteFile(dir.path() / name, BuildArchive({}, true, keys.dataKey));
    resources = std::make_unique<CResourceManager>(&log, &box);
    // Four bytes a pixel, set before the back buffer is made: the test of the focus frame's colour
    // steps along a row by 4.
    surfaces.SetFormatCode(kFormat8888);
    resources->SetSurfaceManager(&surfaces);
    EXPECT_EQ(resources->ReadInstallInfoFromFolder(dir.str()), 1);
    resources->OpenArchives();
    EXPECT_EQ(surfaces.CreateSurface(back, 800, 600), 0);
    renderer.Init();
    tables.Build(800, 600);
    // The callbacks capture this, so the fixture has to stay at its address; the unique_ptr member
    // and the destructor leave it neither copyable nor movable.
    run = std::make_unique<CScriptRun>(CScriptRunParts{
        .host = host,
        .clock = clock,
        .resources = *resources,
        .surfaces = surfaces,
        .backBuffer = back,
        .renderer = renderer,
        .tables = tables,
        .random = random,
        .errorLog = [this](std::string_view line) { errors.emplace_back(sjis::ToUtf8(line)); },
        .trace = [this](std::string_view line) { trace.emplace_back(sjis::ToUtf8(line)); },
        .warpPointer = [this](int x, int y) { warps.emplace_back(x, y); },
        .saveLastChoice = [this] { ++autoSaves; },
        .event = [this](std::string_view w,
                        std::string_view d) { events.push_back(std::string(w) + " " + sjis::ToUtf8(d)); }});
    run->Load();
    run->gameMain().StartGame("main.txt");
  }
  // Unlinks the tasks before the members go: the run dies before the list, which would otherwise
  // still point at the run's tasks.
  ~ChoiceFixture() { tasks.RemoveAll(); }
  // One frame is update, draw, then the sweep that takes out tasks asked to leave. The clock moves
  // 33 ms after that, so the first frame sees 1000 and the second 1033.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
      tasks.Sweep();
      clock.Advance(33);
    }
  }
  CScriptInterpreter& in() { return run->interpreter(); }
  // Calls the handler directly, with no window or message queue; the point travels packed in the
  // last parameter, as for real mouse messages.
  void Send(UINT message, WPARAM w, int x = 0, int y = 0) {
    run->gameMain().OnMessage(nullptr, message, w, MakePointParam(x, y));
  }
  // The move comes first so that the pointer is known to be at the point when the button goes
  // down. All three messages arrive before the next frame.
  void Click(int x, int y) {
    Send(WM_MOUSEMOVE, 0, x, y);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    Send(WM_LBUTTONUP, 0, x, y);
  }
  void Key(WPARAM vk) {
    Send(WM_KEYDOWN, vk);
    Send(WM_KEYUP, vk);
  }
  // Matches part of a line, so "choice taken" alone finds a choice of whatever slot.
  bool Has(const std::vector<std::string>& lines, const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // A point over the given slot's text, found through the hit test itself on a coarse grid.
  bool PointOver(int slot, int& x, int& y) {
    // Goes row by row and stops at the first hit, so the point is on the slot's topmost grid row
    // with text. On failure x and y are left at 800 and 600, outside the screen.
    for (y = 0; y < 600; y += 2)
      for (x = 0; x < 800; x += 2)
        if (run->choices().SlotAt(x, y) == slot) return true;
    return false;
  }
};

// Slot 0 names a label in the running file, slot 2 a file and a label. Slot 1 stays empty on
// purpose: the tests of rows and arrow keys depend on the gap.
const char* kTwoChoices =
    "<WinOn><SltAdd 0,行く,行こう><SltAdd 2,other.txt,先,やめよう><SltRun>\r\n"
    "[行く]\r\n行った<KW>\r\n";

// Taking a slot ends the choice and moves the script on, so each slot gets a fixture of its own.
TEST(Choices, AClickOnEachSlotJumpsToItsTarget) {
  for (int slot : {0, 2}) {
    ChoiceFixture f(kTwoChoices);
    f.Frames(3);
    ASSERT_EQ(f.in().choicesActive, 1);
    EXPECT_TRUE(f.Has(f.events, "choice shown 2"));
    // Compares the whole list, so a second warp during the three frames would fail as well.
    EXPECT_EQ(f.warps, (std::vector<std::pair<int, int>>{{400, 124}})) << "option 25 is on by default";
    EXPECT_EQ(f.autoSaves, 1);
    int x = 0, y = 0;
    ASSERT_TRUE(f.PointOver(slot, x, y)) << slot;
    EXPECT_EQ(f.run->choices().SlotAt(x, y), slot);
    f.Click(x, y);
    f.Frames(1);
    EXPECT_EQ(f.in().choicesActive, 0) << slot;
    EXPECT_TRUE(f.Has(f.events, slot == 0 ? "choice taken 0 行く" : "choice taken 2 先")) << slot;
    EXPECT_TRUE(f.Has(f.trace, slot == 0 ? "jump main.txt:行く" : "jump other.txt:先")) << slot;
    // The trace reports the jump; this shows that the interpreter really stands in the target's
    // file.
    EXPECT_EQ(f.in().script().fileName, slot == 0 ? "main.txt" : "other.txt");
  }
}

// A slot's number and its row differ: with slot 1 unused, slot 2 moves up to row 1.
TEST(Choices, RowsCountOnlyUsedSlotsAndAMissOverNoTextSelectsNothing) {
  ChoiceFixture f(kTwoChoices);
  f.Frames(3);
  int x0 = 0, y0 = 0, x2 = 0, y2 = 0;
  ASSERT_TRUE(f.PointOver(0, x0, y0));
  ASSERT_TRUE(f.PointOver(2, x2, y2));
  EXPECT_GT(y2, y0) << "slot 2 is on the second row";
  EXPECT_EQ(f.run->choices().RowOf(2), 1);
  EXPECT_EQ(f.run->choices().SlotAt(799, 0), -1);
  f.Click(799, 0);
  f.Frames(2);
  EXPECT_EQ(f.in().choicesActive, 1);
}

TEST(Choices, TheSpecialLayoutHitsItsPlates) {
  ChoiceFixture f("<WinOn><SltAdd 0,行く,行こう><SltAdd 2,行く,やめよう><SltRun 特殊>\r\n[行く]\r\n");
  f.Frames(3);
  ASSERT_EQ(f.run->choices().layout().special, 1);
  // Columns 112 and 687 are the plate's outermost, 111 and 688 just miss it. Unlike the rows of
  // the plain layout, slot 2 keeps the third plate although slot 1 is empty.
  const std::pair<int, int> points[] = {{400, 124}, {112, 104}, {687, 143}, {400, 230},
                                        {400, 180}, {111, 124}, {688, 124}};
  const int want[] = {0, 0, 0, 2, -1, -1, -1};  // slot 1 is empty; its plate selects nothing
  for (size_t i = 0; i < std::size(points); ++i)
    EXPECT_EQ(f.run->choices().SlotAt(points[i].first, points[i].second), want[i])
        << points[i].first << "," << points[i].second;
  f.Click(400, 124);  // where the pointer is warped: the first plate
  f.Frames(1);
  EXPECT_TRUE(f.Has(f.events, "choice taken 0 行く"));
}

TEST(Choices, TheArrowKeysSkipEmptySlotsAndWrap) {
  ChoiceFixture f(kTwoChoices);
  f.Frames(3);
  ChoiceList& list = f.run->choices().list();
  // Starts from no highlight, whatever showing the choice and warping the pointer have set, so the
  // first Down must land on slot 0.
  list.highlighted = -1;
  f.Key(VK_DOWN);
  f.Frames(1);
  EXPECT_EQ(list.highlighted, 0);
  f.Key(VK_DOWN);
  f.Frames(1);
  EXPECT_EQ(list.highlighted, 2) << "slot 1 is empty";
  f.Key(VK_DOWN);
  f.Frames(1);
  EXPECT_EQ(list.highlighted, 0) << "wraps from slot 2 to slot 0";
  // The wrap the other way: up from slot 0 passes the empty slots at the end and stops at 2.
  f.Key(VK_UP);
  f.Frames(1);
  EXPECT_EQ(list.highlighted, 2);
  f.Send(WM_KEYUP, VK_RETURN);  // the decide of the game task's detector
  f.Frames(1);
  EXPECT_EQ(f.in().choicesActive, 0);
  EXPECT_TRUE(f.Has(f.events, "choice taken 2 先"));
}

// The label exists nowhere, so the jump fails. The choice must then stay active, or the script
// would go on with no answer taken.
TEST(Choices, AMissingTargetLeavesTheChoiceUp) {
  ChoiceFixture f("<WinOn><SltAdd 0,どこにもない,行こう><SltRun>\r\n");
  f.Frames(3);
  int x = 0, y = 0;
  ASSERT_TRUE(f.PointOver(0, x, y));
  f.Click(x, y);
  f.Frames(2);
  EXPECT_EQ(f.in().choicesActive, 1);
  EXPECT_FALSE(f.Has(f.events, "choice taken"));
  EXPECT_TRUE(f.Has(f.errors, "label not found"));
}

TEST(Choices, SlotsAndRegionsOutsideTheirRangeAreRefusedAndLongTextsCut) {
  // 80 letters, more than a slot keeps: the first 63 stay and the cut is logged.
  const std::string longText(80, 'a');
  ChoiceFixture f("<SltAdd 5,行く,だめ><SltAdd -1,行く,だめ><SltMaskAdd 10,行く,1,2,3><SltAdd 0,行く," + longText +
                  "><SltRun>\r\n[行く]\r\n");
  f.Frames(2);
  EXPECT_EQ(std::count_if(f.errors.begin(), f.errors.end(),
                          [](const std::string& e) { return e.find("refused") != std::string::npos; }),
            3)
      << ::testing::PrintToString(f.errors);
  const ChoiceSlot& s = f.run->choices().list().slots[0];
  EXPECT_EQ(s.text, std::string(63, 'a'));
  // Two refused SltAdd commands come before this one, which gives 2. The SltMaskAdd between them
  // does not count, or it would be 3.
  EXPECT_EQ(s.recordIndex, 2) << "the number of SltAdd commands before it, refused ones too";
  EXPECT_TRUE(f.Has(f.errors, "cut"));
}

TEST(Choices, ThePictureRegionHitTestReadsNothingOutsideItsMask) {
  // No mask is set, and the region's colour is black: a lookup that took a missing mask pixel for
  // 0,0,0 would wrongly find region 0.
  ChoiceFixture f("<SltMaskAdd 0,行く,0,0,0><SltMaskRun>\r\n[行く]\r\n");
  f.Frames(2);
  EXPECT_EQ(f.in().maskChoiceActive, 1);
  // No mask picture: every point, on the screen or off it, is over no region.
  for (auto [x, y] : {std::pair{0, 0}, {400, 300}, {-5, 10}, {800, 600}, {100000, -100000}})
    EXPECT_EQ(f.run->choices().RegionAt(x, y), -1) << x << "," << y;
  f.Click(10, 10);
  f.Frames(2);
  EXPECT_EQ(f.in().maskChoiceActive, 1);
}

TEST(Choices, SkipComesBackAfterTheChoiceOnlyWithOption26Off) {
  for (int option26 : {0, 1}) {
    ChoiceFixture f(kTwoChoices);
    // Both options are set before the first frame, so the script reaches the choice in skip mode.
    f.run->state().options[26] = option26;
    f.in().SetSkipMode(1);
    f.Frames(3);
    ASSERT_EQ(f.in().choicesActive, 1);
    EXPECT_EQ(f.run->state().options[COptionBlock::kSkip], 0) << "a choice ends skip mode";
    // Answers by a call instead of input, so the skip option is checked with no frame in between.
    f.run->choices().AnswerItself(f.in(), 0);
    EXPECT_EQ(f.run->state().options[COptionBlock::kSkip], option26 ? 0 : 1) << option26;
  }
}

// A game saved while a choice is up comes back with the choice up, its slots and its zooms.
TEST(Choices, ASaveAtAChoiceBringsTheChoiceBack) {
  ChoiceFixture f(std::string("<WinOn><ZoomDst 1,10,20,30,40>") + kTwoChoices);
  f.Frames(3);
  ASSERT_EQ(f.in().choicesActive, 1);
  std::string error;
  ASSERT_EQ(f.run->SaveGame("t.sav", &error), 1) << error;
  // Wipes the list, the active flag and the zoom's dx in memory, so that the values found after
  // loading must have come from the save.
  f.run->choices().list() = ChoiceList{};
  f.in().choicesActive = 0;
  f.run->effects().zooms()[1].dx = 0;
  ASSERT_EQ(f.run->LoadGame("t.sav", &error), 1) << error;
  f.Frames(2);
  EXPECT_EQ(f.in().choicesActive, 1);
  // The slot holds the label in the script's own Shift-JIS bytes, hence SJ here and not a plain
  // literal.
  EXPECT_EQ(f.run->choices().list().slots[2].label, SJ("先"));
  EXPECT_EQ(f.run->choices().list().slots[2].file, "other.txt");
  ASSERT_EQ(f.run->effects().zooms().size(), 5u);
  EXPECT_EQ(f.run->effects().zooms()[1].dx, 10);
  EXPECT_EQ(f.run->effects().zooms()[1].dh, 40);
}

TEST(ChoiceRecords, EncodeToTheirSizesAndBackAgain) {
  ChoiceList list;
  list.active = 1;
  list.highlighted = 3;
  list.slots[3] = ChoiceSlot{1, 1, 7, "text", "other.txt", "label"};
  const std::string bytes = list.Encode();
  ASSERT_EQ(bytes.size(), 868u);
  ChoiceList back;
  ASSERT_TRUE(back.Decode(bytes));
  EXPECT_EQ(back.slots[3].label, "label");
  EXPECT_EQ(back.slots[3].recordIndex, 7);
  EXPECT_EQ(back.highlighted, 3);
  // 867 bytes instead of 868: a record of the wrong size is refused, not read in part.
  EXPECT_FALSE(back.Decode(bytes.substr(1)));

  MaskRegions regions;
  // Region 9 is the last one, since SltMaskAdd refuses 10; a round trip that dropped the end of
  // the array would show here.
  regions.regions[9].label = "here";
  regions.regions[9].red = 200;
  regions.maskName = "mask.bmp";
  ASSERT_EQ(regions.Encode().size(), 1436u);
  MaskRegions r2;
  ASSERT_TRUE(r2.Decode(regions.Encode()));
  EXPECT_EQ(r2.regions[9].red, 200);
  EXPECT_EQ(r2.maskName, "mask.bmp");
  EXPECT_EQ(ChoiceLayout{}.Encode().size(), 12u);
}

// The arrows show the focus frame round the highlight bar once they moved it; a pointer move
// takes the frame away (the bar stays where the pointer puts it).
TEST(Choices, TheArrowsFrameTheHighlightUntilThePointerMoves) {
  ChoiceFixture f(kTwoChoices);
  f.Frames(3);
  EXPECT_FALSE(f.run->choices().keyboard());
  f.Key(VK_DOWN);
  f.Frames(1);
  EXPECT_TRUE(f.run->choices().keyboard());
  // A corner with no text, so the highlight has to fall to -1 and not stay on the slot the arrows
  // chose.
  f.Send(WM_MOUSEMOVE, 0, 799, 0);
  f.Frames(1);
  EXPECT_FALSE(f.run->choices().keyboard());
  EXPECT_EQ(f.run->choices().list().highlighted, -1);
}

// The region choice from the keys: the arrows go round the regions with a target in their order
// (left and up back, right and down on, the first press shows the first or the last), Enter
// takes the focused one; the frame rings the region's colour in the mask. Each key is followed by
// a frame.
TEST(Choices, TheArrowsReachEveryRegionAndEnterTakesIt) {
  // A 100 by 60 mask: region 0 red in its left half, region 3 blue at (70..89, 20..39).
  const std::string mask = imagefiles::MakeBmp({.width = 100, .height = 60, .pixel = [](int x, int y) -> uint32_t {
                                                  if (x >= 70 && x < 90 && y >= 20 && y < 40) return 0xFF0000FF;
                                                  // Black belongs to no region: columns 50 to 99
                                                  // outside the blue square select nothing.
                                                  return x < 50 ? 0xFFFF0000 : 0xFF000000;
                                                }});
  // The colours are those of the mask. Regions 1 and 2 get no target, so the arrows step from 0
  // straight to 3.
  const char* script =
      "<SltMaskHitSet mask.bmp><SltMaskAdd 0,左,255,0,0><SltMaskAdd 3,右,0,0,255><SltMaskRun>\r\n"
      "[左]\r\n左<KW>\r\n[右]\r\n右<KW>\r\n";
  // Two regions make a ring. "Down Up" shows 0 first, then goes back past the start to 3; "Up Up"
  // shows 3 first, then 0.
  const struct {
    const char* keys;
    int region;  // focused before Enter
  } table[] = {{"Right", 0}, {"Right Right", 3}, {"Right Right Right", 0}, {"Left", 3}, {"Down Up", 3}, {"Up Up", 0}};
  for (const auto& row : table) {
    ChoiceFixture f(script, {{"mask.bmp", mask}});
    f.Frames(2);
    ASSERT_EQ(f.in().maskChoiceActive, 1);
    // Ends when a name is read up to the end of the string, so a row must not end in a space: the
    // empty name read after it would count as Down.
    for (std::istringstream in{row.keys}; !in.eof();) {
      std::string name;
      in >> name;
      f.Send(WM_KEYDOWN, name == "Right" ? VK_RIGHT : name == "Left" ? VK_LEFT : name == "Up" ? VK_UP : VK_DOWN);
      f.Frames(1);
    }
    EXPECT_EQ(f.run->choices().focusedRegion(), row.region) << row.keys;
    if (row.region == 3) {
      // Bytes lie blue, green, red, so the frame's colour is 255, 214, 0. Row 30 crosses the
      // square, and columns 68 and 69 lie between this pixel and the square's first column, 70.
      const uint8_t* p = f.back.View().row(30) + 67 * 4;  // two left of the blue square
      EXPECT_TRUE(p[2] == 255 && p[1] == 214 && p[0] == 0) << row.keys;
    }
    f.Send(WM_KEYUP, VK_RETURN);
    f.Frames(1);
    EXPECT_EQ(f.in().maskChoiceActive, 0) << row.keys;
    EXPECT_TRUE(f.Has(f.events, "choice taken region " + std::to_string(row.region))) << row.keys;
  }
  // A pointer move gives it back to the pointer: over no region, Enter takes nothing.
  ChoiceFixture g(script, {{"mask.bmp", mask}});
  g.Frames(2);
  g.Send(WM_KEYDOWN, VK_RIGHT);
  g.Frames(1);
  // Column 60 is right of the red half and left of the blue square, so the pointer is over black.
  g.Send(WM_MOUSEMOVE, 0, 60, 50);
  g.Frames(1);
  EXPECT_EQ(g.run->choices().focusedRegion(), -1);
  g.Send(WM_KEYUP, VK_RETURN);
  g.Frames(1);
  EXPECT_EQ(g.in().maskChoiceActive, 1);
}

}  // namespace
