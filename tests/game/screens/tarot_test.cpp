#include "game/screens/tarot.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/random_source.h"
#include "game/screens/time_wait.h"
#include "game/screens/yes_no_manager.h"
#include "platform/clock.h"
#include "platform/window_messages.h"
#include "support/key_presses.h"
#include "support/screen_bench.h"

namespace {

struct TarotFixture : ScreenBench {
  CRandomSource random{5};
  std::vector<std::string> trace;
  CYesNoManager dialog{host, YesNoParts{.target = [this]() -> CDirectDrawSurface& { return back; }}};
  // Every card is a 120 by 200 picture, so the hit test has sizes to work with.
  CTarot tarot{host, TarotParts{.loadSurface =
                                    [this](CDirectDrawSurface& s, const std::string&) {
                                      return surfaces.CreateSurface(s, 120, 200) == 0 ? 1 : 0;
                                    },
                                .target = [this]() -> CDirectDrawSurface& { return back; },
                                .random = random.Draw(),
                                .mouse =
                                    [] {
                                      return std::pair{0, 0};
                                    },
                                .yesNo = &dialog,
                                .trace = [this](std::string_view l) { trace.emplace_back(l); }}};
  void ClickAt(CGameTask& task, int x, int y) {
    task.OnMessage(nullptr, WM_MOUSEMOVE, 0, MakePointParam(x, y));
    task.OnMessage(nullptr, WM_LBUTTONDOWN, 0, MakePointParam(x, y));
    task.OnMessage(nullptr, WM_LBUTTONUP, 0, MakePointParam(x, y));
  }
  int SlotOf(int entry) const {
    for (int i = 0; i < CTarot::kSlots; ++i)
      if (tarot.order()[static_cast<size_t>(i)] == entry) return i;
    return -1;
  }
};

TarotEntries ThreeCards() {
  TarotEntries e;
  for (int i = 0; i < 3; ++i) e[static_cast<size_t>(i)] = {i + 1, "tarot_l0" + std::to_string(i + 1) + ".bmp", "", "x"};
  return e;
}

// A confirmed click on an obtained card hands its entry back; a card not obtained never turns
// over; the arrangement is a permutation that changes between openings and is traced.
TEST(Tarot, AConfirmedObtainedCardIsChosen) {
  TarotFixture f;
  int chosen = -1;
  ASSERT_EQ(f.tarot.Open(ThreeCards(), [&](int e) { chosen = e; }), 1);
  EXPECT_EQ(f.tarot.Open(ThreeCards(), {}), 0);  // already running
  std::set<int> entries(f.tarot.order().begin(), f.tarot.order().end());
  EXPECT_EQ(entries.size(), 6u);
  ASSERT_FALSE(f.trace.empty());
  EXPECT_EQ(f.trace[0].rfind("arrangement ", 0), 0u);
  f.Frames(1);
  // A card not obtained (entry 4) does not turn over and opens no question.
  const auto [nx, ny] = CTarot::kCardPlaces[static_cast<size_t>(f.SlotOf(4))];
  f.ClickAt(f.tarot, nx + 10, ny + 10);
  f.Frames(2);
  EXPECT_EQ(f.tarot.hovered(), -1);
  EXPECT_FALSE(f.dialog.IsRunning());
  // Entry 1's card: hovered, clicked, the question opens, yes chooses it.
  const int slot = f.SlotOf(1);
  const auto [x, y] = CTarot::kCardPlaces[static_cast<size_t>(slot)];
  f.ClickAt(f.tarot, x + 10, y + 10);
  f.Frames(1);
  EXPECT_EQ(f.tarot.hovered(), slot);
  f.Frames(1);
  ASSERT_TRUE(f.dialog.IsRunning());
  f.Frames(6);
  f.ClickAt(f.dialog, 300, 310);
  f.Frames(10);
  EXPECT_FALSE(f.dialog.IsRunning());
  f.Frames(3);
  EXPECT_EQ(chosen, 1);
  EXPECT_FALSE(f.tarot.IsRunning());
  EXPECT_EQ(f.trace.back(), "chosen slot " + std::to_string(slot) + " entry 1");

  // The next opening lies the cards out anew.
  std::vector<std::array<int, 6>> orders{f.tarot.order()};
  for (int i = 0; i < 4; ++i) {
    f.tarot.Open(ThreeCards(), {});
    orders.push_back(f.tarot.order());
    f.tarot.CloseNow();
    f.Frames(1);
  }
  const std::set<std::array<int, 6>> distinct(orders.begin(), orders.end());
  EXPECT_GT(distinct.size(), 1u);
}

// With fades, the screen is drawn once into a picture and faded in from the screen as it was
// (500 ms) and waits meanwhile; a confirmed card fades back to the game screen, and the game
// gets the card only at that fade's end. A tarot closed during a fade cancels it.
TEST(Tarot, TheScreenFadesInAndBackToTheGame) {
  TarotFixture f;
  struct Fade {
    int ms;
    uint8_t oldBlue, nextBlue;  // the first pixel of each picture
    std::function<void()> done;
  };
  std::vector<Fade> fades;
  int cancelled = 0;
  auto blue = [](const CDirectDrawSurface& s) { return s.View().row(0)[0]; };
  CTarot tarot{
      f.host,
      TarotParts{.loadSurface = [&f](CDirectDrawSurface& s,
                                     const std::string&) { return f.surfaces.CreateSurface(s, 120, 200) == 0 ? 1 : 0; },
                 .target = [&f]() -> CDirectDrawSurface& { return f.back; },
                 .random = f.random.Draw(),
                 .mouse =
                     [] {
                       return std::pair{0, 0};
                     },
                 .yesNo = &f.dialog,
                 .crossFade =
                     [&](const CDirectDrawSurface& old, const CDirectDrawSurface& next, int ms,
                         std::function<void()> done, std::function<void()>) {
                       fades.push_back({ms, blue(old), blue(next), std::move(done)});
                       return true;
                     },
                 .cancelFade = [&cancelled] { ++cancelled; },
                 .createSurface = [&f](CDirectDrawSurface& s, int w,
                                       int h) { return f.surfaces.CreateSurface(s, w, h) == 0 ? 1 : 0; },
                 .drawGame = [](CDirectDrawSurface& into) { into.Fill(0, 0, 77); }}};
  f.back.Fill(0, 0, 200);  // the game screen as it was
  int chosen = -1;
  ASSERT_EQ(tarot.Open(ThreeCards(), [&](int e) { chosen = e; }), 1);
  f.Frames(3);
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].ms, 500);
  EXPECT_EQ(fades[0].oldBlue, 200);
  EXPECT_NE(fades[0].nextBlue, 200);        // the tarot's own frame
  EXPECT_EQ(f.back.View().row(0)[0], 200);  // the fade draws the screen, not the tarot
  const int slot = [&] {
    for (int i = 0; i < CTarot::kSlots; ++i)
      if (tarot.order()[static_cast<size_t>(i)] == 2) return i;
    return -1;
  }();
  const auto [x, y] = CTarot::kCardPlaces[static_cast<size_t>(slot)];
  f.ClickAt(tarot, x + 10, y + 10);  // during the fade: no question afterwards
  f.Frames(2);
  fades[0].done();
  f.Frames(2);
  EXPECT_FALSE(f.dialog.IsRunning());
  f.ClickAt(tarot, x + 10, y + 10);
  f.Frames(2);
  ASSERT_TRUE(f.dialog.IsRunning());
  f.Frames(6);
  f.ClickAt(f.dialog, 300, 310);
  f.Frames(12);
  ASSERT_EQ(fades.size(), 2u);
  EXPECT_EQ(fades[1].ms, 500);
  EXPECT_EQ(fades[1].nextBlue, 77);  // the game screen again
  EXPECT_EQ(chosen, -1);             // not before the fade has ended
  EXPECT_TRUE(tarot.IsRunning());
  fades[1].done();
  EXPECT_EQ(chosen, 2);
  f.Frames(1);
  EXPECT_FALSE(tarot.IsRunning());

  // Closed during its fade in: the fade is cancelled and nothing is chosen.
  chosen = -1;
  ASSERT_EQ(tarot.Open(ThreeCards(), [&](int e) { chosen = e; }), 1);
  f.Frames(1);
  ASSERT_EQ(fades.size(), 3u);
  tarot.CloseNow();
  EXPECT_EQ(cancelled, 1);
  f.Frames(1);
  EXPECT_FALSE(tarot.IsRunning());
  EXPECT_EQ(chosen, -1);
}

TEST(TimeWait, AWaitEndsAtItsSteppedLengthOrAtAClick) {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CVirtualClock clock{100};
  CTimeWait wait(host, clock);
  const struct { uint32_t ms, endsAt; } table[] = {{2000, 1785}, {100, 128}, {1, 1}, {0, 1}};
  for (const auto& row : table) {
    int ended = 0;
    const uint32_t start = clock.NowMs();
    wait.Wait(row.ms, &ended, [&] { ++ended; });
    while (!ended && clock.NowMs() - start < 5000) {
      tasks.RunPhase(CTask::kUpdatePhase);
      if (!ended) clock.Advance(1);
    }
    EXPECT_EQ(clock.NowMs() - start, row.endsAt) << row.ms;
    tasks.Sweep();
  }
  int ended = 0;
  wait.Wait(2000, &ended, [&] { ++ended; });
  wait.OnMessage(nullptr, WM_LBUTTONUP, 0, 0);
  tasks.RunPhase(CTask::kUpdatePhase);
  EXPECT_EQ(ended, 1);
}

}  // namespace

namespace {

// The arrows go round the obtained cards in slot order (the first press shows the first, or
// with Left and Up the last), wrapping; Enter asks for the focused card and the dialog's keys
// answer; Esc does nothing (a card must be chosen).
TEST(Tarot, TheArrowsGoRoundTheObtainedCardsAndEnterTakesOne) {
  const struct {
    const char* keys;
    int obtainedIndex;
  } table[] = {{"Right", 0}, {"Right Right", 1},         {"Left", 2},     {"Right Left", 2},
               {"Up Up", 1}, {"Down Down Down Down", 0}, {"Right Esc", 0}};
  for (const auto& row : table) {
    TarotFixture f;
    int chosen = -1;
    ASSERT_EQ(f.tarot.Open(ThreeCards(), [&](int e) { chosen = e; }), 1);
    f.Frames(1);
    std::vector<int> obtained;
    for (int s = 0; s < CTarot::kSlots; ++s)
      if (f.tarot.order()[static_cast<size_t>(s)] < 3) obtained.push_back(s);
    PressKeys(f.tarot, row.keys, [&f] { f.Frames(1); });
    const int slot = obtained[static_cast<size_t>(row.obtainedIndex)];
    EXPECT_EQ(f.tarot.focus(), slot) << row.keys;
    EXPECT_EQ(f.tarot.hovered(), slot) << row.keys;  // the focused card is the one turned over
    EXPECT_TRUE(f.tarot.IsRunning()) << row.keys;
    PressKeys(f.tarot, "Enter", [&f] { f.Frames(1); });
    ASSERT_TRUE(f.dialog.IsRunning()) << row.keys;
    f.Frames(6);
    PressKeys(f.dialog, "Left Enter", [&f] { f.Frames(1); });
    f.Frames(10);
    EXPECT_EQ(chosen, f.tarot.order()[static_cast<size_t>(slot)]) << row.keys;
  }
}

// A pointer move hands the choice back to the pointer: the card under it (none here) turns over.
TEST(Tarot, ThePointerTakesTheChoiceBack) {
  TarotFixture f;
  ASSERT_EQ(f.tarot.Open(ThreeCards(), {}), 1);
  f.Frames(1);
  PressKeys(f.tarot, "Right", [&f] { f.Frames(1); });
  EXPECT_GE(f.tarot.hovered(), 0);
  f.tarot.OnMessage(nullptr, WM_MOUSEMOVE, 0, MakePointParam(5, 5));
  f.Frames(1);
  EXPECT_EQ(f.tarot.focus(), CKeyFocus::kNone);
  EXPECT_EQ(f.tarot.hovered(), -1);
}

}  // namespace
