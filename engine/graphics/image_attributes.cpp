#include "engine/graphics/image_attributes.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/name_field.h"

namespace {

void PutInt(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

int32_t GetInt(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

void ImageAttributes::SetPart(std::string_view name, int x, int y) {
  partName = BoundedName(name, kNameField);
  partX = x;
  partY = y;
}

std::array<uint8_t, ImageAttributes::kBlockSize> ImageAttributes::Encode() const {
  std::array<uint8_t, kBlockSize> b{};
  std::memcpy(b.data(), colour.data(), 4);
  PutInt(&b[4], mirror);
  PutInt(&b[8], monochrome);
  PutInt(&b[12], negative);
  std::memcpy(&b[16], partName.data(), std::min(partName.size(), kNameField - 1));
  PutInt(&b[276], partX);
  PutInt(&b[280], partY);
  return b;
}

bool ImageAttributes::Decode(const uint8_t* bytes, size_t size) {
  *this = ImageAttributes{};
  if (bytes == nullptr || size < kBlockSize) return false;
  std::memcpy(colour.data(), bytes, 4);
  mirror = GetInt(bytes + 4);
  monochrome = GetInt(bytes + 8);
  negative = GetInt(bytes + 12);
  partName = NameFromField(reinterpret_cast<const char*>(bytes + 16), kNameField);
  partX = GetInt(bytes + 276);
  partY = GetInt(bytes + 280);
  return true;
}
