/*
 * Computes the frame-by-frame values of moves, fades and shakes. A Begin call stores the range and
 * resets the step; each Advance then writes the value for the current step and counts on, until
 * the step reaches the duration and the end value is written. Results are narrowed to int by
 * clamping, not by wrapping.
 */
#include "game/script/images/image_animation.h"

#include <cmath>
#include <cstdlib>
#include <limits>

int64_t EasedOffset(int64_t delta, int64_t t, int64_t T, int mode) {
  // This also keeps a zero T away from the divisions below. For delta 100, T 10 and t 5 the modes
  // give 25 (in), 75 (out) and 50 (linear, also used for any unknown mode).
  if (T <= 0 || t >= T) return delta;
  if (t <= 0) return 0;
  using Wide = __int128;
  const Wide d = delta, tt = t, TT = T;
  switch (mode) {
    case kEaseIn:
      return static_cast<int64_t>(d * tt * tt / (TT * TT));
    // delta − delta·(T−t)²/T² = delta·t·(2T − t)/T², truncated once.
    case kEaseOut:
      return static_cast<int64_t>(d * tt * (2 * TT - tt) / (TT * TT));
    default:
      return static_cast<int64_t>(d * tt / TT);
  }
}

namespace {

int Clamp32(int64_t v) {
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

int Interpolate(int from, int to, int t, int T, int mode) {
  const int64_t delta = static_cast<int64_t>(to) - from;
  return Clamp32(from + EasedOffset(delta, t, T, mode));
}

// |a| without overflow for the most negative int.
int Magnitude(int a) { return a == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(a); }

// The size is from 1 to the amplitude, never 0: amplitude 10 and a draw of 23 give 10 − 3 = 7, and
// an odd second draw makes it −7. Without a generator the result is the full positive amplitude.
int RandomOffset(int amplitude, const std::function<int()>& random) {
  const int a = Magnitude(amplitude);
  if (a == 0) return 0;
  const int r = random ? random() : 0;
  const int magnitude = a - (r < 0 ? -(r % a) : r % a);
  const int sign = random ? random() : 0;
  return (sign & 1) ? -magnitude : magnitude;
}

}  // namespace

void ImageAnimation::Begin(int fromX, int fromY, int toX, int toY, int frames, int easeX, int easeY) {
  startX = fromX;
  startY = fromY;
  targetX = toX;
  targetY = toY;
  step = 0;
  duration = frames < 0 ? 0 : frames;
  modeX = easeX;
  modeY = easeY;
  active = 1;
}

bool ImageAnimation::Advance(int& x, int& y) {
  if (!active) return false;
  // The first call gives the start value, so a duration of 4 from 0 to 100 takes five calls: 0,
  // 25, 50, 75, 100. A duration of 0 lands on the target at once.
  if (step >= duration) {
    x = targetX;
    y = targetY;
    active = 0;
  } else {
    x = Interpolate(startX, targetX, step, duration, modeX);
    y = Interpolate(startY, targetY, step, duration, modeY);
  }
  ++step;
  return true;
}

void ImageShake::BeginRandom(int frames, int ampX, int ampY) {
  *this = ImageShake{};
  amplitudeX = ampX;
  amplitudeY = ampY;
  duration = frames < 0 ? 0 : frames;
  mode = 0;
  active = 1;
}

void ImageShake::BeginSine(int frames, int ampX, int ampY, double radiansX, double radiansY) {
  // BeginRandom clears the whole struct, phases included, so the sine fields must be set after it.
  BeginRandom(frames, ampX, ampY);
  mode = 1;
  speedX = radiansX;
  speedY = radiansY;
}

bool ImageShake::Advance(int& offsetX, int& offsetY, const std::function<int()>& random) {
  if (!active) return false;
  if (step >= duration) {
    offsetX = offsetY = 0;
    active = 0;
    return true;
  }
  if (mode == 1) {
    offsetX = Clamp32(static_cast<int64_t>(std::sin(phaseX) * amplitudeX));
    offsetY = Clamp32(static_cast<int64_t>(std::sin(phaseY) * amplitudeY));
    phaseX += speedX;
    phaseY += speedY;
  } else if (step % 2 == 0) {
    // Even steps return to the centre, so each random jolt is followed by a rest position.
    offsetX = offsetY = 0;
  } else {
    offsetX = RandomOffset(amplitudeX, random);
    offsetY = RandomOffset(amplitudeY, random);
  }
  ++step;
  return true;
}
