#pragma once
// CDirectDrawSurface: an image in the program's pixel format, in system memory. The pixels
// are our own buffer (pitch × (height + 2) bytes; the two slack rows below the image are never
// shown or drawn on and give the row-wise blends room at the bottom edge). A surface with
// format code 0 is only its 24-bit CDIB part. Every surface also has an alpha map of its size
// and a changed rectangle that tells the presenter what to upload.
#include <functional>
#include <memory>
#include <string>

#include "engine/graphics/dib.h"
#include "engine/graphics/pixel_format.h"
#include "platform/pixel_view.h"

class CArcReader;
class CDirectDrawManager;

// Memory placement flags as the callers pass them; both mean system memory here.
enum : int { kSystemMemory = 2048, kVideoMemory = 0x4000 };

// Create and LoadImage results besides 0 and the image read's codes.
enum : int { kSurfaceAlreadyCreated = 1, kSurfaceOutOfMemory = 2, kSurfaceInvalidParams = 3 };

class CDirectDrawSurface : public CDIB {
 public:
  CDirectDrawSurface() { CWindowListener::name = "CDirectDrawSurface"; }
  ~CDirectDrawSurface() override;

  // On WM_PAINT the back buffer marks itself wholly changed and runs the present hook.
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // 0 on success; 1 when already created; kSurfaceInvalidParams for a bad size or format;
  // kSurfaceOutOfMemory. Format code 0 makes the surface only its 24-bit image.
  int Create(int width, int height, int caps, int formatCode);
  // Reads the image file and converts it into a new surface of its size in the format.
  // 0 on success; 1 when already created; otherwise the image read's result code.
  int LoadImage(const std::string& name, int caps, int formatCode, CArcReader* archive = nullptr);
  // Frees everything and leaves the manager's list; the surface may be created again.
  void Release();
  // Makes this surface a window on rows [top, bottom) of another pixel surface: its pixels and
  // alpha map seen with row top as row 0, so that every draw on the window lands in those rows,
  // clipped to them. It holds no memory, belongs to no manager and stays valid while the other
  // surface keeps its pixels; what is drawn is marked changed on the window only. False (and
  // this surface left released) for a surface without pixels of its own or rows outside it.
  bool ShowRows(const CDirectDrawSurface& whole, int top, int bottom);

  uint8_t* LockPixels() const { return m_formatCode == kFormatNone ? pixelData() : m_rows; }
  void UnlockPixels() const {}
  // Surfaces live in our own memory and are never lost: nothing to restore.
  int Restore() { return 0; }
  int IsLost() const { return 0; }

  // Grows the changed rectangle to include the given one (the first mark takes it unchanged).
  void MarkDirty(int left, int top, int right, int bottom);
  int HasDirty() const { return (m_dirty.left | m_dirty.top | m_dirty.right | m_dirty.bottom) != 0; }
  Rect GetDirty() const { return m_dirty; }
  void ClearDirty() { m_dirty = Rect{}; }

  // Copies a same-sized 24-bit image into the surface and marks it all changed. 0, or 1 when the sizes differ.
  int CopyFromDib(const CDIB& image);

  // The blit and blend operations on this surface as the target. Each clips, draws, marks
  // what it drew as changed and returns 0, or 1 (no pixels here), 2 (no source pixels or
  // nothing left after clipping), 3 (not a pixel surface), 4 (same surface, alpha blends).
  int FillRect(int x, int y, int width, int height, int red, int green, int blue);
  int Fill(int red, int green, int blue);
  int Copy(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx, int sy, int mode = 0);
  int CopyMirrored(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx, int sy, int mode = 0);
  int InnerAlphaBlt(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx, int sy);
  int BitBltAlpha(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx, int sy, int opacity);
  int StretchCopy(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx, int sy,
                  int sourceWidth, int sourceHeight);
  int ScaledAlphaBlit(int x, int y, const CDirectDrawSurface& source, int scale);
  int ScaledBlendBlit(int x, int y, const CDirectDrawSurface& source, const Rect& sourceRect, int scale, int opacity);
  int Tint(int c0, int c1, int c2, int c3);
  int TintRect(int x, int y, int width, int height, int c0, int c1, int c2, int c3);
  int Negative();
  int Grey();
  int ScreenBlend(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx, int sy);
  int AddBlit(int x, int y, const CDirectDrawSurface& source, int scale);
  int MaskBlend(const CDirectDrawSurface& first, const CDirectDrawSurface& second, const GreyView& mask);
  int CrossFade(int x, int y, int width, int height, const CDirectDrawSurface& first, const CDirectDrawSurface& second,
                int sx, int sy, int weight);
  // state: the caller's random state (the runtime library's generator, seedable).
  int Noise(int x, int y, int width, int height, uint32_t& state);
  int Line(int x1, int y1, int x2, int y2, int level, const GreyView* mask = nullptr);
  int AddLine(int x1, int y1, int x2, int y2, int level, const GreyView* mask = nullptr);
  int RotateBlit(int cx, int cy, const CDirectDrawSurface& source, const Rect& sourceRect, int angleIndex,
                 double scale);

  PixelView View() const;
  GreyView AlphaView() const { return alphaMap().View(); }

  int width() const { return m_formatCode != kFormatNone ? m_width : CDIB::width(); }
  int height() const { return m_formatCode != kFormatNone ? m_height : CDIB::height(); }
  int pitch() const { return m_formatCode != kFormatNone ? m_pitch : static_cast<int>(rowSize()); }
  const std::string& name() const { return m_formatCode != kFormatNone ? m_imageName : fileName(); }
  const std::string& imageName() const { return m_imageName; }
  int formatCode() const { return m_formatCode; }
  int memoryCaps() const { return m_memoryCaps; }
  // True while the surface holds its own pixel buffer (or is the primary).
  bool hasSurface() const { return m_hasSurface; }
  int isBackBuffer() const { return m_isBackBuffer; }
  void SetBackBuffer(int flag) { m_isBackBuffer = flag; }
  int isPrimary() const { return m_isPrimary; }
  // The presenter's present-and-pace step, run on WM_PAINT of the back buffer.
  void SetPresentHook(std::function<void()> hook) { m_presentHook = std::move(hook); }

 private:
  friend class CDirectDrawManager;
  int AllocatePixels(int width, int height, int formatCode);
  int Marked(int result, const Rect& touched);
  void MakePrimary(int formatCode);

  struct FreeBytes {
    void operator()(uint8_t* p) const;
  };

  CDirectDrawManager* m_manager = nullptr;  // the manager whose list holds the surface
  bool m_hasSurface = false;
  std::string m_imageName;
  int m_memoryCaps = kSystemMemory;
  std::unique_ptr<uint8_t, FreeBytes> m_pixels;
  uint8_t* m_rows = nullptr;  // the top row: in m_pixels, or in another surface's (ShowRows)
  int m_pitch = 0;
  int m_width = 0;
  int m_height = 0;
  int m_isBackBuffer = 0;
  int m_isPrimary = 0;
  int m_formatCode = kFormatNone;
  Rect m_dirty;
  std::function<void()> m_presentHook;
};
