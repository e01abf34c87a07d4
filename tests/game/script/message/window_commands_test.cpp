#include "game/script/message/window_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/task/task_list.h"
#include "game/script/message/draw_message.h"
#include "game/script/script_interpreter.h"
#include "game/text/text_renderer.h"
#include "platform/sjis.h"
#include "support/message_fixtures.h"

namespace {

// The interpreter with the real message windows, drawn once a frame by CDrawMessage into a
// scene, on a virtual clock.
struct Game {
  CTextRenderer renderer;
  CFakePictures pictures;
  std::unique_ptr<CMessageText> text;
  std::unique_ptr<CMessageWindows> windows;
  std::unique_ptr<CWindowCommands> commands;
  std::unique_ptr<CDrawMessage> draw;
  CTaskList tasks;
  CMessageLayer scene;
  CScriptParser parser;
  CVariableTable variables;
  COptionBlock options;
  CVirtualClock clock{1000};
  std::string script;
  std::vector<std::string> trace;
  std::unique_ptr<CScriptInterpreter> interp;

  // A command that ends the file is not run: the scripts end with a line end.
  explicit Game(std::string utf8Script) : script(SJ(utf8Script + "\r\n")) {
    renderer.Init();
    pictures.Add("main_sys02.bmp", 800, 160, 0, 100, 0);
    pictures.Add("message_idle.bmp", 32, 17, 255, 0, 0);
    text = std::make_unique<CMessageText>(renderer, &pictures);
    windows = std::make_unique<CMessageWindows>(*text, pictures);
    windows->StartGame(kFormat8888, "", "");
    windows->trace = [this](std::string_view l) { trace.emplace_back(l); };
    commands = std::make_unique<CWindowCommands>(*windows);
    variables.LoadFromText("type,name,value,min,max\r\nINT,money,-1234,-100000,100000\r\nSTR,hero,,,\r\n");
    variables.SetString("hero", SJ("陽子"));
    scene.Create(800, 600, kFormat8888);

    CScriptServices s;
    s.parser = &parser;
    s.variables = &variables;
    s.options = &options;
    s.clock = &clock;
    s.readScript = [this](std::string_view, std::string& out) {
      out = script;
      return true;
    };
    s.trace = [this](std::string_view l) { trace.emplace_back(l); };
    s.random = [] { return 0; };
    CCommandFamilies f;
    f.window = commands.get();
    f.message = commands.get();
    interp = std::make_unique<CScriptInterpreter>(s, f);

    CDrawMessage::Hooks hooks;
    hooks.target = [this] { return scene.View(); };
    hooks.frameState = [this] {
      MessageFrameState st;
      st.waitingForClick = interp->waitingForClick();
      st.skipMode = options[COptionBlock::kSkip];
      st.textSpeed = options.Level(COptionBlock::kTextSpeed);
      return st;
    };
    hooks.revealEnded = [this] { options[COptionBlock::kAutoTimerStart] = static_cast<int>(clock.NowMs()); };
    draw = std::make_unique<CDrawMessage>(*windows, hooks);
    draw->Start(tasks);
    interp->Start("main.txt");
  }
  // One frame: the script's update, then the draw phase.
  void Frame(int input = CScriptInterpreter::kInputNone) {
    if (input) interp->SetInput(input);
    interp->Update();
    tasks.RunPhase(CTask::kDrawPhase);
    clock.Advance(33);
  }
  int Reveals() const {
    int n = 0;
    for (const auto& l : trace) n += l.rfind("reveal 0: ", 0) == 0;
    return n;
  }
  std::string WindowText() { return sjis::ToUtf8(message_layout::PlainText(windows->Window(0), 399)); }
};

TEST(WindowCommands, APageIsRevealedFrameByFrameAtTheTextSpeed) {
  Game g("<WinOn>\r\n【陽子】\r\nこんにちは<KW>");
  g.options[COptionBlock::kTextSpeed] = 8;
  g.Frame();
  EXPECT_TRUE(g.interp->waitingForClick());
  EXPECT_EQ(g.WindowText(), "こんにちは");
  EXPECT_EQ(sjis::ToUtf8(g.windows->Window(0).Speaker()), "陽子");
  for (int i = 0; i < 4; ++i) g.Frame();
  const std::vector<std::string> want = {"reveal 0: 1/5", "reveal 0: 2/5", "reveal 0: 3/5", "reveal 0: 4/5",
                                         "reveal 0: 5/5"};
  std::vector<std::string> got;
  for (const auto& l : g.trace)
    if (l.rfind("reveal", 0) == 0) got.push_back(l);
  EXPECT_EQ(got, want);
  EXPECT_FALSE(g.windows->DisplayComplete());  // the last character is still fading in
}

TEST(WindowCommands, SpeedTwoStartsACellEverySixFrames) {
  Game g("<WinOn>あいう<KW>");
  g.options[COptionBlock::kTextSpeed] = 2;
  for (int i = 0; i < 13; ++i) g.Frame();
  EXPECT_EQ(g.Reveals(), 3);
  EXPECT_EQ(g.windows->Window(0).revealed, 3);
}

TEST(WindowCommands, AClickCompletesTheTextThenEndsTheWait) {
  Game g("<WinOn>あいうえお<KW><WinClear>次<KW>");
  g.options[COptionBlock::kTextSpeed] = 0;
  g.Frame();
  g.Frame();
  EXPECT_FALSE(g.windows->DisplayComplete());
  g.Frame(CScriptInterpreter::kInputAdvance);
  EXPECT_TRUE(g.windows->DisplayComplete());
  EXPECT_TRUE(g.interp->waitingForClick());
  g.Frame(CScriptInterpreter::kInputAdvance);
  EXPECT_FALSE(g.interp->waitingForClick());
  g.Frame();
  EXPECT_EQ(g.WindowText(), "次");
  EXPECT_TRUE(g.interp->waitingForClick());
}

// The auto delay counts from the frame the last character starts its reveal, not from the
// end of its fade (that would add the ten frames of the fade, about 330 ms, to every page).
TEST(WindowCommands, AutoModeWaitsFromTheStartOfTheLastCharacter) {
  Game g("<WinOn>あいう<KW>え<KW>");
  g.options[COptionBlock::kTextSpeed] = 8;
  g.options[COptionBlock::kAuto] = 1;
  g.options[COptionBlock::kAutoSpeed] = 8;  // (10 - 8) × 500 = 1000 ms
  int lastStartedAt = -1, shownAt = -1, endedAt = -1;
  for (int frame = 0; frame < 100 && endedAt < 0; ++frame) {
    const uint32_t now = g.clock.NowMs();
    g.Frame();
    if (lastStartedAt < 0 && g.windows->Window(0).revealed == 3) lastStartedAt = static_cast<int>(now);
    if (shownAt < 0 && g.windows->DisplayComplete()) shownAt = static_cast<int>(now);
    if (!g.interp->waitingForClick() || g.WindowText() != "あいう") endedAt = static_cast<int>(now);
  }
  ASSERT_GE(lastStartedAt, 0);
  ASSERT_GT(shownAt, lastStartedAt);
  ASSERT_GE(endedAt, 0);
  // Three characters start in three frames; one second after the third, the page ends.
  EXPECT_GE(endedAt - lastStartedAt, 1000);
  EXPECT_LE(endedAt - lastStartedAt, 1000 + 2 * 33);
}

// Text added after a page was shown waits for its own rendering: a command that ends the
// frame before the next wait (SystemIcon, result 2) leaves it unrevealed, so the previous
// page's glyphs never fade in from the layer.
TEST(WindowCommands, TheRevealWaitsForTheTextToBeRendered) {
  Game g("<WinOn>あいう<KW><WinClear>えお<SystemIcon ON>か<KW>");
  g.options[COptionBlock::kTextSpeed] = 9;
  g.Frame();
  EXPECT_EQ(g.windows->Window(0).revealed, 3);
  g.Frame(CScriptInterpreter::kInputAdvance);  // completes the fade
  g.Frame(CScriptInterpreter::kInputAdvance);  // ends the wait
  g.Frame();                                   // the script runs to SystemIcon
  EXPECT_EQ(g.WindowText(), "えお");
  EXPECT_FALSE(g.interp->waitingForClick());
  EXPECT_EQ(g.windows->Window(0).revealed, 0);
  EXPECT_EQ(g.windows->Window(0).cells[0].reveal, 0);
  g.Frame();  // the wait renders the page, then it is revealed
  EXPECT_EQ(g.WindowText(), "えおか");
  EXPECT_TRUE(g.interp->waitingForClick());
  EXPECT_EQ(g.windows->Window(0).revealed, 3);
}

// Drawing only what changed gives the same picture as drawing everything: the target keeps
// its picture, each frame the scene is restored under the changed area and the windows are
// drawn there; after every frame it is compared with a full drawing over the bare scene, through
// fades, a reveal, a speaker, a click, a new page and the player hiding the windows.
TEST(WindowCommands, DrawingWhatChangedMatchesDrawingEverything) {
  Game g("<WinPos 0,440><WinOn ON>\r\n【陽子】\r\nこんにちは、世界。<KW><WinClear>次の頁<KW><WinOff ON><TW 200>");
  g.pictures.Add("main_sys02.bmp", 800, 160, 0, 100, 0, 160);  // translucent: a second blend shows
  g.options[COptionBlock::kTextSpeed] = 8;
  CMessageLayer bare, full;
  bare.Create(800, 600, kFormat8888);
  full.Create(800, 600, kFormat8888);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      uint8_t* p = bare.View().row(y) + x * 4;
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = static_cast<uint8_t>(x ^ y);
    }
  auto copy = [](const PixelView& from, const PixelView& to, const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(to.row(y) + r.left * 4, from.row(y) + r.left * 4, static_cast<size_t>(r.right - r.left) * 4);
  };
  copy(bare.View(), g.scene.View(), Rect{0, 0, 800, 600});
  int hidden = 0, mismatches = 0, drawnFrames = 0;
  CDrawMessage::Hooks hooks;
  hooks.target = [&] { return g.scene.View(); };
  hooks.frameState = [&] {
    MessageFrameState st;
    st.waitingForClick = g.interp->waitingForClick();
    st.windowsHidden = hidden;
    st.textSpeed = g.options.Level(COptionBlock::kTextSpeed);
    return st;
  };
  hooks.restore = [&](const Rect& r) {
    copy(bare.View(), g.scene.View(), r);
    return r;
  };
  hooks.touched = [&](const Rect&) { ++drawnFrames; };
  hooks.afterWindows = [&] {
    copy(bare.View(), full.View(), Rect{0, 0, 800, 600});
    g.windows->Paint(full.View(), Rect{0, 0, 800, 600}, nullptr);
    for (int y = 0; y < 600; ++y) mismatches += std::memcmp(full.View().row(y), g.scene.View().row(y), 800 * 4) != 0;
  };
  g.tasks.Unlink(g.draw.get());
  CDrawMessage incremental(*g.windows, hooks);
  incremental.Start(g.tasks);
  for (int frame = 0; frame < 120; ++frame) {
    hidden = frame >= 50 && frame < 55 ? 1 : 0;
    const int input = frame == 40 || frame == 41 || frame == 70 || frame == 71 ? CScriptInterpreter::kInputAdvance : 0;
    g.Frame(input);
    ASSERT_EQ(mismatches, 0) << "frame " << frame;
  }
  EXPECT_EQ(g.WindowText(), "次の頁");
  EXPECT_EQ(g.windows->Current().settings.hidden, 1);
  EXPECT_LT(drawnFrames, 120);  // still frames draw nothing
}

TEST(WindowCommands, CommandsReadVariablesThroughTheInterpreter) {
  Game g("<WinOn><WinNumber money,Full,Comma><WinString hero><WinString nobody><WinFontColor 1,2,3>x<KW>");
  g.Frame();
  EXPECT_EQ(g.WindowText(), "－１，２３４陽子x");
  const CharCell& last = g.windows->Window(0).cells[g.windows->Window(0).count - 1];
  EXPECT_EQ(last.red, 1);
  EXPECT_EQ(last.blue, 3);
  EXPECT_EQ(g.interp->systemIconsVisible, 1);
}

TEST(WindowCommands, TheWindowIsDrawnWithItsTextAndTheClickWaitIcon) {
  Game g("<WinOn><WinPos 0,440><WinMsgHome 20,10>■<KW>");
  g.options[COptionBlock::kTextSpeed] = 9;
  for (int i = 0; i < 12; ++i) g.Frame();
  ASSERT_TRUE(g.windows->DisplayComplete());
  // Frame colour at a corner, white text in the cell, the red icon at (636, 561).
  EXPECT_EQ(PixelAt(g.scene.View(), 790, 590), (Rgb8{0, 100, 0}));
  EXPECT_EQ(PixelAt(g.scene.View(), 20 + 11, 440 + 10 + 14 + 11), (Rgb8{255, 255, 255}));
  EXPECT_EQ(PixelAt(g.scene.View(), 640, 565), (Rgb8{255, 0, 0}));
}

}  // namespace

namespace {

TEST(WindowCommands, ASpeakerLineWithoutItsClosingBracketIsAllName) {
  Game g("<WinOn>【名前だけ\r\nの行<KW>");
  g.Frame();
  EXPECT_EQ(sjis::ToUtf8(g.windows->Window(0).Speaker()), "名前だけ\r\nの行");
  EXPECT_EQ(g.WindowText(), "");
}

}  // namespace
