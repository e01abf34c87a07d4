/*
 * Packs the attributes into a fixed-size block and unpacks them again. Encode and Decode repeat
 * the same byte offsets, so a field moved in one must be moved in the other.
 */
#include "engine/graphics/image_attributes.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/name_field.h"
#include "platform/little_endian.h"

namespace {}  // namespace

void ImageAttributes::SetPart(std::string_view name, int x, int y) {
  partName = BoundedName(name, kNameField);
  partX = x;
  partY = y;
}

std::array<uint8_t, ImageAttributes::kBlockSize> ImageAttributes::Encode() const {
  std::array<uint8_t, kBlockSize> b{};
  std::memcpy(b.data(), colour.data(), 4);
  le::PutInt32(&b[4], mirror);
  le::PutInt32(&b[8], monochrome);
  le::PutInt32(&b[12], negative);
  // The field covers bytes 16 to 275. At most 259 bytes are copied into the zeroed block, so a NUL
  // remains even when partName was assigned directly, without the cut SetPart makes.
  std::memcpy(&b[16], partName.data(), std::min(partName.size(), kNameField - 1));
  le::PutInt32(&b[276], partX);
  le::PutInt32(&b[280], partY);
  return b;
}

bool ImageAttributes::Decode(const uint8_t* bytes, size_t size) {
  *this = ImageAttributes{};
  if (bytes == nullptr || size < kBlockSize) return false;
  std::memcpy(colour.data(), bytes, 4);
  mirror = le::GetInt32(bytes + 4);
  monochrome = le::GetInt32(bytes + 8);
  negative = le::GetInt32(bytes + 12);
  partName = NameFromField(reinterpret_cast<const char*>(bytes + 16), kNameField);
  partX = le::GetInt32(bytes + 276);
  partY = le::GetInt32(bytes + 280);
  return true;
}
