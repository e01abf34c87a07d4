#pragma once
// Turning SDL events into the engine's window messages: keys into virtual keys, mouse
// positions into picture coordinates, window close into the close command, focus into
// activation, and the game controller into keys, clicks and pointer moves.
#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/letterbox.h"
#include "platform/message_queue.h"
#include "platform/window.h"

// The virtual key of an SDL key, 0 for keys the engine does not use.
WPARAM VirtualKeyFromSdl(SDL_Keycode key);

class CSdlEventTranslator {
 public:
  CSdlEventTranslator();

  void SetMapping(const PointerMapping& mapping) { m_mapping = mapping; }
  const PointerMapping& mapping() const { return m_mapping; }
  void SetControllerAction(ControllerButton button, ControllerAction action);

  // Appends the messages of one event to the queue (none for events the engine ignores).
  void Translate(const SDL_Event& event, CMessageQueue& queue);
  // Moves the pointer by the left stick's deflection over the time since the last call;
  // returns true (with the new picture position) when it moved.
  bool UpdateStick(uint32_t nowMs, CMessageQueue& queue, int& pictureX, int& pictureY);

  int pointerX() const { return m_x; }
  int pointerY() const { return m_y; }

 private:
  WPARAM KeyState() const;
  void Key(WPARAM key, bool down, bool repeat, CMessageQueue& queue);
  void Button(int button, bool down, int clicks, CMessageQueue& queue);
  void Move(int x, int y, CMessageQueue& queue);

  PointerMapping m_mapping;
  ControllerMap m_controller;
  int m_x = 0, m_y = 0;    // the pointer in picture coordinates
  bool m_buttons[3] = {};  // left, right, middle held
  bool m_shift = false, m_ctrl = false, m_alt = false;
  int m_stickX = 0, m_stickY = 0;  // left stick deflection
  double m_stickFracX = 0, m_stickFracY = 0;
  uint32_t m_stickTime = 0;
};
