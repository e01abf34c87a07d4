#pragma once
// The window's picture side: shows frames of the back buffer, scaled to the window or the
// desktop, in a window or full screen.
#include <cstdint>
#include <string>

#include "platform/pixel_view.h"

// How the 800 x 600 picture fills a larger (or smaller) window or screen: always scaled to
// fit and centred with black bars, keeping the aspect ratio.
struct ScaleOptions {
  bool integerScaling = false;  // only whole multiples (falls back to fitting when the window is smaller)
  bool linearFilter = true;     // smooth scaling; 1:1 presentation is exact either way
};

class IPresenter {
 public:
  virtual ~IPresenter() = default;

  // Shows a frame. Only `changed` (clipped to the frame) is copied to the screen; an empty
  // rectangle presents nothing (unless the screen needs a full repaint, then all of `frame`
  // is taken). Call it once per frame even when nothing changed: headless runs count frames
  // by these calls. False when the frame could not be shown (error() says why).
  virtual bool Present(const PixelView& frame, const Rect& changed) = 0;
  // Number of Present calls so far.
  virtual uint64_t frameCount() const = 0;

  // Desktop full screen with the picture letterboxed; false if the switch failed.
  virtual bool SetFullScreen(bool on) = 0;
  virtual bool IsFullScreen() const = 0;
  // The size of the desktop the window is on (full screen covers it).
  virtual void DesktopSize(int& width, int& height) const = 0;
  virtual void SetScaleOptions(const ScaleOptions& options) = 0;

  // Why the last present or switch failed.
  virtual const std::string& error() const = 0;
};
