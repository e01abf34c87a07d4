// The viewers' own rules, without a game: what a panel refuses, the JumpR stack and the
// script lines it shows, and the variable rows as assignments change them.
#include "game/debug/debug_viewers.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/log/trace_log.h"
#include "engine/task/task_list.h"
#include "game/script/script_interpreter.h"
#include "game/script/state/variable_table.h"
#include "game/text/text_renderer.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

struct Viewers {
  TempDir dir;
  CTaskList tasks;
  CTraceLog trace;
  CTextRenderer renderer;
  CDirectDrawSurface back;
  std::unique_ptr<CDebugViewers> viewers;
  Viewers() {
    std::string error;
    EXPECT_TRUE(trace.Open((dir.path() / "trace.txt").string(), &error)) << error;
    viewers = std::make_unique<CDebugViewers>(
        CDebugViewers::Game{.tasks = tasks,
                            .trace = trace,
                            .renderer = renderer,
                            .backBuffer = back,
                            .outputPath = [this](const std::string& file) { return (dir.path() / file).string(); }});
  }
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
  s.Register("odd", [&odd] { return odd.View(); });
  s.Register("even", [&even] { return even.View(); });
  const struct {
    int row;
    int result;
  } rows[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}};
  for (const auto& r : rows) {
    s.selected = r.row;
    EXPECT_EQ(v.viewers->WriteSelectedSurface(), r.result) << r.row;
  }
  EXPECT_EQ(ReadAll(v.dir.path() / "even.bmp").size(), 54u + 16 * 2 * 3);
  EXPECT_FALSE(std::filesystem::exists(v.dir.path() / "odd.bmp"));
  const std::string trace = v.Trace();
  EXPECT_NE(trace.find("viewer bmp refused サーフェイスがありません"), std::string::npos) << trace;
  EXPECT_NE(trace.find("viewer bmp refused odd ※幅を8の倍数にして下さい"), std::string::npos) << trace;
  // The list says the same.
  EXPECT_NE(sjis::ToUtf8(s.Lines()[0]).find("none サーフェイスがありません"), std::string::npos);
  EXPECT_EQ(sjis::ToUtf8(s.Lines()[1]), " odd 幅:12 高さ:4 565");
}

TEST(DebugViewers, WithoutAGameEveryActionIsRefusedAndTraced) {
  Viewers v;
  EXPECT_EQ(v.viewers->SetVariable("a", "1"), 0);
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
  EXPECT_EQ(s.LinesText(2, 9), "[L]\r\nthree\r\nfour");
  // A wait at the end of line 3 leaves the position at line 4's start: line 3 is the one that ran.
  s.Position("a.txt", 17);
  EXPECT_EQ(s.currentLine(), 3);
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
  table.SetObserver({.loaded = [&list](const CVariableTable& t) { list.Load(t); },
                     .changed = [&list](std::string_view n, std::string_view value) { list.Changed(n, value); }});
  table.LoadFromText("type,name,value,min,max\r\nINT,n,5,0,10\r\nSTR,s,hi\r\n");
  ASSERT_EQ(list.rows().size(), 2u);
  table.SetNumber("N", 99);  // clamped, told with the value kept
  table.SetString("s", "yo");
  table.SetNumber("n", 1, 0);  // without notify: the viewer is not told
  EXPECT_EQ(list.Lines()[0], "*[0000] n = 10 (0...10)");
  EXPECT_EQ(list.Lines()[1], " [0001] s = \"yo\"");
}

}  // namespace
