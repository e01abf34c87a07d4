#pragma once
// An 8-bit single-channel map: the alpha map of every image and surface, and the masks the
// scripts load. Rows are exactly width bytes, top row first, with two rows of slack below
// the last one so that row-wise routines may read a little past the bottom edge.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pixel_view.h"

class CArcReader;

class CGreyMap {
 public:
  CGreyMap() = default;
  virtual ~CGreyMap() = default;
  CGreyMap(const CGreyMap&) = delete;
  CGreyMap& operator=(const CGreyMap&) = delete;

  // 0 on success, 1 if a map is already held, 2 if the size is impossible or memory runs out.
  int Create(int width, int height);
  // As Create, but only the two slack rows are zeroed: for a caller that writes every row.
  int CreateUncleared(int width, int height);
  // Copies height rows of width bytes, the last source row becoming row 0 (bottom-up file data).
  int CreateFromRowsReversed(int width, int height, const uint8_t* bytes);
  void Release();
  // Makes this map a window on rows [top, bottom) of another: it holds no memory of its own and
  // is valid while that map keeps its memory. False (and this map left empty) for rows outside it.
  bool ShowRows(const CGreyMap& whole, int top, int bottom);

  // 0, 1 (no map) or 2 (length is not width × height).
  int SetData(const uint8_t* bytes, size_t length);
  void Fill(uint8_t value);
  // 0, or 1 when nothing is left after clipping.
  int FillRect(int x, int y, int width, int height, uint8_t value);
  // mode 0 copies, mode 1 adds with saturation at 255. 0 on success; 1 unknown mode;
  // 2 this map empty; 3 source empty; 4 nothing left after clipping.
  int Copy(int x, int y, int width, int height, const CGreyMap& source, int sx, int sy, int mode);
  // Like Copy mode 0; a negative width mirrors left to right, a negative height top to bottom.
  int CopyMirrored(int x, int y, int width, int height, const CGreyMap& source, int sx, int sy);

  // Creates the map from the blue byte of each pixel of a 24-bit image (rows padded to 4 bytes).
  int FromRgb(const uint8_t* pixels, int width, int height);
  // 0, or the image read's result code (or Create's when a map is already held).
  int LoadFromImage(const std::string& name, CArcReader* archive = nullptr);
  // Writes the map as a 24-bit grey BMP; false when the file cannot be written.
  bool WriteBmp(const std::string& path) const;

  uint8_t* row(int y) const { return m_data ? m_data + static_cast<intptr_t>(y) * m_width : nullptr; }
  uint8_t* data() const { return m_data; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  bool empty() const { return m_data == nullptr; }
  GreyView View() const { return GreyView{m_data, m_width, m_width, m_height}; }

 private:
  int Allocate(int width, int height, bool clear);
  int Transfer(int x, int y, int width, int height, const CGreyMap& source, int sx, int sy, int mode, bool mirrorX,
               bool mirrorY);

  struct FreeBytes {
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t, FreeBytes> m_allocation;
  uint8_t* m_data = nullptr;
  int m_height = 0;
  int m_width = 0;
};
