#pragma once
// The presenter of headless runs: each Present is one frame, and the frames listed as shots
// are written as PNG. The presented picture is kept like a real screen keeps it: only the
// changed rectangle of each frame is copied, so a shot shows exactly what a player would see,
// stale parts included.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/presenter.h"
#include "platform/window.h"

class CHeadlessPresenter final : public IPresenter {
 public:
  explicit CHeadlessPresenter(std::vector<ShotRequest> shots);

  bool Present(const PixelView& frame, const Rect& changed) override;
  uint64_t frameCount() const override { return m_frames; }
  bool SetFullScreen(bool on) override {
    m_fullScreen = on;
    return true;
  }
  bool IsFullScreen() const override { return m_fullScreen; }
  void DesktopSize(int& width, int& height) const override { width = m_desktopW, height = m_desktopH; }
  void SetScaleOptions(const ScaleOptions&) override {}
  const std::string& error() const override { return m_error; }

  // What a test or the runner can look at, and set.
  PixelView screen() const;  // 8888; empty before the first frame
  // The changed rectangle the last Present was given (as given, before clipping).
  const Rect& lastChanged() const { return m_lastChanged; }
  void SetDesktopSize(int width, int height) { m_desktopW = width, m_desktopH = height; }
  // Called after each frame is presented (and shot), with its number: a test acts between frames.
  std::function<void(uint64_t frame)> afterFrame;

 private:
  std::vector<ShotRequest> m_shots;  // by frame
  std::string m_error;
  bool m_fullScreen = false;
  uint64_t m_frames = 0;
  Rect m_lastChanged;
  std::vector<uint8_t> m_screen;  // B,G,R,x rows of m_width pixels
  int m_width = 0, m_height = 0;
  int m_desktopW = 1920, m_desktopH = 1080;  // a common desktop; tests set others
};
