#pragma once
// What the application asks of the game main (the task that runs the scenario): the operations
// its input routing, its quit confirmation and its start and end call. The interpreter's task
// implements it; until it is built, CGameMainStub stands in and says so in the trace.
#include <string_view>

class IGameMainControl {
 public:
  virtual ~IGameMainControl() = default;

  // Start-up: the game main task enters the task list.
  virtual void Start() = 0;
  // True while the game main task is in the task list (no other screen covers the game).
  virtual bool IsRunning() const = 0;

  virtual void Decide() = 0;
  virtual void Cancel() = 0;
  virtual void StopAutoAndSkip() = 0;
  virtual void SetSkipHeld(int on) = 0;
  virtual void ToggleAuto() = 0;
  virtual void ToggleSkip() = 0;
  virtual void HideMessageWindow() = 0;
  virtual void QuickSave() = 0;
  virtual void QuickLoad() = 0;
  virtual void ReturnToTitle() = 0;
  virtual void BackToPreviousChoice() = 0;
  virtual void ReplayVoice() = 0;
  // "change.ogg", "cancel.ogg": the system sounds of the game main.
  virtual void PlaySystemSound(std::string_view nameSjis) = 0;

  // Focus lost or minimised.
  virtual void SetDeactivated() = 0;
  virtual bool WheelEnabled() const = 0;
  virtual bool InputBlocked() const = 0;

  // The end of the main loop: "option.dat" and "kidoku.dat", then the game is told to finish.
  virtual void SaveOptions() = 0;
  virtual void Finish() = 0;
  // Shutdown: let go of what the game main holds.
  virtual void ReleaseResources() = 0;
};
