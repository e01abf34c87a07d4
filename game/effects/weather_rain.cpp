/*
 * Draws rain as straight streaks. Each drop waits out its delay, is born, then moves and is drawn
 * once a frame until it leaves the life area, after which the next frame gives it a new birth.
 */
#include <algorithm>
#include <cmath>

#include "game/effects/weather.h"

CEasyRain::CEasyRain(ITaskHost& host, std::function<int()> random)
    : CWeatherEffect(host, "CEasyRain", std::move(random), kMaxParticles, 0, 5, 0) {}

void CEasyRain::SetPower(int p) { m_power = std::clamp(p, 1, 100); }

void CEasyRain::Birth(WeatherParticle& p) {
  p.active = 1;
  BirthPlace(p, m_scatterBirths);
  p.size = 10 + RandomMod(90);
  // Integer division comes first: size 47 gives 23 * 3 = 69.
  p.speed = (static_cast<int>(p.size) / 2) * 3;
  p.direction = NewDirection();
  p.opacity = m_power * static_cast<int>(p.size) / 100;
}

void CEasyRain::DrawFrame() {
  for (int i = 0; i < m_count; ++i) {
    WeatherParticle& p = m_particles[static_cast<size_t>(i)];
    if (p.delay > 0) {
      --p.delay;
      continue;
    }
    if (!p.active) {
      Birth(p);
      continue;
    }
    double vx, vy;
    AngleVector(p.direction, 1, vx, vy);
    const double step = m_speed + p.speed;
    p.x += step * vx;
    p.y += step * vy;
    if (OutsideLife(p)) {
      p.active = 0;
      continue;
    }
    const int size = static_cast<int>(p.size);
    // Size 47 at power 100 has opacity 47, so 93 * 47 / 100 = 43; weak drops are raised to 15.
    const int g = std::max(15, (140 - size) * p.opacity / 100);
    m_target->Line(static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.x + 2 * size * vx),
                   static_cast<int>(p.y + 2 * size * vy), std::min(g, 255));
  }
  m_scatterBirths = false;
}
