#pragma once
// The game window as the engine sees it: one 800 x 600 client area with a title, and the
// services it hands out, each for one side of the window:
//   presenter()    shows frames, scales them, switches full screen  (platform/presenter.h)
//   events()       the message queue and the input that feeds it    (platform/event_source.h)
//   cursor(), inputMethod(), clipboard()                            (platform/window_services.h)
// Two implementations: SDL (a real window) and headless (scripted input, screenshots to PNG).
// The audio device will sit beside the window the same way (an interface of its own in
// platform/, an SDL and a headless implementation, made by platform/window_factory.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_source.h"
#include "platform/presenter.h"
#include "platform/window_messages.h"
#include "platform/window_services.h"
#include "platform/window_title.h"

class IClock;

// A screenshot request of a headless run: the frame shown by present number `frame` (from 1).
struct ShotRequest {
  uint64_t frame = 0;
  std::string path;
};

class IPlatformWindow : public IWindowTitle {
 public:
  ~IPlatformWindow() override = default;

  // Creates the window (hidden) with the given client size and Shift-JIS title.
  // False when no window can be made; error() says why.
  virtual bool Create(std::string_view titleSjis, int width, int height) = 0;
  virtual void Destroy() = 0;
  virtual const std::string& error() const = 0;
  // After a failed Create: true when there is no display to open a window on at all (the
  // player is then told to run headless, not shown a window error).
  virtual bool noDisplay() const = 0;
  // The handle the engine passes around (the SDL window, or a stand-in); null before Create.
  virtual HWND handle() const = 0;
  virtual bool IsHeadless() const = 0;

  void SetTitleText(std::string_view textSjis) override { SetTitle(textSjis); }
  virtual void SetTitle(std::string_view titleSjis) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Minimise() = 0;
  virtual void Centre() = 0;

  virtual IPresenter& presenter() = 0;
  virtual const IPresenter& presenter() const = 0;
  virtual CEventSource& events() = 0;
  virtual ICursor& cursor() = 0;
  virtual IInputMethod& inputMethod() = 0;
  virtual IClipboard& clipboard() = 0;
};

struct PlatformWindowOptions {
  bool headless = false;
  ScaleOptions scale;
  // Headless only.
  IClock* clock = nullptr;      // the (virtual) clock timed input events follow; required
  std::string inputScriptPath;  // "" for no input
  std::vector<ShotRequest> shots;
  bool catchQuitSignals = true;  // SIGINT/SIGTERM arrive as WM_QUIT
};
// CreatePlatformWindow (platform/window_factory.h) makes the window these options ask for.
