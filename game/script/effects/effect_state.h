#pragma once
// The effect state a game keeps and the save data holds: the weather parameters (60 bytes),
// the five leaf slots (52 bytes each), the zoom windows (328 bytes each) and the letterbox.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/graphics/image_attributes.h"
#include "game/script/images/image_animation.h"

struct WeatherKind {
  int on = 0, count = 0, speed = 0, angle = 0, spread = 0;
};

struct WeatherParameters {
  static constexpr size_t kBytes = 15 * 4;
  WeatherKind rain, snow, leaf;
  // The values a new game starts with: rain 100, 0, 0, 5; snow 1000, 0, 0, 5; leaves
  // 300, 5, 10, 10 (count, speed, angle, spread); all off.
  void SetDefaults();
  std::string Encode() const;
  bool Decode(std::string_view data);
};
static_assert(WeatherParameters::kBytes == 60);

struct LeafSlot {
  static constexpr size_t kFileBytes = 32;
  static constexpr size_t kBytes = 4 + kFileBytes + 4 * 4;
  int used = 0;
  std::string file;  // at most 31 bytes
  int frameWidth = 0, frameHeight = 0, frameCount = 0, frameDelay = 0;
  static std::string EncodeAll(const std::array<LeafSlot, 5>& slots);
  static bool DecodeAll(std::string_view data, std::array<LeafSlot, 5>& slots);
};
static_assert(LeafSlot::kBytes == 52);

struct ZoomWindow {
  // in use, visible, a reserved int, the destination and source rectangles, the attributes;
  // the opacity and the animations live only while they run.
  static constexpr size_t kBytes = 11 * 4 + ImageAttributes::kBlockSize;
  int used = 0, visible = 0, reserved = 0;
  int dx = 580, dy = 430, dw = 200, dh = 150;
  int sx = 0, sy = 0, sw = 800, sh = 600;
  int opacity = 255;
  ImageAttributes attributes;
  ImageAnimation srcPos, dstPos, srcSize, dstSize, fade;
  int fadeOut = 0;  // the running fade ends invisible
  bool Animating() const { return srcPos.active || dstPos.active || srcSize.active || dstSize.active || fade.active; }
  std::string Encode() const;
  bool Decode(std::string_view data);
};
static_assert(ZoomWindow::kBytes == 328);

struct Letterbox {
  static constexpr int kStep = 10;
  int on = 0;
  int level = 0;  // 0..255
  // One frame of the ramp towards on (255) or off (0).
  void Step();
};
