#pragma once
// Whether OpenGL on the window's display could only be drawn by the processor, known without
// making a GL context: an X server that offers no direct rendering (none of DRI3, DRI2 or
// NVIDIA's own) leaves Mesa its software rasteriser (Xvfb, most VNC servers). Making that
// context loads LLVM and starts a thread per core, well over 100 ms, only to be thrown away.
#include <SDL2/SDL.h>

// True only when the window is on X11 and its server offers no direct rendering; false on
// any other video driver, or when it cannot be told.
bool DisplayHasNoDirectRendering(SDL_Window* window);
