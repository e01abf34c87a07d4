/*
 * Runs the script interpreter on short scripts held in memory, with a fake message window, a
 * virtual clock and a counting random source, so each result is exact. A test starts a script,
 * steps it frame by frame with optional input, and then reads variables, the trace, the return
 * stack or what the window received. The last two tests drive an interpreter owned by CGameMain
 * through its update phase, and check what survives from one game to the next.
 */
#include "game/script/script_interpreter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/task/listener_list.h"
#include "engine/task/task_list.h"
#include "game/script/game_main.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace {

// The ranges matter to the tests: b stops at 10, v at 100, and big spans the whole 32-bit range so
// that overflow can be provoked. t starts as "tt" for the string copy.
const char* kTable =
    "type,name,value,min,max\r\n"
    "INT,a,0,-100,100\r\n"
    "INT,b,0,0,10\r\n"
    "INT,big,0,-2147483648,2147483647\r\n"
    "INT,v,0,0,100\r\n"
    "INT,g_scene_mode,0,0,9\r\n"
    "STR,s,,,\r\n"
    "STR,t,tt,,\r\n";

// A message window that types one character per frame's ShowAll call; complete on demand.
class CFakeWindow final : public IMessageWindow {
 public:
  bool HasCharacters() override { return !pending.empty(); }
  void AppendText(std::string_view text) override {
    pending += text;
    shown.push_back(std::string(text));
  }
  void SetSpeaker(std::string_view name) override { speaker = name; }
  void ApplyFontSettings() override {}
  // Taking the pending text makes HasCharacters false until more is appended. Unless immediate or
  // instant is set, the text stays incomplete until ShowAll, which is how a test holds the window
  // in mid-typing.
  void StartDisplay(int immediate) override {
    complete = immediate != 0 || instant;
    pending.clear();
    ++displays;
  }
  void ShowAll() override { complete = true; }
  bool DisplayComplete() override { return complete; }
  std::string pending, speaker;
  std::vector<std::string> shown;
  // With instant left on, a click wait needs one advance input; with it off, the first completes
  // the text and the second ends the wait.
  bool complete = true, instant = true;
  int displays = 0;
};

using Files = std::map<std::string, std::string>;

// The services hold pointers to the members and lambdas that capture this, so a Harness must stay
// where it was built. The read record is built once from the constructor's files, while readScript
// looks in files at each call.
struct Harness {
  std::map<std::string, std::string> files;
  std::vector<std::string> trace, errors;
  CScriptParser parser;
  CVariableTable variables;
  COptionBlock options;
  CReadTextRecord record;
  CVirtualClock clock{1000};
  CFakeWindow window;
  int nextRandom = 0;
  std::unique_ptr<CScriptInterpreter> interp;

  explicit Harness(std::map<std::string, std::string> f) : files(std::move(f)) {
    variables.LoadFromText(kTable);
    std::vector<std::pair<std::string, std::string>> list(files.begin(), files.end());
    record.Build(parser, list);
    CScriptServices s;
    s.parser = &parser;
    s.variables = &variables;
    s.options = &options;
    s.record = &record;
    s.clock = &clock;
    s.readScript = [this](std::string_view name, std::string& out) {
      for (auto& [k, v] : files)
        if (EqualsNoCase(k, name)) {
          out = v;
          return true;
        }
      return false;
    };
    s.errorLog = [this](std::string_view l) { errors.push_back(std::string(l)); };
    s.trace = [this](std::string_view l) { trace.push_back(std::string(l)); };
    // Counting up from 0 makes the results of Rnd repeatable.
    s.random = [this] { return nextRandom++; };
    CCommandFamilies fam;
    fam.message = &window;
    interp = std::make_unique<CScriptInterpreter>(s, fam);
  }
  void Start(const char* name = "main.txt") { interp->Start(name); }
  // The clock moves after the update, so the first update runs at 1000 and ms sets the time that
  // the next one sees.
  void Frame(int input = 0, uint32_t ms = 33) {
    if (input) interp->SetInput(input);
    interp->Update();
    clock.Advance(ms);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  bool Traced(const std::string& part) const {
    for (auto& l : trace)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  int V(const char* name) const { return variables.NumberValue(name); }
};

// A trace line starts with file, byte offset and line number. The nine bytes of the first Mov plus
// its line end put Add at 11; the label [end] fills bytes 33 to 37, so the jump lands on 38.
// Commands with no handler, known or unknown, return 0 and the script goes on.
TEST(ScriptInterpreter, TraceOfSmallScripts) {
  struct Case {
    std::string script;
    std::vector<std::string> expected;  // trace lines that must appear, in this order
  } cases[] = {
      {"<Mov a,5>\r\n<Add a,a>\r\n<Jump end>x[end]<Inc a><KW>.",
       {"main.txt:0:1: Mov(a,5) -> 0", "main.txt:11:2: Add(a,a) -> 0", "jump main.txt:end -> 38",
        "main.txt:22:3: Jump(end) -> 0", "main.txt:38:3: Inc(a) -> 0", "KW() -> 1"}},
      {"<ImageLoad 0,bg.png,0,0><Unknown 1>.<KW>.",
       {"not built yet: ImageLoad", "ImageLoad(0,bg.png,0,0) -> 0", "Unknown(1) -> 0 unknown command"}},
  };
  for (const Case& c : cases) {
    Harness h(Files{{"main.txt", c.script}});
    h.Start();
    h.Frame();
    // Not reset between expected lines, so each search starts after the previous match and the
    // order is checked too.
    size_t at = 0;
    for (const std::string& want : c.expected) {
      bool found = false;
      for (; at < h.trace.size() && !found; ++at) found = h.trace[at].find(want) != std::string::npos;
      EXPECT_TRUE(found) << want << " in script " << c.script;
    }
    if (HasFailure())
      for (auto& l : h.trace) std::cerr << l << "\n";
  }
}

TEST(ScriptInterpreter, TextThenClickWaitAcrossFrames) {
  Harness h(Files{{"main.txt", SJ("【名前】\r\nこんにちは") + "<KW>after<KW>."}});
  h.window.instant = false;
  h.Start();
  h.Frame();
  EXPECT_EQ(h.window.speaker, SJ("名前"));
  EXPECT_EQ(h.window.shown.at(0), SJ("こんにちは"));
  EXPECT_TRUE(h.interp->waitingForClick());
  h.Frame();  // no input: still waiting
  EXPECT_TRUE(h.interp->waitingForClick());
  h.Frame(CScriptInterpreter::kInputAdvance);  // completes the typing
  EXPECT_TRUE(h.interp->waitingForClick());
  h.Frame(CScriptInterpreter::kInputAdvance);  // ends the wait
  EXPECT_FALSE(h.interp->waitingForClick());
  // The update that takes the click ends the wait but runs no command, unlike the end of an
  // auto-mode wait, where the script goes on in the same update.
  EXPECT_EQ(h.window.shown.size(), 1u);
  h.Frame();  // the script goes on in the next frame
  EXPECT_EQ(h.window.shown.back(), "after");
}

// The closing bracket of the second Mov is the last byte of the file. The other scripts here have
// a dot or a label after their last command so that it does run.
TEST(ScriptInterpreter, CommandAtTheLastByteIsNotRun) {
  Harness h(Files{{"main.txt", "<Mov a,1><Mov a,2>"}});
  h.Start();
  h.Frames(3);
  EXPECT_EQ(h.V("a"), 1);
  EXPECT_TRUE(h.interp->ended());
}

// The path is main, sub, deep, then back: Add brings a to 10 and main's Mov sets it to 1. Had main
// gone on before sub finished, a would end at 11.
TEST(ScriptInterpreter, CallsAcrossFilesReturnInReverseOrder) {
  Harness h(Files{{"main.txt", "<JumpR sub.txt,s1><Mov a,1><KW>."},
                  {"sub.txt", "[s1]<JumpR deep.txt,d><Add a,10><Return>[unused]"},
                  {"deep.txt", "x[d]<Mov b,3><Return>."}});
  h.Start();
  h.Frame();
  EXPECT_EQ(h.V("b"), 3);
  EXPECT_EQ(h.V("a"), 1);  // Mov after Add: returned to main last
  EXPECT_EQ(h.interp->script().fileName, "main.txt");
  EXPECT_EQ(h.interp->returnStack().count, 0);
  EXPECT_TRUE(h.interp->waitingForClick());
}

// Covers a label missing from another file, one missing from the current file, and a file that
// does not exist. Each time the script goes on with the next command.
TEST(ScriptInterpreter, MissingLabelsKeepFileAndPosition) {
  Harness h(Files{{"main.txt", "<JumpR other.txt,nolabel><Jump gone><JumpR none.txt,x><Return><Mov a,7><KW>."},
                  {"other.txt", "[here]<Mov a,99>."}});
  h.Start();
  h.Frame();
  EXPECT_EQ(h.interp->script().fileName, "main.txt");
  EXPECT_EQ(h.V("a"), 7);  // nothing pushed: Return did nothing
  EXPECT_EQ(h.interp->returnStack().count, 0);
  EXPECT_TRUE(h.Traced("label not found: other.txt:nolabel"));
  EXPECT_TRUE(h.Traced("label not found: main.txt:gone"));
}

TEST(ScriptInterpreter, ReturnStackRefusesTheHundredAndFirstCall) {
  Harness h(Files{{"main.txt", "[top]<Inc v><If top,v<101><KW>."}});
  // JumpR to a label in a loop: the stack fills to 100, then pushes are refused.
  h.files["main.txt"] = "[top]<Inc v><If skip,v>=101><JumpR top>[skip]<Mov a,1><KW>.";
  // The standard table caps v at 100, where v>=101 could never hold and the loop would not leave
  // through skip, so v gets a higher limit here.
  h.variables.LoadFromText("h\r\nINT,v,0,0,1000\r\nINT,a,0,0,9\r\n");
  h.Start();
  h.Frame();
  EXPECT_EQ(h.interp->returnStack().count, 100);
  EXPECT_TRUE(h.Traced("return stack full"));
  EXPECT_EQ(h.V("a"), 1);
}

// Spaces and an enclosing pair of parentheses make no difference, and a variable may stand on
// either side. The spellings =< and <> do not jump, even for a<>3 when a is 2.
TEST(ScriptInterpreter, Conditions) {
  struct Case {
    std::string condition;
    int a;
    bool jumps;
  } cases[] = {
      {"(a>3)", 3, false}, {"(a>3)", 4, true}, {"a  = 3", 3, true}, {"a==3", 3, true},
      {"a!=3", 3, false},  {"a<=3", 3, true},  {"a<3", 3, false},   {"(a >= 3)", 3, true},
      {"a=<3", 3, false},  {"a<>3", 2, false}, {"3=a", 3, true},    {"a=b", 0, true},
  };
  for (const Case& c : cases) {
    // b tells the branches apart: 2 after the jump, 1 without it. The first KW keeps the script
    // from running on into [yes].
    Harness h(Files{{"main.txt", "<If yes," + c.condition + "><Mov b,1><KW>.[yes]<Mov b,2><KW>."}});
    h.Start();
    h.variables.SetNumber("a", c.a);
    h.Frame();
    EXPECT_EQ(h.V("b"), c.jumps ? 2 : 1) << c.condition << " with a=" << c.a;
  }
  // Groups: the second group alone can make the jump; with a file argument the file is loaded.
  Harness g(Files{{"main.txt", "<Mov a,5><If other.txt,t,a=1,|,a=5,(a>4)><Mov b,1><KW>."},
                  {"other.txt", "[t]<Mov b,9><KW>."}});
  g.Start();
  g.Frame();
  // The first group fails because a is 5, not 1; after the bar both a=5 and a>4 hold.
  EXPECT_EQ(g.V("b"), 9);
  EXPECT_EQ(g.interp->script().fileName, "other.txt");
}

// Results are held to the variable's range and do not wrap: -2147483648 / -1 would be 2147483648
// and gives 2147483647. Division truncates toward zero, so -7 / 2 is -3 with remainder -1, and a
// zero divisor leaves the value alone. Rnd with no room between its bounds gives the first one.
TEST(ScriptInterpreter, Arithmetic) {
  struct Case {
    std::string commands;
    const char* variable;
    int value;
  } cases[] = {
      {"<Mov b,50>", "b", 10},
      {"<Mov b,-5>", "b", 0},
      {"<Mov a,7><Sub a,10>", "a", -3},
      {"<Mov a,6><Mul a,3x>", "a", 18},
      {"<Mov a,6><Mov b,2><Mul a,b>", "a", 0},  // a name counts as 0 for Mul
      {"<Mov a,-7><Div a,2>", "a", -3},
      {"<Mov a,-7><Mod a,2>", "a", -1},
      {"<Mov a,7><Div a,0><Mod a,0>", "a", 7},
      {"<Mov big,-2147483648><Div big,-1>", "big", 2147483647},
      {"<Mov big,-2147483648><Mod big,-1>", "big", 0},
      {"<Mov big,2147483647><Add big,1>", "big", 2147483647},
      {"<Mov big,-2147483647><Sub big,10>", "big", -2147483647 - 1},
      {"<Mov big,2147483647><Mul big,2147483647>", "big", 2147483647},
      {"<Mov a,3><Inc a><Inc a><Dec a>", "a", 4},
      {"<Rnd a,5,5>", "a", 5},
      {"<Rnd a,9,2>", "a", 9},
      {"<Inc nobody><Mov a,1>", "a", 1},
  };
  for (const Case& c : cases) {
    Harness h(Files{{"main.txt", c.commands + "<KW>."}});
    h.Start();
    h.Frame();
    EXPECT_EQ(h.V(c.variable), c.value) << c.commands;
  }
  Harness r(Files{{"main.txt", "<Rnd a,1,7><KW>."}});
  r.Start();
  std::set<int> seen;
  for (int i = 0; i < 20; ++i) {
    // Rewinds to the start and releases the KW, or the next update would go on waiting and draw no
    // new number.
    r.interp->SetPosition(0);
    r.interp->EndClickWait();
    r.Frame();
    seen.insert(r.V("a"));
  }
  // The upper bound of Rnd is exclusive: 1,7 yields 1 to 6, and 20 draws from the counter reach
  // all six.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

// Mov copies the value of t, Add appends a number as its digits, and literal text loses its outer
// spaces but keeps the inner one. The scene name is cut to 63 bytes.
TEST(ScriptInterpreter, StringVariables) {
  Harness h(Files{{"main.txt", "<Mov s,t><Add s,a><Add s, x y ><SceneSet " + std::string(80, 'n') + "><KW>."}});
  h.Start();
  h.variables.SetNumber("a", 42);
  h.Frame();
  EXPECT_EQ(h.variables.GetString("s"), "tt42x y");
  EXPECT_EQ(h.interp->sceneName().size(), 63u);
}

TEST(ScriptInterpreter, TimedWaitUsesTheClock) {
  Harness h(Files{{"main.txt", "<TW 500><Mov a,1><KW>."}});
  h.Start();
  // The wait starts at 1000. The next four updates see 1100, 1200, 1300 and 1400, and the one
  // after them sees 1500, which is enough because exactly 500 ms ends the wait.
  h.Frame(0, 100);
  EXPECT_TRUE(h.interp->timeWaitActive());
  h.Frame(CScriptInterpreter::kInputAdvance, 100);  // a click does not shorten it
  h.Frame(0, 100);
  h.Frame(0, 100);
  h.Frame(0, 100);
  EXPECT_EQ(h.V("a"), 0);  // last update at 499 ms after the start
  h.Frame(0, 0);           // now - start = 500: over
  EXPECT_EQ(h.V("a"), 1);
}

TEST(ScriptInterpreter, AutoModeEndsAClickWaitAfterTheDelay) {
  Harness h(Files{{"main.txt", "text<KW><Mov a,1><KW>."}});
  h.Start();
  h.options[COptionBlock::kAutoSpeed] = 8;
  h.interp->SetAutoMode(1);
  h.Frame(0, 0);  // runs to the wait at t=1000
  ASSERT_TRUE(h.interp->waitingForClick());
  // The delay must be exceeded, not just reached: the wait from 1000 still holds at 2000 and ends
  // at 2001.
  h.clock.Set(1000 + 1000);
  h.Frame(0, 0);
  EXPECT_TRUE(h.interp->waitingForClick());  // (10 - 8) * 500 ms not yet passed
  h.clock.Set(1000 + 1001);
  h.Frame(0, 0);
  EXPECT_EQ(h.V("a"), 1);  // the wait ended and the script ran on to the next one
  // An out-of-range stored speed is clamped to 9 (500 ms), never a negative delay.
  h.options[COptionBlock::kAutoSpeed] = 50;
  // The second wait began at 2001, so 2501 is still too early and 2502 ends it. The new speed
  // applies although it was stored during the wait, since the delay is worked out at each update.
  h.clock.Set(2001 + 500);
  h.Frame(0, 0);
  EXPECT_TRUE(h.interp->waitingForClick());
  h.clock.Set(2001 + 501);
  h.Frame(0, 0);
  EXPECT_TRUE(h.interp->ended());
  // A button press ends auto mode.
  h.interp->PressButton();
  EXPECT_EQ(h.options[COptionBlock::kAuto], 0);
}

TEST(ScriptInterpreter, SkipStopsAtUnreadText) {
  const std::string script = "one<KW>two<KW>three<KW>four<KW>.";
  Harness h(Files{{"main.txt", script}});
  // First play-through: read the first two waits.
  h.Start();
  for (int i = 0; i < 2; ++i) {
    h.Frame();
    h.Frame(CScriptInterpreter::kInputAdvance);
  }
  // Restarting rewinds the script but keeps the read record, so skip passes "one" and "two" and
  // switches itself off at "three", which was never reached before.
  h.Start();
  h.interp->SetSkipMode(1);
  h.Frames(8);
  EXPECT_EQ(h.options[COptionBlock::kSkip], 0);
  EXPECT_TRUE(h.interp->waitingForClick());
  EXPECT_EQ(h.window.shown.back(), "three");
  // With skip-unread on, skip passes unread text too.
  Harness u(Files{{"main.txt", script}});
  u.options[COptionBlock::kSkipUnread] = 1;
  u.Start();
  u.interp->SetSkipMode(1);
  u.Frames(10);
  EXPECT_EQ(u.options[COptionBlock::kSkip], 1);
  EXPECT_TRUE(u.interp->ended());
}

TEST(ScriptInterpreter, UnreadableScriptsEndTheScript) {
  Harness h(Files{{"main.txt", "<Jump gone.txt,x><Mov a,1><Return><Mov a,2><KW>."}});
  h.Start("nothere.txt");
  h.Frame();
  EXPECT_TRUE(h.interp->ended());
  EXPECT_TRUE(h.Traced("script not found: nothere.txt"));
  // A new Start clears the ended state. The failed jump and the Return with an empty stack are
  // both passed over, so a ends at 2.
  h.Start();
  h.Frame();
  EXPECT_EQ(h.V("a"), 2);
  // A name that does not fit the 31-byte field is refused, never loaded cut.
  h.Start((std::string(40, 'x') + ".txt").c_str());
  // Checked without a frame in between: Start itself ends the script when it refuses the name.
  EXPECT_TRUE(h.interp->ended());
}

TEST(ScriptInterpreter, ALoopWithoutAWaitLetsTheFrameEnd) {
  Harness h(Files{{"main.txt", "[l]<Inc big><Jump l>."}});
  h.Start();
  // Inc and Jump each use one segment, so 1000 segments make 500 rounds. The next frame resumes in
  // the loop and adds 500 more.
  h.interp->maxSegmentsPerFrame = 1000;
  h.Frame();
  EXPECT_EQ(h.V("big"), 500);
  EXPECT_TRUE(h.Traced("segments without a wait in one frame"));
  h.Frame();
  EXPECT_EQ(h.V("big"), 1000);
}

// FindCommand ignores case and gives a non-negative index for a known name. The size check must
// change along with the table when a command is added or removed.
TEST(ScriptInterpreter, CommandTableIsComplete) {
  const char* names[] = {
      "Jump",          "JumpR",        "Return",        "JumpClear",   "If",           "Mov",
      "Rnd",           "SceneSet",     "TitleReturn",   "SystemIcon",  "SaveRun",      "TarotAdd",
      "TarotDel",      "TarotRun",     "ImagePartsDel", "ImageShake2", "SoundLoopPos", "ImageMovieLoop",
      "/WinFontColor", "/WinFontSize", "Face",          "KW",          "TW",           "SltMaskRun",
      "Update",        "EasyLeafSet",  "ZoomFade",      "RkoScope"};
  for (const char* n : names) EXPECT_GE(CScriptInterpreter::FindCommand(n), 0) << n;
  EXPECT_EQ(CScriptInterpreter::FindCommand("imageload"), CScriptInterpreter::FindCommand("ImageLoad"));
  EXPECT_EQ(CScriptInterpreter::CommandTable().size(), 118u);
}

// CGameMain runs its own interpreter on a copy of the harness's services. They point to the same
// variables, so h.V sees what its script sets.
TEST(GameMain, RunsTheInterpreterAsATask) {
  Harness h(Files{{"main.txt", "<Mov a,3><KW>."}});
  CTaskList tasks;
  CListenerList listeners;
  CTaskHost host(&tasks, &listeners);
  CScriptServices s = h.interp->services();
  CCommandFamilies f;
  f.message = &h.window;
  CGameMain game(host, s, f);
  EXPECT_EQ(game.CTask::name, SJ("CGameMain::【ゲームメイン】"));
  game.interpreter().Start("main.txt");
  EXPECT_EQ(game.StartTask(), 0);
  game.RunPhase(CTask::kUpdatePhase);
  EXPECT_EQ(h.V("a"), 3);
  game.End();
}

TEST(GameMain, NewGameRestoresGlobalsAndEndGameWritesBothFiles) {
  TempDir dir;
  Harness h(Files{{"main.txt", "<Mov g_scene_mode,3><KW>."}});
  h.variables.LoadFromText("h\r\nINT,G_done,0,0,9\r\nINT,local,0,0,9\r\nINT,g_scene_mode,0,0,9\r\n");
  CPictureSeenFlags seen;
  CTaskList tasks;
  CListenerList listeners;
  CTaskHost host(&tasks, &listeners);
  CScriptServices s = h.interp->services();
  s.seen = &seen;
  CCommandFamilies f;
  f.message = &h.window;
  CGameMainFiles files;
  files.optionFile = dir.path() / "sys" / "option.dat";
  files.kidokuFile = dir.path() / "sys" / "kidoku.dat";
  files.lastChoiceSave = dir.path() / "save" / "save_sel.sav";
  // Puts every variable back to its table value, so G_done can be 4 in the second game only if it
  // is restored after this call.
  files.reloadVariables = [&] {
    h.variables.LoadFromText("h\r\nINT,G_done,0,0,9\r\nINT,local,0,0,9\r\nINT,g_scene_mode,0,0,9\r\n");
  };
  // Starts at -1 so that the 0 expected later proves the hook was called.
  int origin = -1;
  files.openOriginScreen = [&](int o) { origin = o; };
  std::filesystem::create_directories(files.lastChoiceSave.parent_path());
  std::ofstream(files.lastChoiceSave) << "x";
  CGameMain game(host, s, f, files);
  game.StartGame("main.txt");
  EXPECT_FALSE(std::filesystem::exists(files.lastChoiceSave));
  game.RunPhase(CTask::kUpdatePhase);
  EXPECT_EQ(h.V("g_scene_mode"), 3);
  h.variables.SetNumber("G_done", 4);
  h.variables.SetNumber("local", 5);
  seen.Mark(3);
  game.EndGame();
  EXPECT_EQ(origin, 0);
  // The test creates only the save folder, so the sys folder has to come from the game code.
  EXPECT_TRUE(std::filesystem::exists(files.kidokuFile));
  // Empties the flags in memory, so flag 3 can return only from what the first game stored.
  seen = CPictureSeenFlags{};
  game.StartGame("");           // "main.txt"
  EXPECT_EQ(h.V("G_done"), 4);  // global: kept
  EXPECT_EQ(h.V("local"), 0);   // a play-through's: back to its start
  EXPECT_EQ(h.V("g_scene_mode"), 0);
  EXPECT_TRUE(seen.Seen(3));
  game.End();
}

}  // namespace
