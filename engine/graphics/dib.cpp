#include "engine/graphics/dib.h"

#include <cstdlib>
#include <cstring>

#include "engine/graphics/bmp_writer.h"
#include "engine/graphics/image_limits.h"
#include "engine/graphics/pixel_format.h"
#include "engine/log/engine_log.h"
#include "platform/atomic_file.h"
#include "platform/little_endian.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"

namespace {

bool IsPngName(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  return sjis::EqualsNoCase(name.substr(dot, 4), ".png");
}

std::string_view BaseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void CDIB::FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

void CDIB::SetFileName(std::string_view name) {
  // The name field holds at most 255 bytes; a cut never splits a two-byte character.
  m_fileName.assign(name.substr(0, sjis::CutLength(name, 255)));
}

int CDIB::CreateBlank(int width, int height) { return Allocate(width, height, true, true); }

int CDIB::CreateForDecode(int width, int height, bool alphaWritten) {
  return Allocate(width, height, false, !alphaWritten);
}

int CDIB::Allocate(int width, int height, bool clearPixels, bool clearAlpha) {
  if (m_created) return 0;
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return 1;
  size_t rowSize = RowSizeFor(width);
  // calloc clears the whole block (heap memory that is reused must be cleared by a pass), so a
  // decode that writes the rows anyway takes malloc and zeroes only what it leaves.
  const size_t bytes = rowSize * (static_cast<size_t>(height) + 2);
  uint8_t* p = static_cast<uint8_t*>(clearPixels ? std::calloc(bytes, 1) : std::malloc(bytes));
  if (!p) return 1;
  if (!clearPixels) {
    const size_t used = static_cast<size_t>(width) * 3;
    if (used < rowSize)
      for (int y = 0; y < height; ++y) std::memset(p + rowSize * y + used, 0, rowSize - used);
    std::memset(p + rowSize * height, 0, rowSize * 2);
  }
  m_alphaMap.Release();
  if ((clearAlpha ? m_alphaMap.Create(width, height) : m_alphaMap.CreateUncleared(width, height)) != 0) {
    std::free(p);
    return 1;
  }
  m_pixels.reset(p);
  m_width = width;
  m_height = height;
  m_rowSize = rowSize;
  m_imageSize = rowSize * height;
  m_hasAlpha = 0;
  m_created = 1;
  return 0;
}

void CDIB::ReleaseDib() {
  DropPixels();
  m_fileName.clear();
}

void CDIB::DropPixels() {
  m_alphaMap.Release();
  m_pixels.reset();
  m_width = m_height = 0;
  m_rowSize = m_imageSize = 0;
  m_hasAlpha = 0;
  m_created = 0;
}

int CDIB::Decode(const uint8_t* bytes, size_t size, int isBmp) {
  // Refused before anything is written: the held image may be smaller than the new one.
  if (m_created) return kDibAlreadyHeld;
  if (!bytes) size = 0;
  int r = isBmp ? DecodeBmp(bytes, size) : DecodePng(bytes, size);
  if (r != kDibOk) DropPixels();
  return r;
}

int CDIB::DecodeBmp(const uint8_t* b, size_t size) {
  if (size < 54 || b[0] != 'B' || b[1] != 'M') return kDibBadBmp;
  const uint16_t reserved1 = le::Get16(b + 6);
  const uint64_t offset = le::Get32(b + 10);
  const uint32_t headerSize = le::Get32(b + 14);
  const int64_t width = static_cast<int32_t>(le::Get32(b + 18));
  const int64_t rawHeight = static_cast<int32_t>(le::Get32(b + 22));
  const uint16_t bits = le::Get16(b + 28);
  const uint32_t compression = le::Get32(b + 30);
  if (headerSize < 40 || (bits != 24 && bits != 32)) return kDibBadBmp;
  if (compression != 0) {
    // 32-bit files with bit fields are read when the fields are the plain B, G, R byte order.
    if (compression != 3 || bits != 32 || size < 66) return kDibBadBmp;
    if (le::Get32(b + 54) != 0xFF0000 || le::Get32(b + 58) != 0xFF00 || le::Get32(b + 62) != 0xFF) return kDibBadBmp;
  }
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -rawHeight : rawHeight;
  if (!ImageSizeAcceptable(width, height)) return kDibBadBmp;
  const uint64_t srcRow = bits == 24 ? RowSizeFor(static_cast<int>(width)) : 4 * static_cast<uint64_t>(width);
  if (offset < 14 + uint64_t{headerSize} || offset + srcRow * height > size) return kDibBadBmp;

  const int w = static_cast<int>(width), h = static_cast<int>(height);
  // The alpha map is written whole by a 32-bit file and by an alpha plane the file holds.
  const bool alphaPlane = bits == 24 && reserved1 != 0 && offset + srcRow * h + static_cast<uint64_t>(w) * h <= size;
  if (CreateForDecode(w, h, bits == 32 || alphaPlane) != 0) return kDibMissing;
  auto fileRow = [&](int r) { return b + offset + srcRow * r; };
  auto imageRow = [&](int r) { return topDown ? r : h - 1 - r; };

  if (bits == 24) {
    for (int y = 0; y < h; ++y)
      CopyRowFetchingNext(rowAddress(y), fileRow(imageRow(y)), static_cast<size_t>(w) * 3,
                          y + 1 < h ? fileRow(imageRow(y + 1)) : nullptr);
    if (reserved1 != 0) {
      // The alpha plane: h rows of exactly w bytes after the pixel rows, in the same row order.
      const uint64_t alphaAt = offset + srcRow * h;
      if (alphaPlane) {
        for (int r = 0; r < h; ++r)
          std::memcpy(m_alphaMap.row(imageRow(r)), b + alphaAt + uint64_t{static_cast<uint32_t>(w)} * r, w);
        m_hasAlpha = 1;
      } else {
        EngineLog().Printf("%s%s", SJ("CDIB::Decodeでアルファ面が足りないため無視しました ").c_str(),
                           m_fileName.c_str());
      }
    }
  } else {
    for (int y = 0; y < h; ++y)
      SplitBgraRow(fileRow(imageRow(y)), rowAddress(y), m_alphaMap.row(y), w,
                   y + 1 < h ? fileRow(imageRow(y + 1)) : nullptr);
    m_hasAlpha = 1;
  }
  return kDibOk;
}

int CDIB::Read(const std::string& name, CArcReader* archive) {
  if (m_created) return kDibAlreadyHeld;
  const int isBmp = IsPngName(name) ? 0 : 1;
  int r;
  if (archive) {
    r = ReadFromArchive(name, *archive, isBmp);
  } else {
    std::string bytes;
    if (!ReadWholeFile(name, bytes, kMaxImageFileBytes)) return kDibMissing;
    SetFileName(BaseName(name));
    r = Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), isBmp);
  }
  if (r == kDibBadBmp)
    EngineLog().Printf("%s%s", SJ("CDIB::Readで無効なフォーマットのファイル ").c_str(), name.c_str());
  return r;
}

std::string CDIB::EncodeBmp() const {
  bmp::Layout layout;
  layout.width = m_width;
  layout.height = m_height;
  layout.pixel = [this](int x, int y) {
    const uint8_t* p = rowAddress(y) + 3 * x;  // blue, green, red
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  };
  return bmp::Encode(layout);
}

bool CDIB::WriteBmp(const std::string& path) const {
  if (!m_created) return false;
  return WriteFileAtomically(path, EncodeBmp());
}
