/*
 * Drives a yes/no dialog by window messages and frames, with no real window, and checks its
 * answer, fade, sounds and drawn pixels. Ask opens the dialog, messages move the highlight or
 * choose, and frames carry the fades forward, so each check depends on how many frames ran before
 * it. Answer already reports the highlighted button while the dialog is open, so the tests pair it
 * with IsRunning to tell a highlight from a choice.
 */
#include "game/screens/yes_no_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "platform/sjis.h"
#include "platform/window_messages.h"
#include "support/screen_bench.h"

namespace {

struct DialogFixture : ScreenBench {
  bool confirm = true;
  std::vector<std::string> sounds;
  // The callbacks hold this fixture's address, so it must not be copied or moved. They read its
  // members when called, which lets a test change confirm after construction.
  CYesNoManager dialog{host, YesNoParts{.loadSurface = {},
                                        .target = [this]() -> CDirectDrawSurface& { return back; },
                                        .confirmationsOn = [this] { return confirm; },
                                        .sound = [this](std::string_view s) { sounds.emplace_back(s); },
                                        .mouse =
                                            [] {
                                              // A fixed place on neither button, so the pointer
                                              // highlights nothing until a test sends a move.
                                              return std::pair{0, 0};
                                            },
                                        .trace = {}}};
  void Send(UINT message, WPARAM w = 0, LPARAM l = 0) { dialog.OnMessage(nullptr, message, w, l); }
  void Click(int x, int y) {
    Send(WM_MOUSEMOVE, 0, MakePointParam(x, y));
    // Lets the dialog take in the move before the button goes down.
    Frames(1);
    Send(WM_LBUTTONDOWN, 0, MakePointParam(x, y));
    Send(WM_LBUTTONUP, 0, MakePointParam(x, y));
  }
  // Open and fade in fully.
  void Open(int kind = CYesNoManager::kQuitConfirmation) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(dialog.Ask(kind), 1);
    ASSERT_TRUE(dialog.IsRunning());
    Frames(6);
    ASSERT_EQ(dialog.alpha(), 255);
  }
};

// The buttons' edges are inclusive: yes at (278..373, 300..319), no at (393..488, 300..319).
TEST(YesNoManager, AClickOnAButtonAnswersIt) {
  // Rows with answer 0 lie one pixel outside an edge: 374 is just past yes's 373, 392 just before
  // no's 393, and 299 and 320 are above and below.
  const struct {
    int x, y, answer;
  } table[] = {
      {278, 300, 1}, {373, 319, 1}, {320, 310, 1}, {393, 300, 3}, {488, 319, 3}, {440, 305, 3},
      {277, 310, 0}, {374, 310, 0}, {392, 310, 0}, {489, 310, 0}, {300, 299, 0}, {300, 320, 0},
  };
  for (const auto& row : table) {
    DialogFixture f;
    f.Open();
    f.Click(row.x, row.y);
    f.Frames(1);
    if (row.answer == 0) {
      EXPECT_TRUE(f.dialog.IsRunning()) << row.x << "," << row.y;
      EXPECT_EQ(f.dialog.Answer(), 0);
      continue;
    }
    f.Frames(7);  // the fade-out
    EXPECT_FALSE(f.dialog.IsRunning()) << row.x << "," << row.y;
    EXPECT_EQ(f.dialog.Answer(), row.answer) << row.x << "," << row.y;
    EXPECT_EQ(f.sounds.back(), SJ(row.answer == 1 ? "ok.ogg" : "cancel.ogg"));
    EXPECT_FALSE(f.tasks.Contains(&f.dialog));
  }
}

TEST(YesNoManager, KeysAnswerAndAClickWhileFadingInIsIgnored) {
  DialogFixture f;
  ASSERT_EQ(f.dialog.Ask(CYesNoManager::kTitleReturn), 1);
  f.Send(WM_MOUSEMOVE, 0, MakePointParam(300, 310));
  f.Frames(2);
  f.Send(WM_LBUTTONUP, 0, MakePointParam(300, 310));  // still fading in
  // Seven frames in all, one more than Open needs for the full fade, so a click kept for later
  // would have shown its effect.
  f.Frames(5);
  EXPECT_TRUE(f.dialog.IsRunning());
  EXPECT_EQ(f.dialog.Answer(), 1);  // highlighted, not chosen
  // The arrows move the highlight; Enter takes it.
  f.Send(WM_KEYDOWN, VK_RIGHT);
  EXPECT_EQ(f.dialog.Answer(), 3);
  f.Send(WM_KEYDOWN, VK_LEFT);
  // The key's release alone is enough to choose.
  f.Send(WM_KEYUP, VK_RETURN);
  f.Frames(8);
  EXPECT_FALSE(f.dialog.IsRunning());
  EXPECT_EQ(f.dialog.Answer(), 1);

  // Esc always answers no; Enter with nothing highlighted does nothing.
  DialogFixture g;
  g.Open();
  g.Send(WM_MOUSEMOVE, 0, MakePointParam(10, 10));
  g.Frames(1);
  g.Send(WM_KEYUP, VK_RETURN);
  g.Frames(3);
  EXPECT_TRUE(g.dialog.IsRunning());
  g.Send(WM_KEYUP, VK_ESCAPE);
  g.Frames(8);
  EXPECT_FALSE(g.dialog.IsRunning());
  EXPECT_EQ(g.dialog.Answer(), 3);
  // It consumes keys and the left button, not the pointer's moves.
  EXPECT_EQ(g.dialog.CGameTask::OnMessage(nullptr, WM_MOUSEMOVE, 0, 0), 0);
}

TEST(YesNoManager, OptionOffAnswersYesAtOnceAndBadKindsAreRefused) {
  DialogFixture f;
  f.confirm = false;
  EXPECT_EQ(f.dialog.Ask(CYesNoManager::kQuitConfirmation), 1);
  EXPECT_FALSE(f.dialog.IsRunning());
  EXPECT_EQ(f.dialog.Answer(), 1);
  // Removes the yes given above, so the zeros checked below cannot be confused with it.
  f.dialog.ClearAnswer();
  f.confirm = true;
  for (int kind : {-1, 10, 1000}) {
    EXPECT_EQ(f.dialog.Ask(kind), 0) << kind;
    EXPECT_FALSE(f.dialog.IsRunning()) << kind;
    EXPECT_EQ(f.dialog.Answer(), 0);
  }
  // A second question while one is open changes nothing.
  f.Open(CYesNoManager::kSaveSlot);
  // Ask returns 1 here too; alpha still at 255 shows that no new fade-in began.
  EXPECT_EQ(f.dialog.Ask(CYesNoManager::kTitleReturn), 1);
  EXPECT_EQ(f.dialog.alpha(), 255);
}

}  // namespace

namespace {

// An arrow pressed while the dialog fades in keeps its answer (the pointer, on neither button,
// does not undo it), and shows the focus frame round that button until the pointer moves.
TEST(YesNoManager, AnArrowDuringTheFadeInStandsAndShowsTheFrame) {
  DialogFixture f;
  ASSERT_EQ(f.dialog.Ask(CYesNoManager::kQuitConfirmation), 1);
  f.Frames(2);
  f.Send(WM_KEYDOWN, VK_RIGHT);
  f.Frames(6);
  EXPECT_EQ(f.dialog.Answer(), CYesNoManager::kNo);
  EXPECT_TRUE(f.dialog.keyboard());
  auto yellow = [&f](int x, int y) {
    // Four bytes a pixel, blue first, so p[2] is red.
    const uint8_t* p = f.back.View().row(y) + x * 4;
    return p[2] == 255 && p[1] == 214 && p[0] == 0;
  };
  const int noLeft = CYesNoManager::kPanelX + CYesNoManager::kNoX,
            top = CYesNoManager::kPanelY + CYesNoManager::kButtonY;
  // Two pixels left of the button, where only the frame around it reaches.
  EXPECT_TRUE(yellow(noLeft - 2, top + 5));
  f.Send(WM_MOUSEMOVE, 0, MakePointParam(10, 10));
  f.Frames(1);
  EXPECT_FALSE(f.dialog.keyboard());
  EXPECT_EQ(f.dialog.Answer(), CYesNoManager::kNone);
  // Wiped so that yellow found afterwards can come only from the next frame, not from an earlier
  // drawing.
  f.back.Fill(0, 0, 0);
  f.Frames(1);
  EXPECT_FALSE(yellow(noLeft - 2, top + 5));
}

}  // namespace
