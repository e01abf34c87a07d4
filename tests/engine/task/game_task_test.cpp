/*
 * Runs a CGameTask against a real task list and listener list joined by one host, and follows it
 * through start, suspend, end and reopening. Leaving is deferred on both sides: the task list
 * drops a task at the sweep of a phase run, the listener list at the end of a dispatch. Tests
 * therefore run a frame or send a message before they check that a screen is gone.
 */
#include "engine/task/game_task.h"

#include <gtest/gtest.h>

#include "engine/task/listener_list.h"
#include "engine/task/task_list.h"

namespace {

struct Screen : CGameTask {
  explicit Screen(ITaskHost& host, std::string label = "Screen") : CGameTask(host, "Screen::" + label, label) {
    SetPhaseHandler(0, [this] {
      // Counted before the hook runs, so a hook that reads updates sees 1 during the first update.
      ++updates;
      if (onUpdate) onUpdate();
    });
    SetPhaseHandler(1, [this] { ++draws; });
  }
  int updates = 0, draws = 0;
  std::function<void()> onUpdate;
};

class GameTaskTest : public ::testing::Test {
 protected:
  void Frame() {
    tasks.BeginFrame();
    tasks.RunPhase(0);
    tasks.RunPhase(1);
    tasks.EndFrame();
  }
  CTaskList tasks;
  CListenerList listeners;
  // Declared last because it holds pointers to the two lists above; members are destroyed in
  // reverse order, so it goes first.
  CTaskHost host{&tasks, &listeners};
};

TEST_F(GameTaskTest, StartEnterBothListsAndEndLeavesBothAfterTheFrame) {
  Screen s(host, "CTitle");
  EXPECT_EQ(s.CWindowListener::name, "CTitle");
  // Set to nonzero first, so that the zero sum below shows that Start clears both.
  s.advanceRequested = s.advanceRequested2 = 1;
  EXPECT_EQ(s.Start(), 0);
  EXPECT_EQ(s.priority, 0x80000000u);
  EXPECT_EQ(s.advanceRequested + s.advanceRequested2, 0);
  EXPECT_TRUE(listeners.IsRegistered(&s));
  EXPECT_EQ(s.listenerKind, 0);
  EXPECT_EQ(s.Start(0x90000000), 2);  // already running: stays put
  EXPECT_EQ(s.priority, 0x80000000u);
  // Ends itself in its update: no draw this frame, out of both lists afterwards.
  s.onUpdate = [&] { s.End(); };
  Frame();
  EXPECT_EQ(s.updates, 1);
  EXPECT_EQ(s.draws, 0);
  EXPECT_EQ(tasks.Contains(&s), 0);
  // The message itself does not matter; the end of the dispatch purges the listener that asked to
  // leave.
  listeners.Dispatch(nullptr, WM_USER, 0, 0);
  EXPECT_FALSE(listeners.IsRegistered(&s));
}

TEST_F(GameTaskTest, RefusedPrioritiesChangeNothing) {
  Screen s(host);
  EXPECT_EQ(s.Start(0), 1);
  EXPECT_EQ(s.Start(0xFFFFFFFF), 1);
  EXPECT_EQ(tasks.Contains(&s), 0);
  EXPECT_FALSE(listeners.IsRegistered(&s));
  // A refused Start must not overwrite the priority that a later Suspend(0) would return to.
  EXPECT_EQ(s.savedPriority, 0x80000000u);
}

TEST_F(GameTaskTest, EndCallsTheOwnerOnceAndSuspendNever) {
  struct Owner {
    void Closed() { ++closed; }
    int closed = 0;
  } owner;
  Screen s(host);
  s.SetOnEnd(&owner, &Owner::Closed);
  EXPECT_EQ(s.GetOwner(), &owner);
  s.Start(0x90000000);
  s.Suspend(1);
  Frame();
  EXPECT_EQ(tasks.Contains(&s), 0);
  EXPECT_EQ(owner.closed, 0);
  s.Suspend(0);  // back at the priority of the last Start
  // Resuming links the task at once, without waiting for a frame.
  EXPECT_EQ(tasks.Contains(&s), 1);
  EXPECT_EQ(s.priority, 0x90000000u);
  EXPECT_TRUE(listeners.IsRegistered(&s));
  s.End();
  // The first End has already dropped the owner, so this one has nobody to call and the count
  // stays at 1.
  s.End();
  EXPECT_EQ(owner.closed, 1);
  EXPECT_EQ(s.GetOwner(), nullptr);
}

// A screen reopened from its own end callback, before the sweep, must stay in the list and
// keep receiving messages; and the callback it sets while reopening must survive.
TEST_F(GameTaskTest, ReopenedFromItsOwnEndCallbackItStaysRunning) {
  Screen s(host);
  int reopened = 0;
  std::function<void()> reopen = [&] {
    ++reopened;
    // End lets go of the owner and callback, so each reopening has to set both again.
    s.SetOwner(&s);
    s.SetOnEnd(reopen);
    EXPECT_EQ(s.Start(0x90000000), 0);
  };
  s.SetOwner(&s);
  s.SetOnEnd(reopen);
  EXPECT_EQ(s.Start(), 0);
  s.onUpdate = [&] {
    if (s.updates == 1) s.End();
  };
  Frame();
  EXPECT_EQ(reopened, 1);
  EXPECT_EQ(tasks.Contains(&s), 1);
  EXPECT_EQ(s.priority, 0x90000000u);
  // Start has withdrawn the removal that End asked for; otherwise the sweep of that same phase
  // would unlink the reopened screen.
  EXPECT_EQ(s.removeRequested, 0);
  listeners.Dispatch(nullptr, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(s.advanceRequested, 1);  // still hears the mouse
  Frame();
  EXPECT_EQ(s.updates, 2);
  EXPECT_TRUE(s.phaseHandlers[CGameTask::kEndCallbackEntry] != nullptr);
  // Suspended and resumed in the same frame: likewise kept.
  s.Suspend(1);
  s.Suspend(0);
  Frame();
  EXPECT_EQ(s.updates, 3);
  EXPECT_TRUE(listeners.IsRegistered(&s));
  // Ended while out of the list, then started: not swept away at once.
  s.SetOwner(nullptr);
  s.Suspend(1);
  Frame();
  s.End();
  // A result of 0, not 2, shows that End without an owner did not run the reopening callback.
  EXPECT_EQ(s.Start(), 0);
  Frame();
  // The suspended frame ran no update, so the count goes from 3 to 4.
  EXPECT_EQ(s.updates, 4);
}

TEST_F(GameTaskTest, ClickDetectorHearsEnterReleaseAndMouseReleases) {
  Screen s(host);
  s.Start();
  struct Case {
    UINT message;
    WPARAM wParam;
    int accepts;
    int expected;
  };
  const Case cases[] = {
      {WM_KEYUP, VK_RETURN, 1, 1}, {WM_KEYDOWN, VK_RETURN, 1, 0}, {WM_KEYUP, VK_SPACE, 1, 0},  {WM_LBUTTONUP, 0, 1, 1},
      {WM_RBUTTONUP, 0, 1, 1},     {WM_LBUTTONDOWN, 0, 1, 0},     {WM_KEYUP, VK_RETURN, 0, 0}, {WM_LBUTTONUP, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    s.advanceRequested = s.advanceRequested2 = 0;
    s.acceptsInput = c.accepts;
    // The result stays 0 even when the click is noted, so listeners further down the list still
    // get the message.
    EXPECT_EQ(listeners.Dispatch(nullptr, c.message, c.wParam, 0), 0);
    EXPECT_EQ(s.advanceRequested, c.expected);
    EXPECT_EQ(s.advanceRequested2, c.expected);
  }
}

TEST_F(GameTaskTest, DestroyedTaskLeavesBothLists) {
  {
    Screen s(host);
    s.Start();
  }
  // No dispatch is needed here: the destructor leaves the listener list at once, since a later
  // purge would touch a dead object.
  EXPECT_EQ(listeners.count(), 0);
  EXPECT_EQ(tasks.head()->next, tasks.tail());
  listeners.Dispatch(nullptr, WM_LBUTTONUP, 0, 0);
}

}  // namespace
