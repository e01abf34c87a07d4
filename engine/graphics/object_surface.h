#pragma once
// CObjectSurface: the picture behind one scene object. It holds the loaded picture, the
// processed copy the attributes ask for (mirror, part picture, negative, grey, colour change),
// a scale in percent, an optional eye-blink overlay, and draws itself onto a target with its
// scale and an opacity. The game screen draws the objects itself, so the task's phase
// handlers do nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics/blit/row_cover.h"
#include "engine/graphics/direct_draw_surface.h"
#include "engine/graphics/eye_blink.h"
#include "engine/graphics/image_attributes.h"
#include "engine/task/game_task.h"

class CDirectDrawManager;

// What object surfaces need from the application; shared by all of them.
struct CObjectSurfaceServices {
  CDirectDrawManager* manager = nullptr;  // makes surfaces in the program's format
  // The application's LoadSurface: the named picture from the image archive into the
  // surface; 1 on success, 0 when missing or unreadable (the loader reports it).
  std::function<int(CDirectDrawSurface& surface, const std::string& name)> loadSurface;
  // A file of the data archive; false when it cannot be read (reported by the reader).
  std::function<bool(std::string_view name, std::string& bytes)> readData;
  std::function<void(std::string_view line)> errorLog;  // the game error log
  std::function<int()> random;                          // 0 to 32767 a draw: the application's random source
};

class CObjectSurface : public CGameTask {
 public:
  static constexpr size_t kNameField = 260;
  static constexpr int kVariantRecordSize = 288;  // attribute block + display time

  CObjectSurface(ITaskHost& host, const CObjectSurfaceServices& services);
  ~CObjectSurface() override;

  void Reset();
  // Reset, then load. 1 on success, 0 when the picture cannot be loaded (the surface stays empty).
  int LoadPicture(std::string_view name);
  // The picture read again from its file (an author changed it), variant 0 rebuilt with the same
  // attributes; everything else is kept. 0 when it cannot be read (the object then shows
  // nothing, as a failed load leaves it, and the error log names the picture).
  int ReloadPicture();
  // Reset, then a blank picture of the size, opaque everywhere. 1 on success.
  int CreateBlank(int width, int height);

  void SetRate(int percent) { m_rate = percent; }
  int rate() const { return m_rate; }

  // Rebuilds variant 0 from the picture. With no processing at all the object stays
  // unprocessed and the plain picture is drawn.
  void ApplyAttributes(const ImageAttributes& attributes);
  int processed() const { return m_processed; }
  const ImageAttributes& attributes() const { return m_record0.attributes; }
  void SetPart(std::string_view name, int x, int y) { m_record0.attributes.SetPart(name, x, y); }
  void ClearPart() { m_record0.attributes.ClearPart(); }

  // Loads the eye-blink file (data archive) and its overlay picture; the overlay is drawn at
  // the object's position plus (x, y). 1 on success; 0 leaves the animation inactive.
  int SetEye(std::string_view fileName, int x, int y);
  void ClearEye();
  bool eyeActive() const { return m_eye.active(); }
  const CEyeBlink& eye() const { return m_eye; }
  const std::string& eyeFile() const { return m_eyeFile; }
  int eyeX() const { return m_eyeX; }
  int eyeY() const { return m_eyeY; }

  // Multi-picture mode: further processed pictures shown in turn, each for its display time.
  int AddVariant(const ImageAttributes& attributes, int displayTime);
  int variantCount() const { return static_cast<int>(m_cycle.size()); }

  // Draw with the scale and an opacity (255 opaque). Each marks what it changed on the target.
  void DrawPlain(CDirectDrawSurface& target, int x, int y, int alpha);
  void DrawProcessed(CDirectDrawSurface& target, int x, int y, int alpha);
  void DrawMultiPicture(CDirectDrawSurface& target, int x, int y, int alpha);
  // The current eye-blink frame at (x, y) plus the overlay offset, then one step of the blink.
  void DrawEye(CDirectDrawSurface& target, int x, int y);
  // The two halves of each of the two above, for a frame drawn in parts (bands of rows): each
  // part draws the same picture, the steps run once per frame. DrawMultiPicture is StepCycle,
  // then DrawCycleFrame; DrawEye is DrawEyeFrame, then StepEye.
  void StepCycle();
  void DrawCycleFrame(CDirectDrawSurface& target, int x, int y, int alpha);
  void DrawEyeFrame(CDirectDrawSurface& target, int x, int y);
  void StepEye();
  // The picture the draw (plain, processed, or the cycle's frame) at this opacity copies onto
  // its target as it is (unscaled, opaque; with its alpha or without), or null when the draw
  // scales, fades or shows nothing: a frame drawn in layers may leave out what it covers.
  const CDirectDrawSurface* PictureCopiedAsIs(int drawMode, int processed, int alpha) const;
  // The longest opaque run of each row of one of the pictures this surface draws (as
  // PictureCopiedAsIs gives them), worked out once: the pictures change only through this
  // surface, and every change, and every hand-out of the plain picture, forgets them. The
  // reference holds until the next call.
  const std::vector<RowSpan>& OpaqueRuns(const CDirectDrawSurface& picture) const;
  // Once after every frame the scene composes. A picture drawn scaled (bilinear) at the same
  // scale in two frames running is scaled once into a picture of its own and drawn from there
  // while neither changes: the same bytes, one unscaled alpha blit a frame. A scale that changes
  // every frame (a zoom) never builds it; a frame without that draw frees it.
  void FrameDrawn();
  bool scaledCached() const { return m_scaled != nullptr; }
  // The processed picture when there is one, else the plain picture; then the eye-blink.
  void Draw(CDirectDrawSurface& target, int x, int y, int alpha);

  int DisplayedWidth() const { return m_picture.hasSurface() ? m_picture.width() : 0; }
  int DisplayedHeight() const { return m_picture.hasSurface() ? m_picture.height() : 0; }
  bool empty() const { return !m_picture.hasSurface(); }
  const std::string& fileName() const { return m_fileName; }
  CDirectDrawSurface& picture() {
    ForgetDerived();
    return m_picture;
  }
  const CDirectDrawSurface* variant0() const { return m_variant0.get(); }

 private:
  struct VariantRecord {
    ImageAttributes attributes;
    int displayTime = 0;
  };
  struct CycleFrame {
    VariantRecord record;
    std::unique_ptr<CDirectDrawSurface> surface;
  };

  // Makes a surface of the picture's size in the program's format; false when it cannot.
  bool EnsureSurface(std::unique_ptr<CDirectDrawSurface>& surface, int width, int height);
  bool LoadInto(CDirectDrawSurface& surface, const std::string& name);
  // The picture processed by the attributes into out.
  bool BuildVariant(const ImageAttributes& attributes, std::unique_ptr<CDirectDrawSurface>& out);
  void DrawPicture(CDirectDrawSurface& target, CDirectDrawSurface& picture, int x, int y, int alpha);
  void DrawFaded(CDirectDrawSurface& target, CDirectDrawSurface& picture, int x, int y, int opacity);
  // The bilinear draw of the whole picture at scale / 1024, from the scaled copy where it holds.
  void DrawBilinear(CDirectDrawSurface& target, CDirectDrawSurface& picture, int x, int y, int scale, int opacity);
  bool BuildScaled(const CDirectDrawSurface& picture, int scale);
  // What is worked out from the pictures (opaque runs, the scaled copy), forgotten wherever a
  // picture is loaded, built or handed out.
  void ForgetDerived();
  void Log(std::string_view line) const;

  const CObjectSurfaceServices& m_services;
  std::string m_fileName;
  CDirectDrawSurface m_picture;
  int m_rate = 100;

  VariantRecord m_record0;
  std::unique_ptr<CDirectDrawSurface> m_variant0;
  int m_processed = 0;

  int m_multiPicture = 0;
  std::vector<CycleFrame> m_cycle;
  int m_cycleTick = 0;
  int m_cycleFrame = 0;

  // OpaqueRuns by picture; cleared wherever a picture is loaded, built or handed out.
  mutable std::vector<std::pair<const CDirectDrawSurface*, std::vector<RowSpan>>> m_opaqueRuns;
  // The scaled copy: which picture at which scale, and the bilinear draws of this frame and
  // the one before (a copy is built only for a draw repeated across frames).
  struct ScaleKey {
    const CDirectDrawSurface* picture = nullptr;
    int scale = 0;
    bool operator==(const ScaleKey&) const = default;
  };
  std::unique_ptr<CDirectDrawSurface> m_scaled;
  ScaleKey m_scaledKey, m_drawnKey, m_lastFrameKey;
  std::vector<uint8_t> m_fadeAlpha;  // the picture's alpha times the opacity, one frame's scratch

  CEyeBlink m_eye;
  std::string m_eyeFile;
  CDirectDrawSurface m_eyeOverlay;
  int m_eyeX = 0;
  int m_eyeY = 0;
};
