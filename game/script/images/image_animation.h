#pragma once
// The per-frame animations of an image object: a value (or a pair) going from a start to a
// target over a number of steps with linear or eased interpolation, and the shake offset.
// Every product is taken in 128-bit arithmetic, so large durations or distances never overflow.
#include <cstdint>
#include <functional>

enum ImageEasing : int { kEaseLinear = 0, kEaseIn = 1, kEaseOut = 2 };

// The offset after step t of T for a distance delta: delta·t/T, delta·t²/T² (accelerating)
// or delta − delta·(T−t)²/T² (decelerating), truncated toward zero. T ≤ 0 or t ≥ T: delta.
int64_t EasedOffset(int64_t delta, int64_t t, int64_t T, int mode);

struct ImageAnimation {
  int startX = 0, startY = 0;
  int targetX = 0, targetY = 0;
  int step = 0;
  int duration = 0;
  int active = 0;
  int modeX = kEaseLinear, modeY = kEaseLinear;

  void Begin(int fromX, int fromY, int toX, int toY, int frames, int easeX, int easeY);
  // One step: the value(s) for the current step go to x and y; at the last step the target
  // exactly, and the animation ends. Nothing while inactive (returns false).
  bool Advance(int& x, int& y);
};

struct ImageShake {
  int amplitudeX = 0, amplitudeY = 0;
  int step = 0;
  int duration = 0;
  int active = 0;
  int mode = 0;  // 0 random, 1 sine
  double phaseX = 0, phaseY = 0;
  double speedX = 0, speedY = 0;

  void BeginRandom(int frames, int ampX, int ampY);
  void BeginSine(int frames, int ampX, int ampY, double radiansX, double radiansY);
  // One step: the offset for this step; at the end 0, 0 and the shake stops.
  bool Advance(int& offsetX, int& offsetY, const std::function<int()>& random);
};
