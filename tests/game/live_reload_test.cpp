// Live reload against a running headless game with a data folder: the test edits the folder's
// files between frames (the presenter's afterFrame), as an author's editor would, and reads the
// trace and the screen.
#include "game/live_reload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/resource/resource_manager.h"
#include "game/game_app.h"
#include "game/game_main_link.h"
#include "game/script/state/variable_table.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/headless/input_script.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "tools/fixtures/image_files.h"

namespace fs = std::filesystem;

namespace {

std::string Bmp(uint32_t rgb) { return imagefiles::MakeSolidBmp(rgb); }
// An opaque picture with its alpha byte, for the pictures drawn by their alpha (buttons).
std::string OpaqueBmp(uint32_t rgb) {
  imagefiles::BmpLayout layout;
  layout.width = 160;
  layout.height = 40;
  layout.bits = 32;
  layout.pixel = [rgb](int, int) { return 0xFF000000u | rgb; };
  return imagefiles::MakeBmp(layout);
}

// Four pages under two labels; a page is a line and its click wait.
const char* const kScript =
    "[開始]\n"
    "<ImageLoad 0,bg.bmp,0,0>\n"
    "<ImageVisible 0,ON>\n"
    "一ページ目。<KW>\n"
    "<WinClear>\n"
    "二ページ目。<KW>\n"
    "<WinClear>\n"
    "三ページ目。<KW>\n"
    "[次]\n"
    "<WinClear>\n"
    "四ページ目。<KW>\n"
    "<WinClear>\n"
    "おわり。<KW>\n";

// A file's new contents, seen as new whatever the file system's time resolution.
void Edit(const fs::path& path, const std::string& bytes) {
  const auto before = fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type{};
  WriteFile(path, bytes);
  fs::last_write_time(path, before + std::chrono::seconds(1));
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct ReloadRun {
  TempDir data, install, runtime, scratch;
  CVirtualClock clock;
  CHeadlessMessageBox box;
  CTraceLog trace;
  CHeadlessWindow* window = nullptr;
  std::unique_ptr<CGameApp> app;

  // input: the input script; edits: what the test writes once each frame has been presented.
  // files: more of the data folder ("dat/name.csv"), or main.txt in place of the four pages.
  ReloadRun(const std::string& input, std::map<uint64_t, std::function<void(ReloadRun&)>> edits,
            const std::map<std::string, std::string>& files = {}) {
    setenv("XDG_RUNTIME_DIR", runtime.str().c_str(), 1);
    box.SetEcho(false);
    WriteFile(data.path() / "msg" / "main.txt", kScript);
    WriteFile(data.path() / "gra" / "bg.bmp", Bmp(0x204060));
    for (const auto& [name, bytes] : files) WriteFile(data.path() / name, bytes);
    std::string error;
    EXPECT_TRUE(trace.Open((scratch.path() / "trace.txt").string(), &error)) << error;
    std::vector<ScriptEvent> events;
    EXPECT_TRUE(ParseInputScript(input, "input", events, error)) << error;
    auto w = std::make_unique<CHeadlessWindow>(clock, std::move(events), std::vector<ShotRequest>{}, false);
    window = w.get();
    window->presenter().afterFrame = [this, edits](uint64_t frame) {
      if (auto it = edits.find(frame); it != edits.end()) it->second(*this);
      if (frame == 1) firstFrameSeen = true;
    };
    CGameApp::Settings settings;
    settings.installDir = install.str();
    settings.dataDir = data.str();
    settings.seed = 1;
    settings.seedGiven = true;
    settings.script = "main.txt";
    app = std::make_unique<CGameApp>(std::move(w), clock, box, trace, settings);
  }
  fs::path file(const char* folder, const char* name) const { return data.path() / folder / name; }
  std::string Run(uint64_t frames) {
    app->SetFrameLimit(frames);
    EXPECT_EQ(app->CheckSingleInstance(), 1);
    EXPECT_EQ(app->ReadInstallInfo(), 1);
    EXPECT_EQ(app->Run(800, 600, kSystemMemory, 0, 0), 0);
    return ReadAll(scratch.path() / "trace.txt");
  }
  // The screen's colour at a point, as 0xRRGGBB.
  uint32_t Pixel(int x, int y) const {
    const PixelView v = window->presenter().screen();
    const uint8_t* p = v.pixels + y * v.pitch + x * 4;
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
  bool firstFrameSeen = false;
};

// The trace lines of one word, in order, without their frames.
std::vector<std::string> Lines(const std::string& trace, const std::string& word) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < trace.size()) {
    size_t end = trace.find('\n', pos);
    if (end == std::string::npos) end = trace.size();
    const std::string line = trace.substr(pos, end - pos);
    const size_t space = line.find(' ');
    if (space != std::string::npos && line.compare(space + 1, word.size() + 1, word + " ") == 0)
      out.push_back(line.substr(space + 1 + word.size() + 1));
    pos = end + 1;
  }
  return out;
}

// The click waits reached, as "LINE" of main.txt, in order.
std::vector<int> WaitLines(const std::string& trace) {
  std::vector<int> out;
  for (const std::string& s : Lines(trace, "script")) {
    if (s.rfind("main.txt:", 0) != 0 || s.find(": KW()") == std::string::npos) continue;
    const size_t a = s.find(':', 9);
    out.push_back(std::atoi(s.c_str() + a + 1));
  }
  return out;
}

// Clicks that take the game to its third page once the opening cross-fade (1000 ms) is over,
// each a second after the one before (a click soon after the last is not taken for a new one).
const char* const kToPageThree = "0 mouse 400 300\n40 click left 400 300\n70 click left 400 300\n";

}  // namespace

TEST(LiveReload, TableOfEdits) {
  const std::string script = kScript;
  struct Row {
    const char* what;
    std::string edited;
    const char* reload;      // the reload line expected
    std::vector<int> waits;  // the click waits' lines, all through the run
  } rows[] = {
      {"a changed line on the current page",
       Replace(script, "三ページ目。", "三ページ目、書き直した。"),
       "main.txt -> 開始+3",
       {4, 6, 8, 8}},
      {"the page before removed: the label has too few waits",
       Replace(script, "二ページ目。<KW>\n<WinClear>\n", ""),
       "main.txt -> 開始+0",
       {4, 6, 8, 4}},
      {"a new label and page before the current label",
       "[前置き]\n前置き。<KW>\n" + script,
       "main.txt -> 開始+3",
       {4, 6, 8, 10}},
      {"a syntax error: the old script runs on",
       Replace(script, "[次]", "[次"),
       "main.txt refused: main.txt:",
       {4, 6, 8}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string edited = row.edited;
    ReloadRun run(kToPageThree, {{90, [edited](ReloadRun& r) { Edit(r.file("msg", "main.txt"), edited); }}});
    const std::string trace = run.Run(110);
    const std::vector<std::string> reloads = Lines(trace, "reload");
    ASSERT_EQ(reloads.size(), 1u) << trace;
    EXPECT_EQ(reloads[0].rfind(row.reload, 0), 0u) << reloads[0];
    EXPECT_EQ(WaitLines(trace), row.waits) << trace;
  }
}

// The syntax error's message reaches the error log (and so the title bar), and the old script
// goes on: a click still takes it to its next page.
TEST(LiveReload, AScriptThatNoLongerParsesKeepsTheOldOne) {
  ReloadRun run(std::string(kToPageThree) + "110 click left 400 300\n",
                {{90, [](ReloadRun& r) { Edit(r.file("msg", "main.txt"), Replace(kScript, "[次]", "[次")); }}});
  const std::string trace = run.Run(130);
  EXPECT_EQ(WaitLines(trace), (std::vector<int>{4, 6, 8, 11})) << trace;
  const std::string log = ReadAll(run.install.path() / "GameErrorLog.txt");
  EXPECT_NE(log.find("main.txt:9: unterminated command, label or comment"), std::string::npos) << log;
  EXPECT_NE(run.window->title().find("unterminated"), std::string::npos) << run.window->title();
}

// A picture replaced is read again for the objects that show it before the next frame is drawn.
// Shift+R reloads the script and the pictures whatever changed.
TEST(LiveReload, APictureReplacedAndShiftR) {
  uint32_t before = 0;
  ReloadRun run("0 mouse 400 300\n60 key down Shift\n61 key down R\n62 key up R\n62 key up Shift\n",
                {{40,
                  [&before](ReloadRun& r) {
                    before = r.Pixel(10, 10);
                    Edit(r.file("gra", "bg.bmp"), Bmp(0xC08020));
                  }},
                 // Taken before frame 41 is drawn; the presenter shows a frame's drawing at the next present.
                 {42, [](ReloadRun& r) { EXPECT_EQ(r.Pixel(10, 10), 0xC08020u); }}});
  const std::string trace = run.Run(70);
  EXPECT_EQ(before, 0x204060u);
  const std::vector<std::string> reloads = Lines(trace, "reload");
  EXPECT_EQ(reloads, (std::vector<std::string>{"bg.bmp -> objects 0", "forced (Shift+R)", "bg.bmp -> objects 0",
                                               "main.txt -> 開始+1",
                                               "window text cleared (the page runs on from the wait before it)"}))
      << trace;
  EXPECT_EQ(WaitLines(trace), (std::vector<int>{4, 4})) << trace;
}

// Shift+R is taken whole: the R, and the release of the Shift that served for it (the key
// assignment acts on releases, so Shift's own action does not follow); Shift alone and R alone
// go to the game.
TEST(LiveReload, ShiftRIsTakenWhole) {
  CResourceManager resources(nullptr, nullptr);
  int forced = 0;
  CLiveReload reload({.resources = resources,
                      .interpreter = [] { return nullptr; },
                      .scene = [] { return nullptr; },
                      .trace = [&forced](std::string_view line) { forced += line == "forced (Shift+R)"; },
                      .errorLog = [](std::string_view) {}});
  const struct {
    UINT message;
    WPARAM key;
    bool taken;
  } keys[] = {
      {WM_KEYDOWN, 'R', false},    {WM_KEYUP, 'R', false},        {WM_KEYDOWN, VK_SHIFT, false},
      {WM_KEYUP, VK_SHIFT, false}, {WM_KEYDOWN, VK_SHIFT, false}, {WM_KEYDOWN, 'R', true},
      {WM_KEYUP, 'R', true},       {WM_KEYUP, VK_SHIFT, true},    {WM_KEYDOWN, VK_SHIFT, false},
      {WM_KEYUP, VK_SHIFT, false}, {WM_LBUTTONDOWN, 'R', false},
  };
  for (size_t i = 0; i < std::size(keys); ++i)
    EXPECT_EQ(reload.OnKey(keys[i].message, keys[i].key), keys[i].taken) << i;
  EXPECT_EQ(forced, 1);
}

// A page that runs on from the wait before it (no <WinClear> of its own) is run again from that
// wait with the window's text cleared first, so its text is not shown twice.
TEST(LiveReload, APageWithoutItsOwnClearIsNotShownTwice) {
  const std::string script = "[開始]\n<ImageLoad 0,bg.bmp,0,0>\n一行目。<KW>\n二行目。<KW>\n";
  ReloadRun run("0 mouse 400 300\n40 click left 400 300\n",
                {{1, [script](ReloadRun& r) { Edit(r.file("msg", "main.txt"), script); }},
                 {70, [script](ReloadRun& r) {
                    Edit(r.file("msg", "main.txt"), Replace(script, "二行目。", "二行目、直した。"));
                  }}});
  // Frame 1 puts the two-page script in before the game reads it (the cross-fade comes first).
  const std::string trace = run.Run(90);
  size_t reload = trace.find("reload main.txt -> 開始+2");
  ASSERT_NE(reload, std::string::npos) << trace;
  const std::string after = trace.substr(reload);
  const size_t clear = after.find("reload window text cleared"), text = after.find("script text \"二行目、直した。\"");
  EXPECT_NE(clear, std::string::npos) << after;
  EXPECT_NE(text, std::string::npos) << after;
  EXPECT_LT(clear, text) << after;
  EXPECT_EQ(after.find("一行目"), std::string::npos) << after;
}

namespace {

// The key assignment's lines, one a slot from the wheel (0) to F1 (16): the left button decides,
// F1 does what f1 says.
std::string KeyAssignment(const std::string& f1) {
  std::string text = "入力,動作\nホイール上,\n未使用,\n左クリック,決定\n";
  for (int slot = 3; slot < 16; ++slot) text += "キー,\n";
  return text + "F1," + f1 + "\n";
}

// A config table whose first record lies at (x, y), 40 × 20.
std::string ConfigTable(int x, int y) {
  return "番号,名前,x,y,幅,高さ\n1,b," + std::to_string(x) + "," + std::to_string(y) + ",40,20,0,0,0,0,0,0,0,0\n";
}

const char* const kSpeakerScript =
    "[開始]\n<ImageLoad 0,bg.bmp,0,0>\n<ImageVisible 0,ON>\n<WinPos 0,440><WinOn>\n【ひより】\n一ページ目。<KW>\n"
    "<WinClear>\n二ページ目。<KW>\n";

}  // namespace

// Tables edited while the game runs: each is taken between frames where the game holds it, and
// the screen or the keys show the new one; a table that cannot be taken leaves the old one in use.
TEST(LiveReload, TableOfTableEdits) {
  struct Row {
    const char* what;
    std::map<std::string, std::string> files;
    std::string input;
    uint64_t editFrame;
    std::string file, edited;
    std::string reload;                             // the reload line expected
    std::function<void(ReloadRun&)> before, after;  // checks at frames editFrame - 1 and editFrame + 3
    std::string traceHas;                           // a line the trace shows after the edit ("" none)
  } rows[] = {
      {"name.csv: the speaker's plate comes from the chip picture",
       {{"msg/main.txt", kSpeakerScript}, {"gra/name_chip.bmp", Bmp(0x30C050)}, {"dat/name.csv", "名前\n"}},
       "0 mouse 400 300\n",
       60,
       "dat/name.csv",
       "名前,a,b,c,x,y,幅,高さ\nひより,0,0,0,0,0,60,20\n",
       "name.csv",
       [](ReloadRun& r) { EXPECT_NE(r.Pixel(10, 452), 0x30C050u); },
       [](ReloadRun& r) { EXPECT_EQ(r.Pixel(10, 452), 0x30C050u); },
       ""},
      {"system2.lib: F1 does its new action",
       {{"system/system2.lib", KeyAssignment("")}},
       "0 mouse 400 300\n50 key down F1\n51 key up F1\n70 key down F1\n71 key up F1\n",
       60,
       "system/system2.lib",
       KeyAssignment("オート"),
       "system2.lib 2 slots assigned",
       {},
       {},
       "action 5 オート"},
      {"system3-1.lib while the config screen is open: its button moves",
       {{"system/system2.lib", KeyAssignment("コンフィグ")},
        {"system/system3-1.lib", ConfigTable(100, 100)},
        {"gra/textsys_p.bmp", OpaqueBmp(0xE01010)}},
       "0 mouse 700 10\n40 key down F1\n41 key up F1\n",
       80,
       "system/system3-1.lib",
       ConfigTable(300, 200),
       "system3-1.lib (the open screen's buttons)",
       [](ReloadRun& r) { EXPECT_EQ(r.Pixel(110, 110), 0xE01010u); },
       [](ReloadRun& r) {
         EXPECT_NE(r.Pixel(110, 110), 0xE01010u);
         EXPECT_EQ(r.Pixel(310, 210), 0xE01010u);
       },
       ""},
      {"variable.csv: a variable added, the running game's values kept",
       {{"msg/main.txt", "[開始]\n<Mov a,5>\n一ページ目。<KW>\n"},
        {"dat/variable.csv", "型,名前,値,最小,最大\nINT,a,0,0,9\n"}},
       "0 mouse 400 300\n",
       60,
       "dat/variable.csv",
       "型,名前,値,最小,最大\nINT,a,0,0,9\nINT,b,7,0,9\n",
       "variable.csv 1 added, the values of the others kept",
       [](ReloadRun& r) { EXPECT_EQ(r.app->gameMain().variables().NumberValue("a"), 5); },
       [](ReloadRun& r) {
         EXPECT_EQ(r.app->gameMain().variables().NumberValue("a"), 5);
         EXPECT_EQ(r.app->gameMain().variables().NumberValue("b"), 7);
       },
       ""},
      {"iconlist.csv: the page on screen is laid out again",
       {{"dat/iconlist.csv", "列,名前,画像\n"}},
       "0 mouse 400 300\n",
       60,
       "dat/iconlist.csv",
       "列,名前,画像\n0,星,star.bmp\n",
       "iconlist.csv",
       {},
       {},
       "reload main.txt -> 開始+1"},
      {"iconlist.csv in a dat/ folder made while the game runs",
       {},
       "0 mouse 400 300\n",
       60,
       "dat/iconlist.csv",
       "列,名前,画像\n0,星,star.bmp\n",
       "iconlist.csv",
       {},
       {},
       "reload main.txt -> 開始+1"},
      {"a system1.lib without its end marker: the old one stays",
       {{"system/system2.lib", KeyAssignment("")}},
       "0 mouse 400 300\n",
       60,
       "system/system1.lib",
       "画像\nbuttons.bmp\n",
       "system1.lib refused: no end marker",
       {},
       {},
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Row& r = row;
    ReloadRun run(r.input,
                  {{r.editFrame - 1,
                    [&r](ReloadRun& x) {
                      if (r.before) r.before(x);
                    }},
                   {r.editFrame, [&r](ReloadRun& x) { Edit(x.data.path() / r.file, r.edited); }},
                   {r.editFrame + 3,
                    [&r](ReloadRun& x) {
                      if (r.after) r.after(x);
                    }}},
                  r.files);
    const std::string trace = run.Run(r.editFrame + 15);
    const std::vector<std::string> reloads = Lines(trace, "reload");
    ASSERT_FALSE(reloads.empty()) << trace;
    EXPECT_EQ(reloads[0], r.reload) << trace;
    if (!r.traceHas.empty()) {
      const size_t edit = trace.find("reload " + r.reload);
      EXPECT_NE(trace.find(r.traceHas, edit), std::string::npos) << trace;
      EXPECT_EQ(trace.find(r.traceHas), trace.find(r.traceHas, edit)) << "before the edit:\n" << trace;
    }
  }
}

// The refused table's reason reaches the error log, and the old table stays in use: F1 still
// does what it did.
TEST(LiveReload, ABrokenTableIsReportedInTheErrorLog) {
  ReloadRun run("0 mouse 400 300\n45 key down F1\n46 key up F1\n",
                {{40, [](ReloadRun& r) { Edit(r.file("system", "system2.lib"), "入力,動作\n"); }}},
                {{"system/system2.lib", KeyAssignment("オート")}});
  const std::string trace = run.Run(50);
  EXPECT_EQ(Lines(trace, "reload"), (std::vector<std::string>{"system2.lib refused: no slot is assigned an action"}))
      << trace;
  EXPECT_NE(trace.find("action 5 オート"), std::string::npos) << trace;
  const std::string log = ReadAll(run.install.path() / "GameErrorLog.txt");
  EXPECT_NE(log.find(SJ("[×]表を読み直せません（前の表のまま） system2.lib: no slot is assigned an action")),
            std::string::npos)
      << log;
}
