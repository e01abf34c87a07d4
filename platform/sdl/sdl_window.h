/*
 * One object stands behind the window and the services that go with it. The accessors return this
 * same object as a narrower interface, so its parts share one SDL window and one mapping. The
 * presenter, event source and translator live as long as the object, while the SDL window comes
 * and goes with Create and Destroy.
 */
#pragma once
// The game window on SDL2: the window itself, its presenter, and the pump that hands SDL's
// events to the translation (into the shared event source) and to the presenter.
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/event_source.h"
#include "platform/sdl/event_translation.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/window.h"

// The service interfaces are private bases: outside code cannot convert the window to them itself
// and goes through cursor(), inputMethod() or clipboard().
class CSdlWindow final : public IPlatformWindow,
                         private IEventFeed,
                         private ICursor,
                         private IInputMethod,
                         private IClipboard {
 public:
  explicit CSdlWindow(const ScaleOptions& scale) : m_presenter(scale) {}
  ~CSdlWindow() override;

  bool Create(std::string_view titleSjis, int width, int height) override;
  void Destroy() override;
  const std::string& error() const override { return m_error; }
  bool noDisplay() const override { return m_noDisplay; }
  // Null before a successful Create and after Destroy.
  HWND handle() const override { return m_window; }
  bool IsHeadless() const override { return false; }

  void SetTitle(std::string_view titleSjis) override;
  void Show() override;
  void Hide() override;
  void Minimise() override;
  void Centre() override;

  CSdlPresenter& presenter() override { return m_presenter; }
  const CSdlPresenter& presenter() const override { return m_presenter; }
  CEventSource& events() override { return m_events; }
  ICursor& cursor() override { return *this; }
  IInputMethod& inputMethod() override { return *this; }
  IClipboard& clipboard() override { return *this; }

 private:
  void Pump(CEventSource& events) override;
  void SetVisible(bool visible) override;
  void Capture(bool on) override;
  void WarpPointer(int x, int y) override;
  void Stop() override;
  bool SetText(std::string_view textSjis) override;
  void OpenController(int deviceIndex);
  void CloseController(SDL_JoystickID id);

  std::string m_error;
  // Which SDL subsystems this object started. SDL counts starts, so Destroy must quit just these,
  // once.
  bool m_videoInit = false, m_controllerInit = false;
  // Tells a missing display from other Create failures; it outlasts Destroy until the next Create.
  bool m_noDisplay = false;
  SDL_Window* m_window = nullptr;
  CSdlPresenter m_presenter;
  CEventSource m_events{this};
  CSdlEventTranslator m_translator;
  // Owned open handles; CloseController or Destroy closes them.
  std::vector<SDL_GameController*> m_controllers;
};
