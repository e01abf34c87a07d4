#pragma once
// What a game task needs from the application: the task list it runs in and the window's
// listener list. The application implements it; the window's list may come later than the
// tasks are built, so it is asked for at each use (null: no window yet, or no longer).
class CTaskList;
class CListenerList;

class ITaskHost {
 public:
  virtual ~ITaskHost() = default;
  virtual CTaskList* TaskList() = 0;
  virtual CListenerList* ListenerList() = 0;
};

// A host made of two lists that outlive its tasks (tests, tools, private task lists).
class CTaskHost final : public ITaskHost {
 public:
  CTaskHost(CTaskList* tasks, CListenerList* listeners) : m_tasks(tasks), m_listeners(listeners) {}
  CTaskList* TaskList() override { return m_tasks; }
  CListenerList* ListenerList() override { return m_listeners; }

 private:
  CTaskList* m_tasks;
  CListenerList* m_listeners;
};
