#pragma once
// A receiver of window messages (keys, mouse, activation, commands), registered in the
// window's CListenerList.
#include <string>

#include "platform/window_messages.h"

class CWindowListener {
 public:
  CWindowListener() = default;
  virtual ~CWindowListener() = default;
  CWindowListener(const CWindowListener&) = delete;
  CWindowListener& operator=(const CWindowListener&) = delete;

  // Non-zero ends the dispatch and becomes the window procedure's result; 0 passes the
  // message on to the next listener.
  virtual LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  std::string name = "Default Name";
  int detachRequested = 0;  // the list drops the listener at its next purge; skipped meanwhile
  int muted = 0;            // skipped by the dispatch while non-zero
  int listenerKind = 0;     // 1: engine object registered for the program's life; 0: game task
};
