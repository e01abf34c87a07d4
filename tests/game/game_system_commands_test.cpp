#include "game/game_system_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/script/script_interpreter.h"

namespace {

// <TitleReturn> ends the game through the game main once; the screens the family cannot show
// yet say so and let the script go on to its next page.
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
  EXPECT_TRUE(has("not built yet: TarotRun"));
  EXPECT_TRUE(has("game end: back to the title"));
  EXPECT_FALSE(has("text \"two\""));
}

}  // namespace
