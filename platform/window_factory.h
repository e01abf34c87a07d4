#pragma once
// Making the window and the message box the run asks for.
#include <memory>
#include <string>

#include "platform/message_box.h"
#include "platform/window.h"

// The SDL window or the headless one. Returns null (with *error set) when the options are
// unusable, for example an input script with a bad line.
std::unique_ptr<IPlatformWindow> CreatePlatformWindow(const PlatformWindowOptions& options, std::string* error);

// Message boxes for the run: the headless box for a headless window, else SDL boxes owned by
// the window (a null window gives boxes with no owner).
std::unique_ptr<IMessageBox> CreatePlatformMessageBox(const IPlatformWindow* window);
