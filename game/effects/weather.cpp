/*
 * Holds what the weather effects share: the particle pool, the spawn line and the rules for a
 * particle's birth and death. Geometry derives the line and the unit vectors from the angle, and
 * BirthPlace then uses them, so a change of angle must go through SetAngle. Start resets the pool,
 * and the draw-phase handler calls the derived DrawFrame while the effect runs.
 */
#include "game/effects/weather.h"

#include <algorithm>
#include <cmath>

#include "platform/sjis.h"

namespace {

// Degrees to radians with π taken as 3.14.
const std::array<double, 360>& DegreeTable() {
  static const std::array<double, 360> table = [] {
    std::array<double, 360> t{};
    for (int i = 0; i < 360; ++i) t[static_cast<size_t>(i)] = i * 0.017444444444444446;
    return t;
  }();
  return table;
}

}  // namespace

void CWeatherEffect::AngleVector(int degrees, double r, double& x, double& y) {
  int d = degrees % 360;
  // The remainder keeps its sign: -90 % 360 is -90, which becomes index 270.
  if (d < 0) d += 360;
  const double t = DegreeTable()[static_cast<size_t>(d)];
  x = r * std::sin(t);
  y = r * std::cos(t);
}

CWeatherEffect::CWeatherEffect(ITaskHost& host, const char* name, std::function<int()> random, int count, int angle,
                               int spread, double speed)
    : CGameTask(host, name, name),
      m_particles(kMaxParticles),
      m_count(count),
      m_angle(angle),
      m_spread(spread),
      m_speed(speed),
      m_random(std::move(random)) {
  acceptsInput = 0;
  Geometry();
  SetPhaseHandler(kDrawPhase, [this] {
    if (m_running && m_target) DrawFrame();
  });
}

void CWeatherEffect::SetCount(int n) {
  m_count = std::clamp(n, 0, kMaxParticles);
  ParticlesChanged();
}

void CWeatherEffect::SetAngle(int degrees) {
  m_angle = degrees;
  Geometry();
  for (WeatherParticle& p : m_particles) p.direction = NewDirection();
}

void CWeatherEffect::SetSpread(int r) { m_spread = std::clamp(r, 1, 360); }

void CWeatherEffect::SetSpeed(double s) { m_speed = s; }

void CWeatherEffect::Geometry() {
  // The origin lies 600 upwind and 600 sideways of (400, 300). At angle 0 births fall at y = -300,
  // with x from -200 to 1199.
  AngleVector(m_angle, -600, m_ox, m_oy);
  AngleVector((m_angle % 360 + 360 + 90) % 360, 1, m_px, m_py);
  m_ox -= 600 * m_px;
  m_oy -= 600 * m_py;
  AngleVector(m_angle, 1, m_vx, m_vy);
}

void CWeatherEffect::Start(CDirectDrawSurface& target, uint32_t priority, bool scattered, bool running) {
  m_target = &target;
  CGameTask::Start(priority);
  m_started = true;
  m_running = running;
  for (WeatherParticle& p : m_particles) {
    p = WeatherParticle{};
    // Delays of 0..799 frames spread the births out.
    if (!scattered) p.delay = RandomMod(800);
  }
  m_scatterBirths = scattered;
  // m_started is set by now; the snow's override reads it through running().
  ParticlesChanged();
}

void CWeatherEffect::Stop() {
  if (!m_started) return;
  m_started = m_running = false;
  End();
  ParticlesChanged();
}

void CWeatherEffect::BirthPlace(WeatherParticle& p, bool scattered) {
  const int d = RandomMod(1400);
  p.x = 400 + m_ox + d * m_px;
  p.y = 300 + m_oy + d * m_py;
  if (scattered) {
    const int e = RandomMod(1000);
    p.x += e * m_vx;
    p.y += e * m_vy;
  }
}

int CWeatherEffect::SizeClass() {
  const int k = RandomMod(100);
  // Of 100 draws, 5 give 90..99, 35 give 30..69 and 60 give 0..29.
  if (k <= 4) return 90 + RandomMod(10);
  if (k < 40) return 30 + RandomMod(40);
  return RandomMod(30);
}

bool CWeatherEffect::OutsideLife(const WeatherParticle& p) const {
  return p.x < -800 || p.y < -800 || p.x > 1600 || p.y > 1400;
}

bool CWeatherEffect::BelowGround(const WeatherParticle& p) const {
  // Only while the ground lies above the screen's bottom: the rule divides by 600 − G.
  if (!m_groundOn || m_groundLine >= 600) return false;
  const int64_t diff = static_cast<int64_t>(std::trunc(p.y)) - m_groundLine;
  // Small particles vanish nearer the line: with the line at 300 and y at 420, 120 * 50 / 300 =
  // 20, so sizes below 20 go.
  return diff > 0 && diff * 50 / (600 - m_groundLine) > p.size;
}
