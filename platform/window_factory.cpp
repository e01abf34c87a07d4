/*
 * The options choose the window and the finished window then chooses the message box, so a
 * headless run gets the headless kind of both.
 */
#include "platform/window_factory.h"

#include "platform/headless/headless_window.h"
#include "platform/headless/input_script.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_window.h"

std::unique_ptr<IPlatformWindow> CreatePlatformWindow(const PlatformWindowOptions& options, std::string* error) {
  // The SDL path returns before the clock, script and shots are looked at, and leaves *error
  // untouched.
  if (!options.headless) return std::make_unique<CSdlWindow>(options.scale);
  if (!options.clock) {
    if (error) *error = "headless window: no clock";
    return nullptr;
  }
  std::vector<ScriptEvent> events;
  std::string why;
  // An empty path skips loading and leaves the event list empty.
  if (!options.inputScriptPath.empty() && !LoadInputScript(options.inputScriptPath, events, why)) {
    if (error) *error = why;
    return nullptr;
  }
  return std::make_unique<CHeadlessWindow>(*options.clock, std::move(events), options.shots, options.catchQuitSignals);
}

std::unique_ptr<IMessageBox> CreatePlatformMessageBox(const IPlatformWindow* window) {
  if (window && window->IsHeadless()) return std::make_unique<CHeadlessMessageBox>();
  return std::make_unique<CSdlMessageBox>(window ? window->handle() : nullptr);
}
