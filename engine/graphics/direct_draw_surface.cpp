/*
 * Creates, loads, shares and releases a surface's pixels in one of two storages picked by the
 * format code: 0 uses the inherited CDIB buffer, other codes use m_rows with its own pitch and
 * size. Create and LoadImage fill that storage, and View hands whichever is in use to ConvertView
 * for copies. Changes gather in one rectangle, which MarkDirty widens and ClearDirty empties.
 */
#include "engine/graphics/direct_draw_surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/image_limits.h"

void CDirectDrawSurface::FreeBytes::operator()(uint8_t* p) const { std::free(p); }

CDirectDrawSurface::~CDirectDrawSurface() {
  if (m_manager) m_manager->Forget(*this);
}

LRESULT CDirectDrawSurface::OnMessage(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_PAINT && m_isBackBuffer) {
    // Marked before the hook runs, so the hook already finds the whole surface changed.
    MarkDirty(0, 0, width(), height());
    if (m_presentHook) m_presentHook();
  }
  return 0;
}

int CDirectDrawSurface::AllocatePixels(int width, int height, int formatCode) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return kSurfaceInvalidParams;
  const int bpp = BytesPerPixel(formatCode);
  if (bpp == 0) return kSurfaceInvalidParams;
  // Rows start on 4-byte boundaries, like the 24-bit images.
  const size_t pitch = (static_cast<size_t>(width) * bpp + 3) & ~size_t{3};
  // At 2 bytes per pixel a width of 5 gives a pitch of 12 (10 + 3, rounded down to a multiple of
  // 4); a height of 10 then takes 12 rows, 144 bytes.
  uint8_t* p = static_cast<uint8_t*>(std::calloc(pitch * (static_cast<size_t>(height) + 2), 1));
  if (!p) return kSurfaceOutOfMemory;
  alphaMap().Release();
  if (alphaMap().Create(width, height) != 0) {
    std::free(p);
    return kSurfaceOutOfMemory;
  }
  m_pixels.reset(p);
  m_rows = p;
  m_pitch = static_cast<int>(pitch);
  m_width = width;
  m_height = height;
  m_formatCode = formatCode;
  m_hasSurface = true;
  ClearDirty();
  return 0;
}

int CDirectDrawSurface::Create(int width, int height, int caps, int formatCode) {
  if (formatCode == kFormatNone) {
    // CreateBlank returns 0 without doing anything while an image is held, so that case is
    // reported here first.
    if (created()) return kSurfaceAlreadyCreated;
    m_formatCode = kFormatNone;
    m_memoryCaps = caps;
    return CreateBlank(width, height) == 0 ? 0 : kSurfaceInvalidParams;
  }
  if (m_hasSurface) return kSurfaceAlreadyCreated;
  int r = AllocatePixels(width, height, formatCode);
  if (r != 0) return r;
  SetHasAlpha(0);
  m_memoryCaps = caps;
  return 0;
}

int CDirectDrawSurface::LoadImage(const std::string& name, int caps, int formatCode, CArcReader* archive) {
  if (formatCode == kFormatNone) {
    m_formatCode = kFormatNone;
    m_memoryCaps = caps;
    int r = Read(name, archive);
    if (r == 0) m_imageName = name;
    return r;
  }
  if (m_hasSurface) return kSurfaceAlreadyCreated;
  CDIB image;
  int r = image.Read(name, archive);
  if (r != 0) return r;  // the read has reported the problem; the surface stays empty
  r = AllocatePixels(image.width(), image.height(), formatCode);
  if (r != 0) return r;
  ConvertView(image.DibView(), View());
  if (image.hasAlpha()) {
    std::memcpy(alphaMap().data(), image.alphaMap().data(), static_cast<size_t>(m_width) * m_height);
    SetHasAlpha(1);
  } else {
    SetHasAlpha(0);
  }
  m_memoryCaps = caps;
  m_imageName = name;
  ClearDirty();
  return 0;
}

// Sets flags only: m_rows stays null, yet m_hasSurface makes a later Create in a pixel format
// answer kSurfaceAlreadyCreated.
void CDirectDrawSurface::MakePrimary(int formatCode) {
  m_hasSurface = true;
  m_formatCode = formatCode;
  m_isPrimary = 1;
  m_memoryCaps = kVideoMemory;
}

// The back-buffer flag and the present hook survive a release.
void CDirectDrawSurface::Release() {
  ReleaseDib();
  alphaMap().Release();
  m_imageName.clear();
  m_pixels.reset();
  m_rows = nullptr;
  m_pitch = m_width = m_height = 0;
  m_hasSurface = false;
  m_isPrimary = 0;
  m_formatCode = kFormatNone;
  ClearDirty();
  if (m_manager) m_manager->Forget(*this);
}

bool CDirectDrawSurface::ShowRows(const CDirectDrawSurface& whole, int top, int bottom) {
  Release();
  if (&whole == this || !whole.m_rows || top < 0 || bottom <= top || bottom > whole.m_height ||
      !alphaMap().ShowRows(whole.alphaMap(), top, bottom))
    return false;
  // With a pitch of 12, rows [3, 8) start 36 bytes into the other surface and give a height of 5.
  // m_pixels stays empty, so releasing the window never frees the borrowed rows.
  m_rows = whole.m_rows + static_cast<size_t>(top) * whole.m_pitch;
  m_pitch = whole.m_pitch;
  m_width = whole.m_width;
  m_height = bottom - top;
  m_formatCode = whole.m_formatCode;
  m_memoryCaps = whole.m_memoryCaps;
  m_hasSurface = true;
  SetHasAlpha(whole.hasAlpha());
  return true;
}

void CDirectDrawSurface::MarkDirty(int left, int top, int right, int bottom) {
  // An all-zero rectangle means no change; merging with it would pull left and top to 0. Later
  // marks give the bounding box: {10, 10, 20, 20} and {15, 5, 40, 12} become {10, 5, 40, 20}.
  if (!HasDirty()) {
    m_dirty = Rect{left, top, right, bottom};
    return;
  }
  m_dirty.left = std::min(m_dirty.left, left);
  m_dirty.top = std::min(m_dirty.top, top);
  m_dirty.right = std::max(m_dirty.right, right);
  m_dirty.bottom = std::max(m_dirty.bottom, bottom);
}

int CDirectDrawSurface::CopyFromDib(const CDIB& image) {
  // Two empty images have equal sizes, so created() is needed to refuse them.
  if (image.width() != width() || image.height() != height() || !image.created()) return 1;
  MarkDirty(0, 0, width(), height());
  return ConvertView(image.DibView(), View()) ? 0 : 1;
}

PixelView CDirectDrawSurface::View() const {
  if (m_formatCode == kFormatNone) return DibView();
  return PixelView{m_rows, m_pitch, m_width, m_height, m_formatCode};
}

// The image side of CopyFromSurface lives here, beside the surface it reads.
int CDIB::CopyFromSurface(const CDirectDrawSurface& surface) { return CopyFromView(surface.View()); }

// Overwrites the existing 24-bit pixels without resizing, hence the exact size match; the alpha
// map is left as it was.
int CDIB::CopyFromView(const PixelView& view) {
  if (!m_created || view.width != m_width || view.height != m_height) return 1;
  return ConvertView(view, DibView()) ? 0 : 1;
}
