#pragma once
// Keys for the screens' tests: "Down Down Enter" sends each key's press and release to a
// listener, running `after` (a frame, say) once each key is up.
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/task/window_listener.h"
#include "platform/window_messages.h"

inline WPARAM KeyNamed(const std::string& name) {
  static const struct {
    const char* name;
    WPARAM key;
  } kKeys[] = {{"Up", VK_UP},        {"Down", VK_DOWN},  {"Left", VK_LEFT},    {"Right", VK_RIGHT},
               {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE}, {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT}};
  for (const auto& k : kKeys)
    if (name == k.name) return k.key;
  throw std::invalid_argument("no key named " + name);
}

inline void PressKeys(CWindowListener& to, std::string_view keys, const std::function<void()>& after = {}) {
  std::istringstream in{std::string(keys)};
  for (std::string name; in >> name;) {
    const WPARAM key = KeyNamed(name);
    to.OnMessage(nullptr, WM_KEYDOWN, key, 0);
    to.OnMessage(nullptr, WM_KEYUP, key, 0);
    if (after) after();
  }
}
