#include "game/game_system_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/script/script_interpreter.h"

namespace {

// <TitleReturn> ends the game through the game main once; a tarot with no screen and no card
// lets the script go on to its next page.
TEST(GameSystemCommands, TitleReturnEndsTheGameOnceAndTheTarotGoesOn) {
  CScriptParser parser;
  CVariableTable variables;
  COptionBlock options;
  CVirtualClock clock{1000};
  std::vector<std::string> trace;
  int ended = 0;
  CGameSystemCommands system([&] { ++ended; });
  CScriptServices s;
  s.parser = &parser;
  s.variables = &variables;
  s.options = &options;
  s.clock = &clock;
  s.readScript = [](std::string_view, std::string& out) {
    out = "<TarotRun>one<KW><TitleReturn>two<KW>";
    return true;
  };
  s.trace = [&](std::string_view l) { trace.emplace_back(l); };
  CCommandFamilies families;
  families.system = &system;
  CScriptInterpreter in(s, families);
  in.Start("main.txt");
  in.Update();  // to the first page
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(in.waitingForClick(), 1);
  in.SetInput(CScriptInterpreter::kInputAdvance);
  in.Update();  // the wait ends
  in.Update();  // TitleReturn: the script stops there
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(in.waitingForClick(), 0);
  auto has = [&](const std::string& part) {
    for (const auto& l : trace)
      if (l.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("tarot: no tarot screen in this run and no card obtained"));
  EXPECT_TRUE(has("game end: back to the title"));
  EXPECT_FALSE(has("text \"two\""));
}

// TarotAdd fills a slot (number, picture, [file,] label), TarotDel empties all six, TarotRun
// hands them to the screen and leaves the game main; the card chosen sets the last tarot
// choice, takes its jump and brings the game main back.
TEST(GameSystemCommands, TheTarotCommandsFillTheSlotsAndTheChoiceJumps) {
  CScriptParser parser;
  CVariableTable variables;
  COptionBlock options;
  CVirtualClock clock{1000};
  CGameSystemCommands system([] {});
  CScriptServices s;
  s.parser = &parser;
  s.variables = &variables;
  s.options = &options;
  s.clock = &clock;
  s.readScript = [](std::string_view, std::string& out) {
    out =
        "<TarotAdd 0,a.bmp,1,one><TarotAdd 1,b.bmp,0,two><TarotAdd 2,c.bmp,3,other.txt,three><TarotAdd 6,d.bmp,1,x>"
        "<TarotRun>[one]<KW>[two]<KW>\r\n";
    return true;
  };
  CCommandFamilies families;
  families.system = &system;
  CScriptInterpreter in(s, families);
  TarotEntries shown;
  std::function<void(int)> choose;
  int left = 0, resumed = 0;
  system.SetTarotScreen([&](const TarotEntries& entries, std::function<void(int)> chosen) {
    shown = entries;
    choose = std::move(chosen);
    return true;
  });
  system.SetGameMainHooks([&] { ++left; }, [&] { ++resumed; });
  in.Start("main.txt");
  in.Update();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(shown[0].number, 1);
  EXPECT_EQ(shown[0].picture, "a.bmp");
  EXPECT_EQ(shown[0].label, "one");
  EXPECT_EQ(shown[1].number, 0);
  EXPECT_EQ(shown[2].file, "other.txt");
  EXPECT_EQ(shown[2].label, "three");
  EXPECT_EQ(shown[3].number, 0);  // slot 6 does not exist
  ASSERT_TRUE(choose);
  const int before = in.position();
  choose(1);
  EXPECT_EQ(in.lastTarotChoice, 1);
  EXPECT_GT(in.position(), before);  // [two] lies after TarotRun
  EXPECT_EQ(resumed, 1);
  CScriptCommand del;
  del.name = "TarotDel";
  system.Execute(in, del);
  EXPECT_EQ(system.tarot()[0].number, 0);
  EXPECT_TRUE(system.tarot()[2].label.empty());
}

// SaveRun opens the save screen and leaves the game main (result 3, the save-screen flag set);
// without a screen, when it cannot open, and in a game started from an extras mode the script
// goes on.
TEST(GameSystemCommands, SaveRunOpensTheSaveScreenOnlyWhereSavingIsAllowed) {
  const struct {
    int origin;
    bool hasScreen, opens;
    int result;
    const char* traced;
  } table[] = {
      {0, true, true, 3, nullptr},
      {0, false, false, 0, "SaveRun: no save screen in this run"},
      {0, true, false, 0, "SaveRun: the save screen does not open now"},
      {5, true, true, 0, "SaveRun: no saving in a game started from an extras mode"},
  };
  for (const auto& row : table) {
    CScriptParser parser;
    CScriptServices s;
    s.parser = &parser;
    std::vector<std::string> trace;
    s.trace = [&](std::string_view l) { trace.emplace_back(l); };
    CGameSystemCommands system([] {});
    CCommandFamilies families;
    families.system = &system;
    CScriptInterpreter in(s, families);
    in.gameOrigin = row.origin;
    int opened = 0, left = 0;
    if (row.hasScreen) system.SetSaveScreen([&] { return ++opened, row.opens; });
    system.SetGameMainHooks([&] { ++left; }, [] {});
    CScriptCommand c;
    c.name = "SaveRun";
    EXPECT_EQ(system.Execute(in, c), row.result);
    EXPECT_EQ(in.saveScreenRun, row.result == 3 ? 1 : 0);
    EXPECT_EQ(left, row.result == 3 ? 1 : 0);
    if (row.traced) {
      ASSERT_FALSE(trace.empty());
      EXPECT_NE(trace.back().find(row.traced), std::string::npos) << trace.back();
    }
  }
}

}  // namespace
