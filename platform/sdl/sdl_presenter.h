#pragma once
// The presenter of the SDL window: one streaming texture holds the picture; a present uploads
// the changed rectangle and draws the texture letterboxed into the window or the desktop.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/letterbox.h"
#include "platform/presenter.h"

class CSdlPresenter final : public IPresenter {
 public:
  explicit CSdlPresenter(const ScaleOptions& scale) : m_scale(scale) {}
  ~CSdlPresenter() override { Close(); }

  // Makes the renderer for the window, whose client area holds a width x height picture.
  bool Open(SDL_Window* window, int width, int height);
  void Close();

  bool Present(const PixelView& frame, const Rect& changed) override;
  uint64_t frameCount() const override { return m_frames; }
  bool SetFullScreen(bool on) override;
  bool IsFullScreen() const override { return m_fullScreen; }
  void DesktopSize(int& width, int& height) const override;
  void SetScaleOptions(const ScaleOptions& options) override;
  const std::string& error() const override { return m_error; }

  // The window's events that concern the picture: size changes, exposure, a lost device.
  void HandleEvent(const SDL_Event& event);
  // Repaints at once what the window system spoiled (a changed frame would redo it anyway).
  void RepairIfStale();
  // The screen needs drawing again (the window was shown).
  void MarkStale() { m_screenStale = true; }
  // Where pointer positions land in the picture.
  const PointerMapping& mapping() const { return m_mapping; }
  const Viewport& viewport() const { return m_mapping.viewport; }

  // Draws the picture again and reads the window's pixels back as B,G,R,x rows (tests,
  // and the check that compares the real window with a headless frame).
  bool ReadBack(std::vector<uint8_t>& bgrx, int& width, int& height);

 private:
  void UpdateLayout();
  void ApplyFilter();
  void Draw();
  void Render();
  bool RenderArea(const SDL_Rect& area);
  bool EnsureTexture(const PixelView& frame);
  void DropTexture();

  ScaleOptions m_scale;
  std::string m_error;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  int m_textureW = 0, m_textureH = 0, m_textureFormat = 0;
  int m_width = 0, m_height = 0;  // the picture (client) size
  PointerMapping m_mapping;
  bool m_fullScreen = false;
  bool m_needFullUpload = true;  // the texture does not hold a whole frame yet
  bool m_screenStale = true;     // the window needs drawing again (exposed, resized)
  bool m_windowSurface = false;  // SDL's software renderer: areas can be sent to the window alone
  uint64_t m_frames = 0;
};
