#pragma once
// The fades a screen makes over whatever shows (the tarot, the save/load, config and gallery
// screens): the screen as it is now, copied into a picture of the screen's own, cross-faded
// into another. Parts is any
// struct with the members crossFade, target and createSurface of ScreenParts.
#include <functional>
#include <utility>

#include "engine/graphics/direct_draw_surface.h"

// picture made screen-sized unless it already is a picture; false when it cannot be made.
template <class Parts>
bool MakeScreenPicture(const Parts& parts, CDirectDrawSurface& picture) {
  if (picture.hasSurface()) return true;
  if (!parts.target || !parts.createSurface) return false;
  const CDirectDrawSurface& screen = parts.target();
  return parts.createSurface(picture, screen.width(), screen.height()) != 0;
}

// The screen now (into old) cross-faded into next over ms, done at the end; false when there
// is no fade (the caller shows next at once). Both pictures are the screen's own and serve the
// fade alone: they are freed as it ends, or as another screen's fade takes its place (two
// frame-sized pictures for each open screen otherwise), and made again by the next fade.
template <class Parts>
bool StartScreenFade(const Parts& parts, CDirectDrawSurface& old, CDirectDrawSurface& next, int ms,
                     std::function<void()> done) {
  if (!parts.crossFade || !MakeScreenPicture(parts, old)) return false;
  const CDirectDrawSurface& screen = parts.target();
  old.Copy(0, 0, screen.width(), screen.height(), screen, 0, 0);
  auto release = [&old, &next] {
    old.Release();
    next.Release();
  };
  return parts.crossFade(
      old, next, ms,
      [release, done = std::move(done)] {
        release();
        if (done) done();
      },
      release);
}
