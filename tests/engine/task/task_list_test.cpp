/*
 * Exercises CTaskList, which keeps tasks linked in rising priority between a head and a tail task
 * and calls one handler per task in each phase. A task leaves by setting removeRequested: it is
 * skipped from then on and unlinked by the sweep that ends the phase run. Tasks with
 * deleteOnRemove set then wait in a queue that EndFrame empties only if the last phase run added
 * nothing to it. Traces of handler calls and a count of destructor runs show the order and the
 * lifetimes.
 */
#include "engine/task/task_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A task that writes "name:phase" to a shared trace on each handler call.
struct TracedTask : CTask {
  TracedTask(std::vector<std::string>& trace, std::string label) : trace(trace) {
    name = std::move(label);
    SetPhaseHandler(0, [this] {
      // The this-> is needed: a bare trace would name the constructor's parameter, which the
      // lambda does not capture.
      this->trace.push_back(name + ":u");
      if (onUpdate) onUpdate();
    });
    SetPhaseHandler(1, [this] { this->trace.push_back(name + ":d"); });
  }
  std::vector<std::string>& trace;
  std::function<void()> onUpdate;
};

struct CountedTask : CTask {
  // The flag hands ownership to the list, so these tasks must come from new, and the counter must
  // outlive the list.
  explicit CountedTask(int& deleted) : deleted(deleted) { deleteOnRemove = 1; }
  ~CountedTask() override { ++deleted; }
  int& deleted;
};

// Follows the next links from the head, so both end tasks appear in the result.
std::vector<std::string> Order(const CTaskList& list) {
  std::vector<std::string> names;
  for (const CTask* p = list.head(); p; p = p->next) names.push_back(p->name);
  return names;
}

void Frame(CTaskList& list) {
  list.BeginFrame();
  list.RunPhase(0);
  list.RunPhase(1);
  list.EndFrame();
}

TEST(TaskList, OrdersByPriorityNewestFirstAmongEquals) {
  std::vector<std::string> trace;
  CTaskList list;
  TracedTask a(trace, "a"), b(trace, "b"), c(trace, "c"), d(trace, "d"), e(trace, "e");
  EXPECT_EQ(list.Insert(&a, 0x80000000), 0);
  EXPECT_EQ(list.Insert(&b, 0xFFFFFFFE), 0);
  EXPECT_EQ(list.Insert(&c, 0x80000000), 0);
  EXPECT_EQ(list.Insert(&d, 1), 0);
  EXPECT_EQ(list.Insert(&e, 0x90000000), 0);
  // Priorities compare as unsigned, so 0x80000000 sorts after 1. Task c went in after a at the
  // same priority and therefore stands before it.
  const std::vector<std::string> expected = {"HeadTask", "d", "c", "a", "e", "b", "TailTask"};
  EXPECT_EQ(Order(list), expected);
  // Refused and repeated insertions change nothing.
  TracedTask f(trace, "f");
  EXPECT_EQ(list.Insert(&f, 0xFFFFFFFF), 1);
  EXPECT_EQ(list.Insert(&f, 0), 1);  // the head's priority: would land before the head
  // Result 2 means already linked; the new priority is ignored and not used to move the task.
  EXPECT_EQ(list.Insert(&a, 5), 2);
  EXPECT_EQ(a.priority, 0x80000000u);
  EXPECT_EQ(Order(list), expected);
  EXPECT_EQ(list.Contains(&f), 0);
  EXPECT_EQ(list.Contains(&e), 1);
  Frame(list);
  // Phase 0 finishes for the whole list before phase 1 starts.
  const std::vector<std::string> calls = {"d:u", "c:u", "a:u", "e:u", "b:u", "d:d", "c:d", "a:d", "e:d", "b:d"};
  EXPECT_EQ(trace, calls);
}

TEST(TaskList, RemovalDuringAPhaseSkipsAtOnceAndUnlinksAtTheSweep) {
  std::vector<std::string> trace;
  CTaskList list;
  TracedTask first(trace, "first"), self(trace, "self"), victim(trace, "victim"), late(trace, "late"),
      early(trace, "early");
  list.Insert(&first, 10);
  list.Insert(&self, 20);
  list.Insert(&victim, 30);
  first.onUpdate = [&] { victim.removeRequested = 1; };  // ended by another task before its turn
  self.onUpdate = [&] {
    self.removeRequested = 1;  // ends itself
    list.Insert(&late, 25);    // after the running task: runs in this pass
    list.Insert(&early, 5);    // before it: waits for the next pass
  };
  list.RunPhase(0);
  EXPECT_EQ(trace, (std::vector<std::string>{"first:u", "self:u", "late:u"}));
  EXPECT_EQ(list.Contains(&self), 0);
  EXPECT_EQ(list.Contains(&victim), 0);
  // The sweep clears the request, so the same task can be inserted again.
  EXPECT_EQ(self.removeRequested, 0);
  trace.clear();
  list.RunPhase(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"early:d", "first:d", "late:d"}));
}

TEST(TaskList, HeldTaskIsSkippedAndReleasedWhenItLeaves) {
  std::vector<std::string> trace;
  CTaskList list;
  TracedTask t(trace, "t");
  list.Insert(&t, 10);
  // A held task stays linked but gets no calls in either phase.
  t.holdFlag = 1;
  Frame(list);
  EXPECT_TRUE(trace.empty());
  t.removeRequested = 1;
  Frame(list);
  // Leaving also clears the hold, so the task would not come back frozen.
  EXPECT_EQ(t.holdFlag, 0);
  EXPECT_EQ(list.Contains(&t), 0);
}

TEST(TaskList, OwnedTasksAreDeletedAtTheEndOfAFrameWhoseLastPhaseQueuedNone) {
  int deleted = 0;
  CTaskList list;
  auto* a = new CountedTask(deleted);
  list.Insert(a, 10);
  // Removed in the draw phase: the frame's end keeps it queued.
  a->SetPhaseHandler(1, [a] { a->removeRequested = 1; });
  Frame(list);
  // The sweep of phase 1 queued the task, so EndFrame leaves the queue alone: the task is unlinked
  // but still alive.
  EXPECT_EQ(deleted, 0);
  ASSERT_EQ(list.pendingDeletes().size(), 1u);
  EXPECT_EQ(list.Contains(a), 0);
  Frame(list);  // a quiet frame flushes the queue
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(list.pendingDeletes().empty());
  // Removed in the update phase: deleted at that frame's end.
  auto* b = new CountedTask(deleted);
  list.Insert(b, 10);
  b->SetPhaseHandler(0, [b] { b->removeRequested = 1; });
  Frame(list);
  // Phase 0 queued this one and phase 1 queued nothing, so a single frame is enough.
  EXPECT_EQ(deleted, 2);
}

TEST(TaskList, UnlinkResultsAndASecondUnlinkLeavesTheListWhole) {
  int deleted = 0;
  std::vector<std::string> trace;
  CTaskList list;
  TracedTask a(trace, "a"), b(trace, "b"), never(trace, "never");
  list.Insert(&a, 10);
  list.Insert(&b, 20);
  // Unlink answers 1 for the head, 2 for the tail or a task that is not linked, 0 when unlinked,
  // and 3 when the task was also queued for deletion.
  EXPECT_EQ(list.Unlink(list.head()), 1);
  EXPECT_EQ(list.Unlink(list.tail()), 2);
  EXPECT_EQ(list.Unlink(&never), 2);
  EXPECT_EQ(list.Unlink(&a), 0);
  EXPECT_EQ(list.Unlink(&a), 2);  // stale links are not followed
  EXPECT_EQ(Order(list), (std::vector<std::string>{"HeadTask", "b", "TailTask"}));
  auto* owned = new CountedTask(deleted);
  list.Insert(owned, 30);
  EXPECT_EQ(list.Unlink(owned), 3);
  EXPECT_EQ(owned->deleteOnRemove, 0);
  list.EndFrame();  // deletions were queued outside a phase run: the flag stays set
  // A phase run that queues nothing resets the flag, and the next EndFrame deletes the task.
  list.RunPhase(0);
  list.EndFrame();
  EXPECT_EQ(deleted, 1);
}

TEST(TaskList, RemoveAllAndTheDestructorDeleteOnlyOwnedTasks) {
  int deleted = 0;
  std::vector<std::string> trace;
  // Declared outside the block so that it outlives the list, whose destructor must let go of it
  // without deleting it.
  TracedTask member(trace, "member");
  {
    CTaskList list;
    list.Insert(&member, 10);
    list.Insert(new CountedTask(deleted), 20);
    list.RemoveAll();
    // RemoveAll deletes owned tasks at once, without waiting for the end of a frame.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(list.Contains(&member), 0);
    EXPECT_EQ(Order(list), (std::vector<std::string>{"HeadTask", "TailTask"}));
    list.Insert(new CountedTask(deleted), 20);  // still linked when the list goes
    EXPECT_EQ(list.Insert(&member, 10), 0);
  }
  EXPECT_EQ(deleted, 2);
}

TEST(TaskList, TaskDestroyedWhileLinkedLeavesTheList) {
  std::vector<std::string> trace;
  CTaskList list;
  TracedTask a(trace, "a");
  {
    // A local task that dies while linked must unlink itself, or the list would keep a pointer to
    // a dead object.
    TracedTask gone(trace, "gone");
    list.Insert(&gone, 10);
    list.Insert(&a, 20);
  }
  EXPECT_EQ(Order(list), (std::vector<std::string>{"HeadTask", "a", "TailTask"}));
  Frame(list);
  EXPECT_EQ(trace, (std::vector<std::string>{"a:u", "a:d"}));
}

TEST(TaskList, HandlersSwapAtRunTime) {
  struct Stepper : CTask {
    Stepper() { SetPhaseHandler(0, &Stepper::First); }
    void First() {
      steps += "1";
      // Replaces the handler that is running; the new one is first called in the next frame, hence
      // one 1 and then two 2s.
      SetPhaseHandler(0, &Stepper::Second);
    }
    void Second() { steps += "2"; }
    std::string steps;
  };
  CTaskList list;
  Stepper s;
  list.Insert(&s, 10);
  for (int i = 0; i < 3; ++i) Frame(list);
  EXPECT_EQ(s.steps, "122");
}

}  // namespace
