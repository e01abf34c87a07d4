#pragma once
// The game window on SDL2: one streaming texture holds the picture; a present uploads the
// changed rectangle and draws the texture letterboxed into the window or the desktop.
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/message_queue.h"
#include "platform/sdl/event_translation.h"
#include "platform/window.h"

class CSdlWindow final : public IPlatformWindow {
 public:
  explicit CSdlWindow(const ScaleOptions& scale) : m_scale(scale) {}
  ~CSdlWindow() override;

  bool Create(std::string_view titleSjis, int width, int height) override;
  void Destroy() override;
  const std::string& error() const override { return m_error; }
  bool noDisplay() const override { return m_noDisplay; }
  HWND handle() const override { return m_window; }
  bool IsHeadless() const override { return false; }

  void SetTitle(std::string_view titleSjis) override;
  void Show() override;
  void Hide() override;
  void Minimise() override;
  void Centre() override;
  bool SetFullScreen(bool on) override;
  bool IsFullScreen() const override { return m_fullScreen; }
  void DesktopSize(int& width, int& height) const override;
  void SetScaleOptions(const ScaleOptions& options) override;

  bool Present(const PixelView& frame, const Rect& changed) override;
  uint64_t frameCount() const override { return m_frames; }

  bool PollMessage(PlatformMessage& out) override;
  bool PeekMessage(PlatformMessage& out) override;
  size_t RemoveMessages(std::initializer_list<UINT> kinds, UINT keepFirstOf = 0) override;
  void PostMessage(const PlatformMessage& message) override { m_queue.Push(message); }

  void SetCursorVisible(bool visible) override;
  void CaptureMouse(bool on) override;
  void StopTextInput() override;
  bool SetClipboardText(std::string_view textSjis) override;
  void SetControllerAction(ControllerButton button, ControllerAction action) override;

  // Draws the picture again and reads the window's pixels back as B,G,R,x rows (tests,
  // and the check that compares the real window with a headless frame).
  bool ReadBack(std::vector<uint8_t>& bgrx, int& width, int& height);
  const Viewport& viewport() const { return m_viewport; }

 private:
  void Pump();
  void UpdateLayout();
  void ApplyFilter();
  void Draw();
  void Render();
  bool EnsureTexture(const PixelView& frame);
  void OpenController(int deviceIndex);
  void CloseController(SDL_JoystickID id);

  ScaleOptions m_scale;
  std::string m_error;
  bool m_videoInit = false, m_controllerInit = false;
  bool m_noDisplay = false;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  int m_textureW = 0, m_textureH = 0, m_textureFormat = 0;
  int m_width = 0, m_height = 0;  // the picture (client) size
  Viewport m_viewport;
  bool m_fullScreen = false;
  bool m_needFullUpload = true;  // the texture does not hold a whole frame yet
  bool m_screenStale = true;     // the window needs drawing again (exposed, resized)
  uint64_t m_frames = 0;
  CMessageQueue m_queue;
  CSdlEventTranslator m_translator;
  std::vector<SDL_GameController*> m_controllers;
};
