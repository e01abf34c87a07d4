/*
 * Runs snow as one small task per flake in a private list. ParticlesChanged links as many flakes
 * as the count asks for, and DrawFrame runs that list, whose handlers call StepFlake to bear, draw
 * and move each flake.
 */
#include <algorithm>
#include <cmath>

#include "game/effects/weather.h"

CEasySnow::CEasySnow(ITaskHost& host, std::function<int()> random)
    : CWeatherEffect(host, "CEasySnow", std::move(random), 1000, 0, 5, 0), m_flakes(kMaxParticles) {
  for (size_t i = 0; i < m_flakes.size(); ++i) {
    CTask& flake = m_flakes[i];
    flake.name = "CEasySnow::Flake";
    // The handler keeps this address, so m_particles must not be resized afterwards.
    WeatherParticle* p = &m_particles[i];
    flake.SetPhaseHandler(CTask::kDrawPhase, [this, p] { StepFlake(*p); });
  }
}

CEasySnow::~CEasySnow() { m_flakeList.RemoveAll(); }

void CEasySnow::SetImage(int i, const CDirectDrawSurface* image) {
  if (i >= 0 && i < kMaxImages) m_images[static_cast<size_t>(i)] = image;
}

// Lowering the count from 1000 to 600 unlinks flakes 600..999 and leaves the others in place; when
// stopped, the target is 0 and all go.
void CEasySnow::ParticlesChanged() {
  const int linked = running() ? m_count : 0;
  for (int i = 0; i < kMaxParticles; ++i) {
    CTask& flake = m_flakes[static_cast<size_t>(i)];
    const bool in = flake.list() != nullptr;
    if (i < linked && !in)
      m_flakeList.Insert(&flake, static_cast<uint32_t>(i) + 1);
    else if (i >= linked && in)
      m_flakeList.Unlink(&flake);
  }
}

void CEasySnow::Birth(WeatherParticle& p) {
  p.active = 1;
  BirthPlace(p, m_scatterBirths);
  p.size = SizeClass();
  p.growth = m_growth * 0.2;
  p.image = RandomMod(3);
  p.direction = NewDirection();
}

void CEasySnow::DrawFrame() {
  m_flakeList.BeginFrame();
  m_flakeList.RunPhase(CTask::kDrawPhase);
  m_flakeList.EndFrame();
  m_scatterBirths = false;
}

void CEasySnow::StepFlake(WeatherParticle& p) {
  if (p.delay > 0) {
    --p.delay;
    return;
  }
  if (!p.active) {
    Birth(p);
    return;
  }
  const int c = static_cast<int>(std::trunc(p.size * m_scale / 100)) + 1;
  const CDirectDrawSurface* flake = m_images[static_cast<size_t>(p.image)];
  if (c > 0 && flake && flake->hasSurface() && flake->width() > 0) {
    // 1024 stands for natural size: size 50 at scale 20 gives c = 11, and a picture 32 wide gives
    // 11 * 1024 / 32 = 352.
    const int scale = static_cast<int>(static_cast<int64_t>(c) * 1024 / flake->width());
    if (scale > 0)
      m_target->ScaledAlphaBlit(static_cast<int>(p.x) - c / 2, static_cast<int>(p.y) - c / 2, *flake, scale);
  }
  double vx, vy;
  AngleVector(p.direction, 1, vx, vy);
  // The random 0 or 1 is drawn afresh each frame, so a flake of size 50 falls at 6 or 7 and
  // flutters.
  p.speed = RandomMod(2) + p.size * 0.1 + 1;
  const double step = m_speed + p.speed;
  p.x += step * vx;
  p.y += step * vy;
  p.size += p.growth;
  if (OutsideLife(p) || BelowGround(p)) p.active = 0;
}
