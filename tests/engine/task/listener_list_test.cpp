#include "engine/task/listener_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Recorder : CWindowListener {
  Recorder(std::vector<std::string>& seen, std::string label, LRESULT answer = 0) : seen(seen), answer(answer) {
    name = std::move(label);
  }
  LRESULT OnMessage(HWND, UINT message, WPARAM, LPARAM) override {
    seen.push_back(name);
    if (onMessage) onMessage(message);
    return answer;
  }
  std::vector<std::string>& seen;
  LRESULT answer;
  std::function<void(UINT)> onMessage;
};

TEST(ListenerList, OffersInRegistrationOrderUntilOneAnswers) {
  std::vector<std::string> seen;
  CListenerList list;
  Recorder a(seen, "a"), muted(seen, "muted"), b(seen, "b", 7), c(seen, "c");
  for (Recorder* r : {&a, &muted, &b, &c}) ASSERT_EQ(list.RegisterListener(r, 0), 1);
  muted.muted = 1;
  EXPECT_EQ(list.Dispatch(nullptr, WM_KEYDOWN, 0, 0), 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  // Nobody answers: the default result, unless it is suppressed.
  b.answer = 0;
  list.SetDefaultResult([](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message + 1; });
  EXPECT_EQ(list.Dispatch(nullptr, WM_PAINT, 0, 0), WM_PAINT + 1);
  list.SetDefaultSuppressed(1);
  EXPECT_EQ(list.Dispatch(nullptr, WM_PAINT, 0, 0), 0);
}

TEST(ListenerList, DetachIsDeferredToThePurgeAndCancelledByRegistering) {
  std::vector<std::string> seen;
  CListenerList list;
  Recorder engine(seen, "engine"), task(seen, "task");
  list.RegisterListener(&engine, 1);
  list.RegisterListener(&task, 0);
  EXPECT_EQ(list.RegisterListener(&task, 0), 1);  // twice: still once
  EXPECT_EQ(list.count(), 2);
  // A listener detaching another during the dispatch: skipped at once, dropped at the end.
  engine.onMessage = [&](UINT) {
    task.detachRequested = 1;
    task.muted = 1;
  };
  list.Dispatch(nullptr, WM_KEYUP, 0, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"engine"}));
  EXPECT_FALSE(list.IsRegistered(&task));
  EXPECT_EQ(task.muted, 0);  // a game task comes back unmuted
  engine.onMessage = nullptr;
  // Registering again while the detach is pending cancels it.
  list.RegisterListener(&task, 0);
  task.detachRequested = 1;
  EXPECT_EQ(list.RegisterListener(&task, 0), 1);
  EXPECT_EQ(task.detachRequested, 0);
  list.Purge();
  EXPECT_TRUE(list.IsRegistered(&task));
  // An engine object keeps its mute through a purge.
  engine.muted = 1;
  engine.detachRequested = 1;
  list.Purge();
  EXPECT_EQ(engine.muted, 1);
  EXPECT_EQ(list.count(), 1);
}

TEST(ListenerList, The257thListenerIsRefused) {
  std::vector<std::string> seen;
  CListenerList list;
  std::vector<std::unique_ptr<Recorder>> all;
  for (int i = 0; i < CListenerList::kMaxListeners + 1; ++i)
    all.push_back(std::make_unique<Recorder>(seen, std::to_string(i)));
  for (int i = 0; i < CListenerList::kMaxListeners; ++i) ASSERT_EQ(list.RegisterListener(all[i].get(), 0), 1);
  EXPECT_EQ(list.RegisterListener(all.back().get(), 0), 0);
  EXPECT_EQ(list.count(), CListenerList::kMaxListeners);
  EXPECT_FALSE(list.IsRegistered(all.back().get()));
  EXPECT_EQ(list.RegisterListener(all[0].get(), 0), 1);  // one already in still succeeds
  // A place frees only at the purge after a detach.
  all[0]->detachRequested = 1;
  EXPECT_EQ(list.RegisterListener(all.back().get(), 0), 0);
  list.Purge();
  EXPECT_EQ(list.RegisterListener(all.back().get(), 0), 1);
}

TEST(ListenerList, ListenersMayRegisterAndGoAwayDuringADispatch) {
  std::vector<std::string> seen;
  CListenerList list;
  Recorder a(seen, "a"), added(seen, "added");
  auto doomed = std::make_unique<Recorder>(seen, "doomed");
  list.RegisterListener(&a, 0);
  list.RegisterListener(doomed.get(), 0);
  a.onMessage = [&](UINT message) {
    if (message != WM_KEYDOWN) return;
    list.RegisterListener(&added, 0);  // appended: sees this message too
    list.Unregister(doomed.get());     // its object is going away now
    doomed.reset();
    list.Dispatch(nullptr, WM_USER, 0, 0);  // a nested dispatch
  };
  list.Dispatch(nullptr, WM_KEYDOWN, 0, 0);
  a.onMessage = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "a", "added", "added"}));
  EXPECT_EQ(list.count(), 2);
}

}  // namespace
