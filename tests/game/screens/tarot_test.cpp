#include "game/screens/tarot.h"

#include <gtest/gtest.h>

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

namespace {

LPARAM Point(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
}

struct TarotFixture {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CDirectDrawManager surfaces;
  CDirectDrawSurface back;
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
  TarotFixture() {
    surfaces.SetFormatCode(kFormat8888);
    surfaces.CreateSurface(back, 800, 600);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      tasks.RunPhase(CTask::kUpdatePhase);
      tasks.RunPhase(CTask::kDrawPhase);
    }
  }
  void ClickAt(CGameTask& task, int x, int y) {
    task.OnMessage(nullptr, WM_MOUSEMOVE, 0, Point(x, y));
    task.OnMessage(nullptr, WM_LBUTTONDOWN, 0, Point(x, y));
    task.OnMessage(nullptr, WM_LBUTTONUP, 0, Point(x, y));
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
