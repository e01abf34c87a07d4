/*
 * Gets the X11 display behind the window from SDL and asks its server for known extensions, where
 * a single hit settles the answer.
 */
#include "platform/sdl/processor_drawn_gl.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <initializer_list>

bool DisplayHasNoDirectRendering(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo requires the version to be filled in beforehand.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) {
    return false;
  }
  Display* display = info.info.x11.display;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(display, extension, &opcode, &event, &error)) return false;
  }
  return true;
}
