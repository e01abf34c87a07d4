#pragma once
// Turning SDL events into the input of the window's event source: keys into virtual keys,
// mouse positions into picture coordinates, window close into the close command, focus into
// activation, and the game controller into its buttons and pointer moves. The held keys and
// buttons and the messages themselves are the event source's, shared with headless runs.
#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/event_source.h"
#include "platform/letterbox.h"

// The virtual key of an SDL key, 0 for keys the engine does not use.
WPARAM VirtualKeyFromSdl(SDL_Keycode key);

class CSdlEventTranslator {
 public:
  void SetMapping(const PointerMapping& mapping) { m_mapping = mapping; }
  const PointerMapping& mapping() const { return m_mapping; }

  // Feeds one event to the event source (nothing for events the engine ignores).
  void Translate(const SDL_Event& event, CEventSource& events);
  // Moves the pointer by the left stick's deflection over the time since the last call;
  // returns true (with the new picture position) when it moved.
  bool UpdateStick(uint32_t nowMs, CEventSource& events, int& pictureX, int& pictureY);

 private:
  PointerMapping m_mapping;
  int m_stickX = 0, m_stickY = 0;  // left stick deflection
  double m_stickFracX = 0, m_stickFracY = 0;
  uint32_t m_stickTime = 0;
};
