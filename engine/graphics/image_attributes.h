#pragma once
// ImageAttributes: what the script asks to be done to a picture before it is drawn (colour
// change, mirror, grey, negative, one part picture pasted on). It travels as a 284-byte block
// in save files, so the byte layout is fixed here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ImageAttributes {
  static constexpr size_t kBlockSize = 284;
  static constexpr size_t kNameField = 260;  // the part picture name field, NUL included

  // c0 is the strength of the colour change, c1..c3 its red, green and blue.
  std::array<uint8_t, 4> colour{};
  int32_t mirror = 0;
  int32_t monochrome = 0;
  int32_t negative = 0;
  std::string partName;  // at most kNameField - 1 bytes; empty for none
  int32_t partX = 0;
  int32_t partY = 0;

  bool HasColour() const { return (colour[0] | colour[1] | colour[2] | colour[3]) != 0; }
  // Anything to do at all: otherwise the plain picture is drawn.
  bool AnyProcessing() const { return HasColour() || mirror || monochrome || negative || !partName.empty(); }

  // Names longer than the field are cut so that they still fit with their NUL.
  void SetPart(std::string_view name, int x, int y);
  void ClearPart() { SetPart({}, 0, 0); }

  std::array<uint8_t, kBlockSize> Encode() const;
  // Reads a block; the name is bounded by its field even when the field holds no NUL.
  // False (and the attributes cleared) when fewer than kBlockSize bytes are given.
  bool Decode(const uint8_t* bytes, size_t size);

  bool operator==(const ImageAttributes&) const = default;
};
