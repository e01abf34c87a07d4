#pragma once
// The window's input side: the one message queue the engine reads, and the one place where
// input becomes window messages. The SDL event translation and the headless input script both
// feed it the same calls (a key went down, the pointer moved, a button came up…); it keeps the
// held keys and buttons and the pointer position, so every message carries the key-state flags
// and position the window system would give it, whichever platform the input came from.
#include <cstddef>
#include <initializer_list>

#include "platform/controller_map.h"
#include "platform/input_action.h"
#include "platform/message_queue.h"
#include "platform/window_messages.h"

class CEventSource;

// Where the input comes from: asked for what has happened whenever the engine looks at the
// queue.
class IEventFeed {
 public:
  virtual ~IEventFeed() = default;
  virtual void Pump(CEventSource& events) = 0;
};

class CEventSource {
 public:
  explicit CEventSource(IEventFeed* feed = nullptr);

  // The engine's side. Poll removes the oldest waiting message; Peek only looks.
  bool PollMessage(PlatformMessage& out);
  bool PeekMessage(PlatformMessage& out);
  // Removes every waiting message of the given kinds, except that the first waiting message of
  // kind keepFirstOf (if non-zero) stays; returns how many were removed.
  size_t RemoveMessages(std::initializer_list<UINT> kinds, UINT keepFirstOf = 0);
  void PostMessage(const PlatformMessage& message) { m_queue.Push(message); }
  void PostQuit(int exitCode) { PostMessage({WM_QUIT, static_cast<WPARAM>(exitCode), 0}); }
  // Told of every input the platform gives (not owned; null: none).
  void SetRecorder(IInputRecorder* recorder) { m_recorder = recorder; }
  // Game controller mapping; see docs/headless.md for the defaults.
  void SetControllerAction(ControllerButton button, ControllerAction action);

  // The platform's side: input as it happens, positions in picture coordinates.
  // A key press (repeat: the key was already down) or release. With Alt held, keys arrive as
  // system keys, as Alt itself does.
  void Key(WPARAM key, bool down, bool repeat = false);
  // The pointer moved (one WM_MOUSEMOVE, even to where it already is).
  void MoveTo(int x, int y);
  // The game moved the pointer itself: the same message, but no input of the player's to record.
  void WarpTo(int x, int y);
  // A button (0 left, 1 right, 2 middle) at the pointer; clicks counts a quick series, whose
  // every second press is a double click.
  void Button(int button, bool down, int clicks = 1);
  // Wheel notches, positive away from the user, in one message.
  void Wheel(int notches);
  // A controller button, turned into what the controller map says.
  void PadButton(ControllerButton button, bool down);
  void CloseButton();  // the window's close button: asks (WM_SYSCOMMAND SC_CLOSE)
  void Activate(bool active);
  void Quit();  // ends the run at once (a signal, or the headless "terminate")

  int pointerX() const { return m_x; }
  int pointerY() const { return m_y; }
  size_t waiting() const { return m_queue.size(); }

 private:
  void Pump() {
    if (m_feed) m_feed->Pump(*this);
  }
  WPARAM KeyState() const;
  void Tell(const InputAction& action) {
    if (m_recorder) m_recorder->Record(action);
  }

  IEventFeed* m_feed;
  IInputRecorder* m_recorder = nullptr;
  CMessageQueue m_queue;
  ControllerMap m_controller;
  int m_x = 0, m_y = 0;    // the pointer
  bool m_buttons[3] = {};  // left, right, middle held
  bool m_shift = false, m_ctrl = false, m_alt = false;
};
