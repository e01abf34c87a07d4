// The viewers' own rules, without a game: what a panel refuses, the JumpR stack and the
// script lines it shows, and the variable rows as assignments change them.
#include "game/debug/debug_viewers.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/log/trace_log.h"
#include "engine/task/task_list.h"
#include "game/debug/data_conversion.h"
#include "game/debug/edit_field.h"
#include "game/debug/surface_preview.h"
#include "game/script/script_interpreter.h"
#include "game/script/state/variable_table.h"
#include "game/text/text_renderer.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

// Checks the debug panels at two levels. Some tests build this fixture, which joins a
// CDebugViewers to a real task list and a trace log in a temporary folder, call an action, and
// then judge it by its return value, the files left in the folder, the trace text or the task
// list. The others drive a script view, a variable list, an edit field or the preview drawing
// directly and compare the text or pixels produced. Tests that read the trace finish their actions
// first, because reading it closes the log.
struct Viewers {
  TempDir dir;
  CTaskList tasks;
  CTraceLog trace;
  CTextRenderer renderer;
  CDirectDrawSurface back;
  // Declared last, so it is destroyed before the members it was built from. Its outputPath
  // callback also captures this, so a fixture must stay where it was constructed.
  std::unique_ptr<CDebugViewers> viewers;
  Viewers() {
    std::string error;
    EXPECT_TRUE(trace.Open((dir.path() / "trace.txt").string(), &error)) << error;
    viewers = std::make_unique<CDebugViewers>(
        CDebugViewers::Game{.tasks = tasks,
                            .trace = trace,
                            .renderer = renderer,
                            .backBuffer = back,
                            .outputPath = [this](const std::string& file) { return (dir.path() / file).string(); },
                            .libKeyText = "\x10"});
  }
  // Closes the log first so that buffered lines are in the file before it is read. Call it after
  // the last action whose trace matters.
  std::string Trace() {
    trace.Close();
    return ReadAll(dir.path() / "trace.txt");
  }
};

TEST(DebugViewers, SurfaceOutputRefusesNoSurfaceAndWidthsNotAMultipleOfEight) {
  Viewers v;
  CDirectDrawSurface odd, even;
  ASSERT_EQ(odd.Create(12, 4, kSystemMemory, kFormat565), 0);
  ASSERT_EQ(even.Create(16, 2, kSystemMemory, kFormat565), 0);
  ASSERT_EQ(even.FillRect(0, 0, 16, 2, 255, 0, 0), 0);
  CViewerSurf& s = v.viewers->surf();
  s.Register("none", [] { return PixelView{}; });
  // The callback holds the surface by reference and makes a view when asked, so the surface must
  // live for as long as the rows are listed or written.
  s.Register("odd", [&odd] { return SurfaceViews::Of(odd); });
  s.Register("even", [&even] { return SurfaceViews::Of(even); });
  // Result 1 means a file was written and 0 a refusal. Only row 2 has a usable width (16); row 0
  // has an empty view, row 1 is 12 wide, and row 3 lies past the three registered rows.
  const struct {
    int row;
    int result;
  } rows[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}};
  for (const auto& r : rows) {
    s.selected = r.row;
    EXPECT_EQ(v.viewers->WriteSelectedSurface(), r.result) << r.row;
  }
  // 54 header bytes plus 96 of pixels is 150. A 24-bit row of 16 pixels takes 48 bytes, already a
  // multiple of four, so no row padding is added.
  EXPECT_EQ(ReadAll(v.dir.path() / "even.bmp").size(), 54u + 16 * 2 * 3);
  EXPECT_FALSE(std::filesystem::exists(v.dir.path() / "odd.bmp"));
  const std::string trace = v.Trace();
  EXPECT_NE(trace.find("viewer bmp refused サーフェイスがありません"), std::string::npos) << trace;
  EXPECT_NE(trace.find("viewer bmp refused odd ※幅を8の倍数にして下さい"), std::string::npos) << trace;
  // The list says the same.
  EXPECT_NE(sjis::ToUtf8(s.Lines()[0]).find("none サーフェイスがありません"), std::string::npos);
  // The leading space marks a row that is not selected; a selected row has * there. Lists are held
  // in Shift-JIS and converted here for comparison.
  EXPECT_EQ(sjis::ToUtf8(s.Lines()[1]), " odd 幅:12 高さ:4 565");
}

TEST(DebugViewers, WithoutAGameEveryActionIsRefusedAndTraced) {
  Viewers v;
  EXPECT_EQ(v.viewers->SetVariable("a", "1"), 0);
  // The trace names a jump as file:line. No script has been given to the viewers, so the part
  // before the colon is empty.
  EXPECT_EQ(v.viewers->JumpToLine(1), 0);
  EXPECT_EQ(v.viewers->RunFromFile(""), 0);
  EXPECT_EQ(v.viewers->TestPlay(), 0);
  const std::string trace = v.Trace();
  for (const char* line :
       {"viewer set refused a", "viewer jump refused :1", "viewer run refused", "viewer play refused"})
    EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
}

TEST(DebugViewers, ScriptViewerLinesStackAndCopy) {
  CViewerScript s;
  s.ScriptText("a.txt", "one\r\n[L]\r\nthree\r\nfour");
  EXPECT_EQ(s.LineCount(), 4);
  EXPECT_EQ(s.LineStart(3), 10);
  EXPECT_EQ(s.LineStart(0), -1);
  EXPECT_EQ(s.LineStart(5), -1);
  // An end past the last line is cut to it: 9 is taken as 4.
  EXPECT_EQ(s.LinesText(2, 9), "[L]\r\nthree\r\nfour");
  // A wait at the end of line 3 leaves the position at line 4's start: line 3 is the one that ran.
  s.Position("a.txt", 17);
  EXPECT_EQ(s.currentLine(), 3);
  // Following is still on here, so the selection has moved with the running line.
  EXPECT_EQ(s.selectedLine(), 3);
  ReturnStack stack;
  stack.count = 2;
  stack.files[0] = "main.txt";
  stack.positions[0] = 40;
  stack.files[1] = "b.txt";
  stack.positions[1] = 7;
  s.JumpStack(stack);
  const auto lines = s.Lines();
  std::string all;
  for (const auto& l : lines) all += sjis::ToUtf8(l) + "\n";
  // Outermost call first. Each entry shows where it will return to and the file it went into: the
  // next entry's file or, for the last entry, the script now being read.
  EXPECT_NE(all.find("▽JumpRスタック\n  main.txt:40->b.txt\n  b.txt:7->a.txt\n"), std::string::npos) << all;
  EXPECT_NE(all.find(">*行番号[00003] three\n"), std::string::npos) << all;
  // Selecting a line stops following; the running line moves on without it.
  s.SelectLine(1);
  s.Position("a.txt", 0);
  EXPECT_EQ(s.selectedLine(), 1);
  EXPECT_TRUE(s.noFollow);
  EXPECT_EQ(s.history().size(), 2u);
  s.noHistory = true;
  s.Position("a.txt", 3);
  EXPECT_EQ(s.history().size(), 2u);
}

TEST(DebugViewers, VariableRowsFollowTheTableAndItsNotifiedAssignments) {
  CVariableTable table;
  CViewerNumList list;
  // Set before the load, because the list gets its rows only through these callbacks. An observer
  // set later would miss the load and leave the list empty.
  table.SetObserver({.loaded = [&list](const CVariableTable& t) { list.Load(t); },
                     .changed = [&list](std::string_view n, std::string_view value) { list.Changed(n, value); }});
  table.LoadFromText("type,name,value,min,max\r\nINT,n,5,0,10\r\nSTR,s,hi\r\n");
  ASSERT_EQ(list.rows().size(), 2u);
  table.SetNumber("N", 99);  // clamped, told with the value kept
  table.SetString("s", "yo");
  table.SetNumber("n", 1, 0);  // without notify: the viewer is not told
  // 10 is 99 cut to the maximum, and "N" reached n, so names match without regard to case. The
  // later silent assignment of 1 does not show, so a row can lag behind its table.
  EXPECT_EQ(list.Lines()[0], "*[0000] n = 10 (0...10)");
  EXPECT_EQ(list.Lines()[1], " [0001] s = \"yo\"");
}

TEST(DebugViewers, EditFieldTypesAtItsCursorAndTakesDoubleByteCharactersWhole) {
  const struct {
    const char* start;
    bool digits;
    std::vector<WPARAM> keys;
    const char* line;
  } cases[] = {
      {"", false, {'A', VK_SHIFT, 'B', VK_SPACE, '7'}, " aB 7|"},  // Shift held from its press on
      {"湊", false, {VK_BACK}, " |"},                              // the whole character
      {"a湊b", false, {VK_LEFT, VK_LEFT, VK_BACK}, " |湊b"},
      {"a湊b", false, {VK_HOME, VK_DELETE, VK_DELETE}, " |b"},
      {"a湊b", false, {VK_HOME, VK_RIGHT, VK_RIGHT, 'X'}, " a湊x|b"},
      {"12", true, {'A', VK_SPACE, '3', VK_LEFT, VK_LEFT, VK_LEFT, VK_LEFT}, " |123"},  // digits only
      {"", false, {VK_BACK, VK_DELETE, VK_LEFT, VK_RIGHT}, " |"},
  };
  for (const auto& c : cases) {
    CEditField f;
    // The cursor starts at the end of the text. With "a湊b", two Lefts step over b and then both
    // bytes of 湊, so Backspace removes the a. In the expected lines | is the cursor, and the space
    // before the text follows the empty label.
    f.Open("", SJ(c.start), c.digits);
    // Even a key that changes nothing, such as a letter in a digits field or Backspace on empty
    // text, must be reported as taken, so the caller does not pass it on.
    for (const WPARAM k : c.keys) EXPECT_EQ(f.Key(WM_KEYDOWN, k), CEditField::kTaken) << c.line;
    EXPECT_EQ(sjis::ToUtf8(f.Line()), c.line);
  }
  CEditField f;
  f.Open("", "x");
  // F1 is not an editing key, so it is left to the caller and the field stays open.
  EXPECT_EQ(f.Key(WM_KEYDOWN, VK_F1), CEditField::kIgnored);
  EXPECT_EQ(f.Key(WM_KEYUP, 'Q'), CEditField::kTaken);  // a release of a key it types is its own
  EXPECT_EQ(f.Key(WM_KEYDOWN, VK_RETURN), CEditField::kDone);
  EXPECT_FALSE(f.open());
  EXPECT_EQ(f.text(), "x");
  f.Open("", "y");
  EXPECT_EQ(f.Key(WM_KEYDOWN, VK_ESCAPE), CEditField::kCancelled);
  EXPECT_EQ(f.Key(WM_KEYDOWN, 'A'), CEditField::kIgnored);  // closed
}

TEST(DebugViewers, DataConversionNamesAndRefusals) {
  EXPECT_EQ(dataconv::ProposedName("system2.txt"), "system2.lib");
  // Only the last extension is replaced, and a leading dot does not start one, so ".hidden" keeps
  // its whole name.
  EXPECT_EQ(dataconv::ProposedName("a.b.csv"), "a.b.lib");
  EXPECT_EQ(dataconv::ProposedName("plain"), "plain.lib");
  EXPECT_EQ(dataconv::ProposedName(".hidden"), ".hidden.lib");
  Viewers v;
  WriteFile(v.dir.path() / "t.txt", "ab");
  // T.TXT is refused for t.txt because the names are compared without regard to case: where the
  // file system ignores case too, writing the result would destroy the source.
  const struct {
    const char* source;
    const char* target;
    const char* why;
  } refused[] = {
      {"t.txt", "", "no file name"},
      {"t.txt", "sub/t.lib", "not a plain file name"},
      {"t.txt", "..\\t.lib", "not a plain file name"},
      {"t.txt", "..", "not a plain file name"},
      {"t.txt", "T.TXT", "the result would replace its source"},
      {"missing.txt", "m.lib", "cannot read"},
  };
  for (const auto& r : refused) EXPECT_EQ(v.viewers->ConvertData(r.source, r.target), 0) << r.target;
  EXPECT_EQ(v.viewers->ConvertData("t.txt", "t.lib"), 1);
  // 'a' is 0x61, and adding 0x10 gives 0x71, 'q'; likewise 'b' becomes 'r'.
  EXPECT_EQ(ReadAll(v.dir.path() / "t.lib"), "qr");  // the key byte 0x10 added to every byte
  EXPECT_EQ(ReadAll(v.dir.path() / "t.txt"), "ab");
  const std::string trace = v.Trace();
  for (const auto& r : refused)
    EXPECT_NE(trace.find(std::string("viewer convert refused ") + r.source + " " + r.target + ": " + r.why),
              std::string::npos)
        << r.why << "\n"
        << trace;
  EXPECT_NE(trace.find("viewer convert t.txt t.lib\n"), std::string::npos) << trace;
}

TEST(DebugViewers, PreviewsReduceToTheirBoxAndShowTheAlphaAsGrey) {
  // 40 x 20, the left half red with alpha 200, the right half green with alpha 0.
  CDirectDrawSurface s, target;
  ASSERT_EQ(s.Create(40, 20, kSystemMemory, kFormat8888), 0);
  ASSERT_EQ(target.Create(30, 30, kSystemMemory, kFormat565), 0);
  ASSERT_EQ(s.FillRect(0, 0, 20, 20, 255, 0, 0), 0);
  ASSERT_EQ(s.FillRect(20, 0, 20, 20, 0, 255, 0), 0);
  // The view points into the surface's own memory, so these writes set the alpha that the later
  // AlphaView calls read.
  const GreyView alpha = s.AlphaView();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) alpha.row(y)[x] = x < 20 ? 200 : 0;
  // Reads one target pixel. A 565 pixel is two bytes, hence x * 2, and the converted bytes come
  // out blue first, so they are returned in reverse as red, green, blue.
  auto at = [&target](int x, int y) {
    uint8_t rgb[3];
    ConvertRowTo24(target.View().row(y) + x * 2, rgb, 1, kFormat565);
    return std::array<int, 3>{rgb[2], rgb[1], rgb[0]};
  };
  // A 10 x 10 box: the same reduction both ways, 10 x 5.
  Rect drawn = DrawSurfacePreview(target.View(), {2, 3, 12, 13}, s.View(), s.AlphaView(), false);
  // Fitting 40 x 20 into 10 x 10 needs a reduction by 4, giving 10 x 5 at the box's top left
  // corner. Right and bottom are exclusive, so (11, 7) is the last pixel drawn.
  EXPECT_EQ((std::array<int, 4>{drawn.left, drawn.top, drawn.right, drawn.bottom}), (std::array<int, 4>{2, 3, 12, 8}));
  EXPECT_EQ(at(2, 3), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(at(11, 7), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(at(2, 8), (std::array<int, 3>{0, 0, 0}));  // below the picture: untouched
  // The box is cut to 30 x 10 by the 30 x 30 target. Height then decides the reduction: 20 rows
  // into 10 halves the picture to 20 x 10.
  drawn = DrawSurfacePreview(target.View(), {0, 20, 40, 40}, s.View(), s.AlphaView(), true);
  EXPECT_EQ((std::array<int, 4>{drawn.left, drawn.top, drawn.right, drawn.bottom}),
            (std::array<int, 4>{0, 20, 20, 30}));        // cut to the target, then reduced
  // Green keeps six bits: 200 >> 2 is 50, which widens to 50 << 2 | 50 >> 4 = 203. Red and blue
  // keep five bits and would come back differently.
  EXPECT_EQ(at(0, 20)[1], 203);                          // 200 as 565 green gives it back
  EXPECT_EQ(at(19, 29), (std::array<int, 3>{0, 0, 0}));  // alpha 0
  EXPECT_EQ(at(25, 25), (std::array<int, 3>{0, 0, 0}));  // beside the reduced picture
  // Nothing to draw: an empty surface, an alpha map smaller than the picture, a box off the target.
  EXPECT_EQ(DrawSurfacePreview(target.View(), {0, 0, 10, 10}, PixelView{}, GreyView{}, false).right, 0);
  EXPECT_EQ(DrawSurfacePreview(target.View(), {0, 0, 10, 10}, s.View(), GreyView{}, true).right, 0);
  EXPECT_EQ(DrawSurfacePreview(target.View(), {40, 40, 50, 50}, s.View(), s.AlphaView(), false).right, 0);
}

TEST(DebugViewers, APanelHiddenAndShownAgainInOneFrameStays) {
  Viewers v;
  v.viewers->Show(CDebugViewers::kTask);
  v.viewers->Hide(CDebugViewers::kTask);
  // A hidden panel leaves the list at the next Sweep, so showing it again must withdraw the
  // pending removal, or Sweep would drop a panel that is meant to be visible.
  v.viewers->Show(CDebugViewers::kTask);
  v.tasks.Sweep();
  EXPECT_TRUE(v.tasks.Contains(&v.viewers->task()));
  // The previews follow the surface viewer in and out of the list.
  v.viewers->SetPreviews(true);
  // Switching previews on is not enough by itself: their task joins the list only while the
  // surface viewer is shown.
  EXPECT_FALSE(v.tasks.Contains(&v.viewers->previewTask()));
  v.viewers->Show(CDebugViewers::kSurf);
  EXPECT_TRUE(v.tasks.Contains(&v.viewers->previewTask()));
  EXPECT_EQ(v.viewers->previewTask().priority, CDebugViewers::kPanelPriority + 4);
  v.viewers->Hide(CDebugViewers::kSurf);
  v.tasks.Sweep();
  EXPECT_FALSE(v.tasks.Contains(&v.viewers->previewTask()));
}

}  // namespace
