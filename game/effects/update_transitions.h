#pragma once
// The ten screen transitions. Each Start stores its arguments, starts the clock and enters the
// task list (a run still going restarts); the draw handler draws one frame; the end calls the
// callback given with SetEndCallback. The screen, old, new and work surfaces are the caller's
// and must be of the screen's size and format; masks are screen-sized grey maps (a smaller
// one reads as 0 outside itself).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/graphics/grey_map.h"
#include "engine/tables/math_tables.h"
#include "game/effects/transition.h"

class CUpdateCross final : public CUpdateTransition {
 public:
  explicit CUpdateCross(CTransitionContext& c) : CUpdateTransition(c, "CUpdateCross") {}
  // rect: x, y, width, height (width ≤ 0: the whole screen).
  void Start(uint32_t ms, CDirectDrawSurface& screen, const CDirectDrawSurface& old, const CDirectDrawSurface& next,
             int x = 0, int y = 0, int width = 0, int height = 0);

 private:
  void DrawFrame() override;
};

class CUpdateMaskCross final : public CUpdateTransition {
 public:
  explicit CUpdateMaskCross(CTransitionContext& c) : CUpdateTransition(c, "CUpdateMaskCross") {}
  void Start(uint32_t ms, const CGreyMap& mask, CDirectDrawSurface& screen, const CDirectDrawSurface& old,
             const CDirectDrawSurface& next, int reverse);

 private:
  void DrawFrame() override;
  void ReleaseRun() override { m_mask.Release(); }
  CGreyMap m_mask;  // the run's own copy, screen-sized
  int m_reverse = 0;
};

// The working-mask transitions draw masked blend(old, new, working mask) each frame.
class CMaskedTransition : public CUpdateTransition {
 protected:
  using CUpdateTransition::CUpdateTransition;
  // Allocates the working mask and copies the grey mask into a screen-sized map (0 outside it).
  void PrepareMasks(const CGreyMap* mask);
  void BlendThroughWork();
  void ReleaseRun() override {
    m_mask.Release();
    m_work.Release();
  }
  CGreyMap m_mask;
  CGreyMap m_work;
};

class CUpdateCircle final : public CMaskedTransition {
 public:
  CUpdateCircle(CTransitionContext& c, const CMathTables& tables)
      : CMaskedTransition(c, "CUpdateCircle"), m_tables(tables) {}
  // mode 0 radial ("Waip"), 1 angular ("Circle").
  void Start(uint32_t ms, int mode, CDirectDrawSurface& screen, const CDirectDrawSurface& old,
             const CDirectDrawSurface& next);

 private:
  void DrawFrame() override;
  const CMathTables& m_tables;
  int m_mode = 0;
};

class CUpdateImageCross final : public CMaskedTransition {
 public:
  explicit CUpdateImageCross(CTransitionContext& c) : CMaskedTransition(c, "CUpdateImageCross") {}
  void Start(uint32_t ms, const CGreyMap& mask, CDirectDrawSurface& screen, const CDirectDrawSurface& old,
             const CDirectDrawSurface& next);

 private:
  void DrawFrame() override;
};

class CUpdateImageCross_Direction final : public CMaskedTransition {
 public:
  enum Direction : int { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
  explicit CUpdateImageCross_Direction(CTransitionContext& c) : CMaskedTransition(c, "CUpdateImageCross_Direction") {}
  void Start(uint32_t ms, const CGreyMap& mask, CDirectDrawSurface& screen, const CDirectDrawSurface& old,
             const CDirectDrawSurface& next, int direction);
  int steps() const { return m_steps; }

 private:
  void DrawFrame() override;
  int m_direction = 0;
  int m_steps = 1;
};

class CUpdateImageBlind final : public CMaskedTransition {
 public:
  explicit CUpdateImageBlind(CTransitionContext& c) : CMaskedTransition(c, "CUpdateImageBlind") {}
  void Start(uint32_t ms, const CGreyMap& mask, CDirectDrawSurface& screen, const CDirectDrawSurface& old,
             const CDirectDrawSurface& next);

 private:
  void DrawFrame() override;
};

class CUpdateBlind final : public CUpdateTransition {
 public:
  static constexpr int kStrip = 16;
  explicit CUpdateBlind(CTransitionContext& c) : CUpdateTransition(c, "CUpdateBlind") {}
  // direction 0 vertical strips across the width, 1 horizontal strips down the height.
  void Start(uint32_t ms, int direction, int blend, CDirectDrawSurface& screen, const CDirectDrawSurface& old,
             const CDirectDrawSurface& next, CDirectDrawSurface& work);
  int steps() const { return m_steps; }

 private:
  void DrawFrame() override;
  CDirectDrawSurface* m_work = nullptr;
  int m_direction = 0, m_blend = 0, m_steps = 1, m_lastStep = 0;
};

class CUpdateNoise final : public CUpdateTransition {
 public:
  explicit CUpdateNoise(CTransitionContext& c) : CUpdateTransition(c, "CUpdateNoise") {}
  // seed: the noise generator's state (the game's random source gives it).
  void Start(uint32_t ms, CDirectDrawSurface& screen, const CDirectDrawSurface& old, const CDirectDrawSurface& next,
             CDirectDrawSurface& work, uint32_t seed, int x = 0, int y = 0, int width = 0, int height = 0);

 private:
  void DrawFrame() override;
  CDirectDrawSurface* m_work = nullptr;
  uint32_t m_total = 1;
  int m_half = 0;
  uint32_t m_noiseState = 1;
};

class CUpdatePattern final : public CUpdateTransition {
 public:
  explicit CUpdatePattern(CTransitionContext& c) : CUpdateTransition(c, "CUpdatePattern") {}
  // frames: the script's count + 1; cells of cellWidth × cellHeight; the pattern holds the
  // frames of one cell side by side. A count or cell size that cannot draw is refused: the new
  // picture goes on the screen and the run ends at once (returns false).
  bool Start(uint32_t ms, int frames, int cellWidth, int cellHeight, CDirectDrawSurface& screen,
             const CDirectDrawSurface& next, const CDirectDrawSurface& pattern);

 private:
  void DrawFrame() override;
  void Skip() override;
  void DrawPatternFrame(int q);
  const CDirectDrawSurface* m_pattern = nullptr;
  int m_frames = 1, m_cw = 1, m_ch = 1, m_cols = 0, m_rows = 0;
};

class CUpdateWater final : public CUpdateTransition {
 public:
  static constexpr uint32_t kDurationMs = 3000;
  explicit CUpdateWater(CTransitionContext& c) : CUpdateTransition(c, "CUpdateWater") {}
  // Always 3000 ms.
  void Start(CDirectDrawSurface& screen, const CDirectDrawSurface& old, const CDirectDrawSurface& next,
             CDirectDrawSurface& work);

 private:
  void DrawFrame() override;
  void BuildTables(int w, int h);
  CDirectDrawSurface* m_work = nullptr;
  // Kept for the program's life once built.
  std::vector<int8_t> m_displacement;  // [k][a], 256 × 256
  std::array<int, 1024> m_wave{};
  std::vector<int> m_ring;  // even (x, y) only: (h / 2) rows of (w / 2)
  int m_tableWidth = 0, m_tableHeight = 0;
};
