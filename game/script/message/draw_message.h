#pragma once
// The task that draws the message windows over the scene once a frame, above the screens and
// below the system dialogs.
#include <cstdint>
#include <functional>

#include "engine/task/task.h"
#include "game/script/message/message_windows.h"
#include "platform/pixel_view.h"

class CDrawMessage : public CTask {
 public:
  static constexpr uint32_t kPriority = 0x90000000;

  struct Hooks {
    std::function<PixelView()> target;              // the back buffer
    std::function<MessageFrameState()> frameState;  // the game's state this frame
    std::function<void(const Rect&)> touched;       // marks the drawn rectangle dirty
    std::function<void()> revealEnded;              // restarts the auto-mode timer
    // What is drawn just under the windows (the image objects' top layers, the zoom windows)
    // and just over them (the choice list).
    std::function<void()> beforeWindows;
    std::function<void()> afterWindows;
    // With restore set, the target keeps its picture from frame to frame and only what changed
    // is drawn again: restore(area) paints the scene under the area anew and returns what it
    // painted (at least the area); repainted() tells what the scene painted anew this frame
    // (the windows are drawn again there too). Without restore every frame draws all the
    // windows over whatever the target holds.
    std::function<Rect(const Rect&)> restore;
    std::function<Rect()> repainted;
    // With restore: what the last frame drew over the windows and draws again this frame (the
    // choices, the system buttons). It is restored with the changed area, so nothing is
    // blended over its own last picture (translucent edges would brighten frame after frame).
    std::function<Rect()> overlays;
  };

  CDrawMessage(CMessageWindows& windows, Hooks hooks);
  // Enters the task list at its priority.
  int Start(CTaskList& list);

  // The draw phase: the windows (all of them, or with restore only what changed), and the
  // hooks told what happened.
  void Draw();

  // The player can hide the message windows; the layer is hidden when a game ends.
  int visible = 1;

 private:
  CMessageWindows& m_windows;
  Hooks m_hooks;
};
