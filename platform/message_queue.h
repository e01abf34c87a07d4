#pragma once
// The window's message queue. Like the window system's, it folds input that would otherwise
// pile up while the main loop takes one message per frame: consecutive mouse moves keep only
// the latest position, and auto-repeated key presses of one key add to one message's count.
#include <cstddef>
#include <deque>
#include <initializer_list>

#include "platform/window_messages.h"

class CMessageQueue {
 public:
  void Push(const PlatformMessage& message);
  bool Pop(PlatformMessage& out);
  bool Peek(PlatformMessage& out) const;
  size_t Remove(std::initializer_list<UINT> kinds, UINT keepFirstOf = 0);
  size_t size() const { return m_queue.size(); }
  bool empty() const { return m_queue.empty(); }
  void Clear() { m_queue.clear(); }

 private:
  std::deque<PlatformMessage> m_queue;
};
