/*
 * Turns the weather, leaf and zoom settings into fixed-size byte blocks and back, and moves the
 * letterbox level one frame at a time. Each Encode writes its ints in an order that the matching
 * Decode repeats, so a field added or moved on one side must change on the other and in kBytes.
 * The decoders check the exact block size before they touch their target, so data of the wrong
 * length leaves the old state as it was.
 */
#include "game/script/effects/effect_state.h"

#include <algorithm>

#include "game/script/choices/choice_state.h"
#include "game/script/state/byte_io.h"

void WeatherParameters::SetDefaults() {
  rain = WeatherKind{0, 100, 0, 0, 5};
  snow = WeatherKind{0, 1000, 0, 0, 5};
  leaf = WeatherKind{0, 300, 5, 10, 10};
}

std::string WeatherParameters::Encode() const {
  std::string out;
  for (const WeatherKind* k : {&rain, &snow, &leaf})
    for (int v : {k->on, k->count, k->speed, k->angle, k->spread}) byte_io::PutInt(out, v);
  return out;
}

bool WeatherParameters::Decode(std::string_view data) {
  if (data.size() != kBytes) return false;
  byte_io::Reader r(data);
  for (WeatherKind* k : {&rain, &snow, &leaf})
    for (int* v : {&k->on, &k->count, &k->speed, &k->angle, &k->spread}) r.GetInt(*v);
  return true;
}

std::string LeafSlot::EncodeAll(const std::array<LeafSlot, 5>& slots) {
  std::string out;
  for (const LeafSlot& s : slots) {
    byte_io::PutInt(out, s.used);
    byte_io::PutFixed(out, FitField(s.file, kFileBytes), kFileBytes);
    for (int v : {s.frameWidth, s.frameHeight, s.frameCount, s.frameDelay}) byte_io::PutInt(out, v);
  }
  return out;
}

bool LeafSlot::DecodeAll(std::string_view data, std::array<LeafSlot, 5>& slots) {
  if (data.size() != 5 * kBytes) return false;
  byte_io::Reader r(data);
  for (LeafSlot& s : slots) {
    r.GetInt(s.used);
    r.GetFixed(s.file, kFileBytes);
    s.file = FitField(s.file, kFileBytes);
    for (int* v : {&s.frameWidth, &s.frameHeight, &s.frameCount, &s.frameDelay}) r.GetInt(*v);
  }
  return true;
}

std::string ZoomWindow::Encode() const {
  std::string out;
  for (int v : {used, visible, reserved, dx, dy, dw, dh, sx, sy, sw, sh}) byte_io::PutInt(out, v);
  const auto block = attributes.Encode();
  out.append(reinterpret_cast<const char*>(block.data()), block.size());
  return out;
}

bool ZoomWindow::Decode(std::string_view data) {
  if (data.size() != kBytes) return false;
  byte_io::Reader r(data);
  // Filling a fresh window puts opacity, the animations and fadeOut, which the block does not
  // hold, back to their defaults instead of carrying them over.
  ZoomWindow next;
  for (int* v : {&next.used, &next.visible, &next.reserved, &next.dx, &next.dy, &next.dw, &next.dh, &next.sx, &next.sy,
                 &next.sw, &next.sh})
    r.GetInt(*v);
  const std::string_view block = data.substr(11 * 4);
  next.attributes.Decode(reinterpret_cast<const uint8_t*>(block.data()), block.size());
  *this = std::move(next);
  return true;
}

// Clamping makes both ends exact: from 0 the level is 250 after 25 frames and 255, not 260, on the
// 26th.
void Letterbox::Step() { level = on ? std::min(255, level + kStep) : std::max(0, level - kStep); }
