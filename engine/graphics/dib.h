#pragma once
// CDIB: the engine's device-independent image. 24 bits per pixel in the order blue, green,
// red; rows top-down, each padded to a multiple of 4 bytes; two slack rows below the last
// (never shown) for the row-wise blend routines; plus an 8-bit alpha map of the image size.
// It decodes BMP (with the alpha-plane extension) and PNG from memory, files or archives.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/graphics/grey_map.h"
#include "engine/task/window_listener.h"
#include "platform/pixel_view.h"
#include "platform/window_messages.h"

class CArcReader;
class CDirectDrawSurface;

// Result codes of Read and Decode.
enum : int {
  kDibOk = 0,
  kDibMissing = 1,        // file or entry missing or unreadable, or no memory for the image
  kDibBadBmp = 3,         // a BMP the engine does not read (depth, compression, damaged header)
  kDibAlreadyHeld = 4,    // the image already holds pixels: release it first
  kDibNotPng = 5,         // not a PNG, or a damaged or oversized one
  kDibPngReadStruct = 6,  // the PNG reader cannot be set up
  kDibPngInfoStruct = 7,
};

class CDIB : public CWindowListener {
 public:
  CDIB() { name = "CDIB"; }
  virtual ~CDIB() = default;
  CDIB(const CDIB&) = delete;
  CDIB& operator=(const CDIB&) = delete;

  // A window listener paints nothing here: presentation goes through the presenter.
  LRESULT OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
  // isBmp 1: the bytes are a BMP file, else a PNG file. Returns a result code above.
  virtual int Decode(const uint8_t* bytes, size_t size, int isBmp);
  // Frees pixels and alpha map, clears the sizes, the created flag and the file name.
  virtual void ReleaseDib();

  // A zeroed image with a zeroed alpha map; does nothing while an image is held.
  // 0, or 1 when the size is impossible or memory runs out.
  int CreateBlank(int width, int height);
  // For a decoder that writes width × 3 bytes of every row (and, when alphaWritten, every alpha
  // byte): only the rest (row padding, slack rows, an alpha map left unwritten) is zeroed.
  int CreateForDecode(int width, int height, bool alphaWritten);
  // Reads an image file: from the archive when one is given, else from the file system.
  // The kind comes from the name's extension (".png" in any case is PNG, anything else BMP).
  int Read(const std::string& name, CArcReader* archive = nullptr);
  // Writes a 24-bit bottom-up BMP (the alpha map is not written), atomically. False on failure.
  bool WriteBmp(const std::string& path) const;
  // The file a BMP write would produce, as bytes.
  std::string EncodeBmp() const;
  // Copies a surface of the same size into the image, converting its pixels to 24 bits.
  // 0, or 1 when the sizes differ (or either side is empty).
  int CopyFromSurface(const CDirectDrawSurface& surface);
  int CopyFromView(const PixelView& view);

  static size_t RowSizeFor(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

  uint8_t* pixelData() const { return m_pixels.get(); }
  uint8_t* rowAddress(int y) const { return m_pixels ? m_pixels.get() + m_rowSize * y : nullptr; }
  uint8_t* pixelAddress(int x, int y) const {
    if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
    return rowAddress(y) + 3 * x;
  }
  int dibWidth() const { return m_width; }
  int dibHeight() const { return m_height; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  size_t rowSize() const { return m_rowSize; }
  size_t imageSize() const { return m_imageSize; }
  const std::string& fileName() const { return m_fileName; }
  int hasAlpha() const { return m_hasAlpha; }
  void SetHasAlpha(int flag) { m_hasAlpha = flag; }
  CGreyMap& alphaMap() { return m_alphaMap; }
  const CGreyMap& alphaMap() const { return m_alphaMap; }
  int created() const { return m_created; }

  // The 24-bit pixels as a view (format code 0: the image itself).
  PixelView DibView() const {
    return PixelView{m_pixels.get(), static_cast<int>(m_rowSize), m_width, m_height, kFormatNone};
  }

 protected:
  void SetFileName(std::string_view name);
  int DecodeBmp(const uint8_t* bytes, size_t size);
  int DecodePng(const uint8_t* bytes, size_t size);
  // Frees pixels and alpha map but keeps the file name (a failed decode).
  void DropPixels();

 private:
  int Allocate(int width, int height, bool clearPixels, bool clearAlpha);
  int ReadFromArchive(const std::string& name, CArcReader& archive, int isBmp);

  struct FreeDeleter {
    void operator()(uint8_t* p) const;
  };

  std::string m_fileName = "none";
  std::unique_ptr<uint8_t, FreeDeleter> m_pixels;
  int m_width = 0;
  int m_height = 0;
  size_t m_rowSize = 0;
  size_t m_imageSize = 0;
  CGreyMap m_alphaMap;
  int m_hasAlpha = 0;
  int m_created = 0;
};
