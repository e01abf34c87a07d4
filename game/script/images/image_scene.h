#pragma once
// The scene of the game: the image objects owned by the game main. Object 0 is by convention
// the background; each object holds an object surface plus what the script controls: whether
// it is shown, where, in which drawing order, with which opacity, and the four animations
// (move, scale, fade, shake) that advance one step per frame.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/blit/row_cover.h"
#include "engine/graphics/image_attributes.h"
#include "engine/graphics/object_surface.h"
#include "game/script/images/draw_order.h"
#include "game/script/images/image_animation.h"

struct ImageObject {
  int visible = 0;
  int processed = 0;
  int x = 0, y = 0;
  int shakeX = 0, shakeY = 0;
  int alpha = 255;
  int drawMode = 0;  // 1: the surface's multi-picture cycle; the commands always use 0
  std::unique_ptr<CObjectSurface> surface;
  ImageAttributes attributes;
  ImageAnimation move;
  ImageAnimation rate;
  ImageAnimation fade;
  ImageShake shake;

  bool AnyAnimation() const { return move.active || rate.active || fade.active || shake.active; }
};

class CImageScene {
 public:
  static constexpr int kDefaultCount = 10;
  // More objects than any scene needs; a larger count is cut to it with an error-log line.
  static constexpr int kMaxCount = 100;

  CImageScene(ITaskHost& host, const CObjectSurfaceServices& services);

  // Frees every object and makes count new empty ones, object i at place i (count is
  // clamped to 0 .. kMaxCount).
  void Create(int count);
  int count() const { return static_cast<int>(m_objects.size()); }
  bool Valid(int object) const { return object >= 0 && object < count(); }
  ImageObject& object(int i) { return m_objects[static_cast<size_t>(i)]; }
  const ImageObject& object(int i) const { return m_objects[static_cast<size_t>(i)]; }

  // The reset the commands share: picture freed, visible, x, y and the colour values 0, the
  // scale 100, the part picture removed and the attributes applied again. The order stays.
  void ResetObject(int i);
  // Hands the object's attributes to its surface and takes its processed flag back.
  void ApplyAttributes(int i);

  CDrawOrder& order() { return m_order; }
  const CDrawOrder& order() const { return m_order; }

  // One frame of every running animation, in the order move, rate, shake, fade.
  void Advance();
  bool AnyAnimation() const;
  // Set when an animation starts; the screen composition clears it once nothing runs.
  int sceneAnimating = 0;

  // Every running animation takes its end state at once (a transition starts from the scene
  // as it will stand).
  void FinishAnimations();

  // Draws every shown object onto the target, walking the drawing list from place 0 up, each
  // moved by (dx, dy); afterLowest runs right after place 0 (the letterbox bars cover the
  // background only) with the frame: where the screen lies on the target it is given.
  // A target taller than a band is drawn band by band (the same bytes as drawn whole); in 8888
  // the black clear and a lowest picture copied as it is are then left out where opaque pictures
  // copied as they are cover them (the hook must not read what it draws over).
  void Compose(CDirectDrawSurface& target, int dx = 0, int dy = 0);
  std::function<void(CDirectDrawSurface& target, const Rect& frame)> afterLowest;
  // Rows drawn together: 0 (the default) takes about kBandBytes of the target's rows, a
  // number as large as the target's height draws it whole.
  void SetBandRows(int rows) { m_bandRows = std::max(rows, 0); }
  static constexpr size_t kBandBytes = 128 * 1024;
  static constexpr int kMinBandRows = 16;
  // The pictures, from the top, whose opaque pixels are looked for in each band.
  static constexpr int kMaxCovers = 8;
  // More shown objects are drawn whole: each band's draw of each costs more than the cache saves
  // (99 pictures: 7.9 ms in bands against 7.0 whole).
  static constexpr int kMaxBandedObjects = 16;
  // One frame of the game screen: the animations step; then, if anything of the scene changed
  // (a command, an animation, an eye blink, a picture cycle) or the back buffer holds something
  // else, the back buffer is cleared to black and the scene drawn. A still scene leaves the
  // back buffer as it is. The scene-animating flag drops in the first frame nothing moves.
  void Frame(CDirectDrawSurface& backBuffer);
  // The scene changed outside the animations (the image commands say so after each command).
  void MarkChanged() { m_changed = true; }
  // Something else drew over the back buffer: the next frame draws the whole scene again.
  void Invalidate() { m_composedOn = nullptr; }
  // What the last Frame drew anew (the whole back buffer, or nothing for a still scene).
  Rect repainted() const { return m_repainted; }
  // Paints the still scene under the area of the back buffer anew (black, then the objects
  // clipped to it) and returns what was painted.
  Rect Restore(CDirectDrawSurface& backBuffer, const Rect& area);

  const CObjectSurfaceServices& services() const { return m_services; }

 private:
  ITaskHost& m_host;
  const CObjectSurfaceServices& m_services;
  // An eye blink or a picture cycle runs: the scene changes every frame.
  bool AnyLivePicture() const;
  int BandRowsFor(const CDirectDrawSurface& target) const;
  // Compose with the frame given (the objects moved by its top-left corner) and, when black,
  // the target cleared to black first; band by band when the target is taller than a band.
  void ComposeFrame(CDirectDrawSurface& target, const Rect& frame, bool black);
  // One band's (or the whole target's) drawing: no animation or eye blink steps. covered: the
  // band's cover is found (FindCover), and the lowest object, when m_lowest, is drawn only where
  // uncovered.
  void DrawObjects(CDirectDrawSurface& target, const Rect& frame, bool covered = false);
  // The picture the object's draw copies as it is onto the target, or null (it blends, scales,
  // fades, shows nothing or is in another format).
  const CDirectDrawSurface* CopiedAsIs(const ImageObject& o, const CDirectDrawSurface& target) const;
  // The columns of the band's rows that objects above the lowest cover with opaque pixels copied
  // as they are (8888 only); m_lowest is the lowest object's picture when it is copied as it is
  // without alpha. False when neither is found: the band is drawn as a whole target is.
  bool FindCover(const CDirectDrawSurface& band, const Rect& frame);
  // The black clear, where neither the cover nor the lowest object's picture will draw.
  void ClearUncovered(CDirectDrawSurface& band, const Rect& frame, bool covered);
  void DrawLowestUncovered(CDirectDrawSurface& band, int x, int y);

  std::vector<ImageObject> m_objects;
  CDrawOrder m_order;
  bool m_changed = true;
  const CDirectDrawSurface* m_composedOn = nullptr;  // the back buffer holding the scene
  Rect m_repainted;
  CDirectDrawSurface m_scratch;      // a restored area is composed here, then copied
  CDirectDrawSurface m_scratchRows;  // the scratch's rows that hold the area
  CDirectDrawSurface m_band;         // the rows of the target being drawn
  int m_bandRows = 0;
  CRowCover m_cover;                             // of the band being drawn
  const CDirectDrawSurface* m_lowest = nullptr;  // see FindCover
};
