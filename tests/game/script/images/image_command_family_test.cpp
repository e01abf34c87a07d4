// The image commands run by the interpreter: numbers from variables, waits, skip mode.
#include "game/script/images/image_command_family.h"

#include <gtest/gtest.h>

#include "game/script/script_interpreter.h"
#include "platform/sjis.h"
#include "support/picture_fixture.h"

namespace {

// Always reports an empty window with its display complete, so text gives the script nothing to
// wait for.
class CWindow final : public IMessageWindow {
 public:
  bool HasCharacters() override { return false; }
  void AppendText(std::string_view) override {}
  void SetSpeaker(std::string_view) override {}
  void ApplyFontSettings() override {}
  void StartDisplay(int) override {}
  void ShowAll() override {}
  bool DisplayComplete() override { return true; }
};

// Members are built in declaration order: the scene needs fx, the commands need the scene and both
// tables, and the family needs the commands. The interpreter comes last, so it is destroyed before
// what it points to. The lambdas capture this, so a Game has to stay where it was built.
struct Game {
  PictureFixture fx;
  CImageScene scene{fx.host, fx.services};
  CAbbreviationTable abbreviations;
  CEventPictureTable events;
  CImageCommands commands{scene, abbreviations, events, {}};
  CImageCommandFamily family{commands};
  CScriptParser parser;
  CVariableTable variables;
  COptionBlock options;
  CVirtualClock clock{1000};
  CWindow window;
  std::string script;
  std::vector<std::string> errors;
  std::unique_ptr<CScriptInterpreter> interpreter;

  explicit Game(std::string text) : script(std::move(text)) {
    fx.Solid("bg.bmp", 800, 600, Rgb{10, 20, 30});
    fx.WithAlpha("chara.png", 300, 500, Rgb{255, 0, 0}, 255);
    variables.LoadFromText("type,name,value,min,max\r\nINT,who,2,0,9\r\nINT,step,40,0,1000\r\n");
    scene.Create(CImageScene::kDefaultCount);
    CScriptServices s;
    s.parser = &parser;
    s.variables = &variables;
    s.options = &options;
    s.clock = &clock;
    s.readScript = [this](std::string_view name, std::string& out) {
      if (name != "main.txt") return false;
      out = script;
      return true;
    };
    s.errorLog = [this](std::string_view l) { errors.emplace_back(l); };
    CCommandFamilies families;
    families.image = &family;
    families.message = &window;
    interpreter = std::make_unique<CScriptInterpreter>(s, families);
  }
  // One frame: the script's update, then the scene's animations.
  void Frame() {
    // The script runs first, so a move it starts takes its step 0 in the same frame. The clock
    // goes last, so a wait is set against the time the frame began.
    interpreter->Update();
    scene.Advance();
    clock.Advance(33);
  }
};

TEST(ImageCommandFamily, RunsThroughTheInterpreterWithVariablesAndWaits) {
  // The variable who is 2 and step is 40, so object 2 moves from x 50 to x 40 in 10 frames.
  Game g("<ImageLoad 0,bg.bmp,0,0>\r\n<ImageLoad who,chara.png," + SJ("左") +
         ">\r\n<ImageMove who,10,step,0,ON>\r\n<ImageVisible 0,OFF>\r\n<KW>\r\n");
  g.interpreter->Start("main.txt");
  g.Frame();
  ImageObject& o = g.scene.object(2);
  EXPECT_EQ(o.visible, 1);
  EXPECT_TRUE(o.move.active);
  EXPECT_TRUE(g.interpreter->timeWaitActive());
  EXPECT_EQ(g.scene.object(0).visible, 1);  // the script waits before ImageVisible
  // The move sets a wait of 10 * 1000 / 30 = 333 ms. Twelve more frames of 33 ms bring the clock
  // past it, and the move needs 11 steps in all.
  for (int i = 0; i < 12; ++i) g.Frame();
  EXPECT_EQ(o.x, 40);
  EXPECT_EQ(g.scene.object(0).visible, 0);  // 333 ms later the script went on
  EXPECT_TRUE(g.fx.errors.empty());         // every picture was found
}

TEST(ImageCommandFamily, SkipModeAppliesTheEndStateAtOnce) {
  Game g("<ImageLoad 1,chara.png,0,0>\r\n<ImageMove 1,30,200,100,ON>\r\n<ImageFade 1,30,OFF,ON>\r\n<KW>\r\n");
  // Set after construction, which works because the interpreter was given a pointer to these
  // options.
  g.options[COptionBlock::kImmediateEffects] = 1;
  g.interpreter->Start("main.txt");
  // With no waits set, one update carries the script through the load, the move and the fade up to
  // the click wait.
  g.Frame();
  EXPECT_EQ(g.scene.object(1).x, 200);
  EXPECT_EQ(g.scene.object(1).visible, 0);
  EXPECT_FALSE(g.interpreter->timeWaitActive());
  EXPECT_FALSE(g.scene.AnyAnimation());
  EXPECT_TRUE(g.interpreter->waitingForClick());
}

}  // namespace
