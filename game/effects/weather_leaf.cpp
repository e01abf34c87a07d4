/*
 * Animates turning leaves. Every frame moves each leaf in use once, then paints the larger ones in
 * bands of rising size so that near leaves cover far ones. A leaf picks its picture in UpdateLeaf
 * just before Birth, and that index must stay inside m_images, which SetImages ensures by
 * resetting leaves whose picture is gone.
 */
#include <algorithm>
#include <cmath>

#include "game/effects/weather.h"

CEasyLeaf::CEasyLeaf(ITaskHost& host, std::function<int()> random)
    : CWeatherEffect(host, "CEasyLeaf", std::move(random), 300, 10, 10, 5.0) {}

void CEasyLeaf::SetImages(const std::vector<LeafImage>& images) {
  m_images.clear();
  for (const LeafImage& image : images) {
    if (m_images.size() >= kMaxImages) break;
    LeafImage l = image;
    l.frameCount = std::max(l.frameCount, 1);  // the frame counter wraps at the count
    l.frameDelay = std::max(l.frameDelay, 0);
    m_images.push_back(l);
  }
  for (WeatherParticle& p : m_particles)
    if (p.image >= static_cast<int>(m_images.size())) p = WeatherParticle{};
}

// p.image must be set already, as the frame count and delay come from that picture. A size of 42
// gives a speed of 5.2 and, with the factor 50, an opacity of 21.
void CEasyLeaf::Birth(WeatherParticle& p) {
  const LeafImage& image = m_images[static_cast<size_t>(p.image)];
  p.active = 1;
  BirthPlace(p, m_scatterBirths);
  p.size = SizeClass();
  p.growth = m_growth * 0.2;
  p.direction = NewDirection();
  p.turnPhase = RandomMod(1024);
  p.turnSpeed = m_turnSpeed;
  p.speed = p.size * 0.1 + 1;
  p.opacity = static_cast<int>(std::trunc(p.size * m_opacityFactor * 0.01));
  p.frame = RandomMod(image.frameCount);
  p.frameDelay = image.frameDelay + RandomMod(3);
  p.frameCounter = 0;
}

void CEasyLeaf::DrawLeaf(WeatherParticle& p) {
  if (p.delay > 0) {
    --p.delay;
    return;
  }
  if (!p.active) return;
  const LeafImage& image = m_images[static_cast<size_t>(p.image)];
  // Size 50 at scale 80 gives 40 + 1 = 41, drawn at 0.41; the added 1 keeps a leaf of size 0
  // visible.
  const int c = static_cast<int>(std::trunc(p.size * m_scale / 100)) + 1;
  if (c <= 0 || !image.picture || !image.picture->hasSurface()) return;
  const Rect frame{p.frame * image.frameWidth, 0, (p.frame + 1) * image.frameWidth, image.frameHeight};
  m_target->RotateBlit(static_cast<int>(p.x), static_cast<int>(p.y), *image.picture, frame,
                       static_cast<int>(p.turnPhase) & 1023, c / 100.0);
}

void CEasyLeaf::UpdateLeaf(WeatherParticle& p) {
  if (p.delay > 0) {
    --p.delay;
    return;
  }
  if (!p.active) {
    p.image = RandomMod(static_cast<int>(m_images.size()));
    Birth(p);
    return;
  }
  const LeafImage& image = m_images[static_cast<size_t>(p.image)];
  double vx, vy;
  AngleVector(p.direction, 1, vx, vy);
  const double step = m_speed + p.speed;
  p.x += step * vx;
  p.y += step * vy;
  p.size += p.growth;
  p.turnPhase = std::fmod(p.turnPhase + p.turnSpeed, 1024.0);
  // fmod keeps the sign, so a backward turn needs 1024 added to stay in range.
  if (p.turnPhase < 0) p.turnPhase += 1024.0;
  p.speed = p.size * 0.1 + 1;
  p.opacity = static_cast<int>(std::trunc(p.size * m_opacityFactor * 0.01));
  if (++p.frameCounter >= p.frameDelay) {
    p.frameCounter = 0;
    p.frame = (p.frame + 1) % image.frameCount;
  }
  if (OutsideLife(p) || BelowGround(p)) p.active = 0;
}

void CEasyLeaf::DrawFrame() {
  // No leaf picture: nothing to draw, and no slot to choose from.
  if (m_images.empty()) return;
  for (int i = 0; i < m_count; ++i) {
    WeatherParticle& p = m_particles[static_cast<size_t>(i)];
    // The smallest leaves are drawn before they move and before the bands, so they lie underneath.
    if (p.size < 10) DrawLeaf(p);
    UpdateLeaf(p);
  }
  // Larger (nearer) leaves over smaller ones: bands of ten upwards.
  double largest = 0;
  // The largest size bounds the band loop, since growth can carry a leaf past 99.
  for (int i = 0; i < m_count; ++i) largest = std::max(largest, m_particles[static_cast<size_t>(i)].size);
  for (int band = 10; band <= largest; band += 10)
    for (int i = 0; i < m_count; ++i) {
      WeatherParticle& p = m_particles[static_cast<size_t>(i)];
      if (p.size >= band && p.size < band + 10) DrawLeaf(p);
    }
  // A scattered start applies to the births of one frame; later leaves enter from the spawn line.
  m_scatterBirths = false;
}
