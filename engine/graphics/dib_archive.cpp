// Reading an image from an archive entry: the entry is read whole into a buffer of its
// unpacked size and decoded from memory.
#include <vector>

#include "engine/archive/arc_reader.h"
#include "engine/graphics/dib.h"
#include "engine/graphics/image_limits.h"

int CDIB::ReadFromArchive(const std::string& name, CArcReader& archive, int isBmp) {
  uint32_t size = 0;
  if (!archive.GetSize(name, size) || size > kMaxImageFileBytes) return kDibMissing;
  if (!archive.CanRead(name)) return kDibMissing;  // a damaged size is refused before the buffer is made
  SetFileName(name);
  std::vector<uint8_t> buffer(size);
  if (!archive.Read(name, buffer.data(), buffer.size())) return kDibMissing;
  return Decode(buffer.data(), buffer.size(), isBmp);
}
