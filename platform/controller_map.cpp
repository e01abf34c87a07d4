/*
 * Fills a controller map with the default actions, clearing each entry first so that a button left
 * unassigned, here Back, does nothing.
 */
#include "platform/controller_map.h"

void SetDefaultControllerMap(ControllerMap& map) {
  for (ControllerAction& a : map) a = {};
  auto key = [&](ControllerButton b, WPARAM vk) { map[static_cast<int>(b)] = {ControllerAction::Key, vk}; };
  key(ControllerButton::A, VK_RETURN);
  // For a mouse action the code is a button index, not a virtual key.
  map[static_cast<int>(ControllerButton::B)] = {ControllerAction::MouseButton, 1};
  key(ControllerButton::X, VK_BACK);
  key(ControllerButton::Y, VK_CONTROL);
  key(ControllerButton::LeftShoulder, VK_PRIOR);
  key(ControllerButton::RightShoulder, VK_NEXT);
  key(ControllerButton::DpadUp, VK_UP);
  key(ControllerButton::DpadDown, VK_DOWN);
  key(ControllerButton::DpadLeft, VK_LEFT);
  key(ControllerButton::DpadRight, VK_RIGHT);
  key(ControllerButton::Start, VK_ESCAPE);
}
