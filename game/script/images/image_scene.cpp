/*
 * Keeps the image objects, steps their animations and draws them in drawing order. Frame steps the
 * animations first and composes only if something changed or moved, or if another buffer held the
 * scene. ComposeFrame does the drawing for Frame, Compose and Restore, either whole or in bands of
 * rows. Within a band, FindCover records what opaque pictures will hide, and the clear and the
 * lowest object's copy then skip those pixels. The cover and m_lowest describe just the band in
 * hand, so FindCover must run before the steps that use them.
 */
#include "game/script/images/image_scene.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/blit/blit.h"
#include "engine/graphics/blit/row_cover.h"
#include "engine/graphics/direct_draw_manager.h"

namespace {

// An object fading out already has visible at 0, so the running fade must count as well.
bool Shown(const ImageObject& o) { return o.visible || o.fade.active; }
// The stored alpha counts only during a fade; at other times the object is fully opaque whatever
// value is left there.
int OpacityOf(const ImageObject& o) { return o.fade.active ? std::clamp(o.alpha, 0, 255) : 255; }
// Where the object is drawn on a target whose frame is given.
void PlaceOf(const ImageObject& o, const Rect& frame, int& x, int& y) {
  // Added in 64 bits and clamped, because script coordinates can be near the limits of int and the
  // sum could overflow.
  x = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(o.x) + o.shakeX + frame.left, INT32_MIN, INT32_MAX));
  y = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(o.y) + o.shakeY + frame.top, INT32_MIN, INT32_MAX));
}
int ClampTo(int64_t v, int size) { return static_cast<int>(std::clamp<int64_t>(v, 0, size)); }

}  // namespace

CImageScene::CImageScene(ITaskHost& host, const CObjectSurfaceServices& services)
    : m_host(host), m_services(services) {}

void CImageScene::Create(int count) {
  count = std::clamp(count, 0, kMaxCount);
  m_objects.clear();
  m_objects.resize(static_cast<size_t>(count));
  // Every object gets a surface here, which is why the rest of the code uses o.surface without a
  // null check.
  for (ImageObject& o : m_objects) o.surface = std::make_unique<CObjectSurface>(m_host, m_services);
  m_order.Reset(count);
  m_changed = true;
}

void CImageScene::ApplyAttributes(int i) {
  ImageObject& o = object(i);
  o.surface->ApplyAttributes(o.attributes);
  // The draw path and the cover search choose by this copy of the flag, so attributes must be
  // changed through here to take effect.
  o.processed = o.surface->processed();
}

// The mirror, negative and monochrome flags are not written here, and the closing apply hands them
// on with the cleared colour and part. An invalid index is ignored, so callers may pass a script's
// number straight in.
void CImageScene::ResetObject(int i) {
  if (!Valid(i)) return;
  ImageObject& o = object(i);
  o.surface->Reset();
  o.visible = 0;
  o.x = o.y = 0;
  o.attributes.colour = {};
  o.attributes.ClearPart();
  ApplyAttributes(i);
  m_changed = true;
}

void CImageScene::Advance() {
  for (ImageObject& o : m_objects) {
    int unused = 0;
    o.move.Advance(o.x, o.y);
    int rate = o.surface->rate();
    // The scale lives in the surface, so it is read into a local, stepped, and written back only
    // when the animation reports a step.
    if (o.rate.Advance(rate, unused)) o.surface->SetRate(rate);
    o.shake.Advance(o.shakeX, o.shakeY, m_services.random);
    o.fade.Advance(o.alpha, unused);
  }
}

bool CImageScene::AnyAnimation() const {
  return std::any_of(m_objects.begin(), m_objects.end(), [](const ImageObject& o) { return o.AnyAnimation(); });
}

void CImageScene::FinishAnimations() {
  for (ImageObject& o : m_objects) {
    int unused = 0;
    // Moving the step up to the duration makes the Advance calls below land on the end values.
    for (ImageAnimation* a : {&o.move, &o.rate, &o.fade}) a->step = std::max(a->step, a->duration);
    o.move.Advance(o.x, o.y);
    int rate = o.surface->rate();
    if (o.rate.Advance(rate, unused)) o.surface->SetRate(rate);
    o.fade.Advance(o.alpha, unused);
    // A shake has no end value to land on, so it is dropped and its offsets go back to 0.
    if (o.shake.active) {
      o.shake = ImageShake{};
      o.shakeX = o.shakeY = 0;
    }
  }
}

bool CImageScene::AnyLivePicture() const {
  return std::any_of(m_objects.begin(), m_objects.end(), [](const ImageObject& o) {
    return (o.visible || o.fade.active) &&
           (o.surface->eyeActive() || (o.drawMode == 1 && o.surface->variantCount() > 0));
  });
}

void CImageScene::Compose(CDirectDrawSurface& target, int dx, int dy) {
  // The frame has the target's size, moved by dx and dy; the target is not cleared first.
  ComposeFrame(target, Rect{dx, dy, dx + target.width(), dy + target.height()}, false);
}

int CImageScene::BandRowsFor(const CDirectDrawSurface& target) const {
  if (m_bandRows > 0) return m_bandRows;
  // At a pitch of 3200 bytes this gives 131072 / 3200 = 40 rows; at 10000 it would give 13, which
  // the minimum raises to 16. The inner max avoids a division by zero for a target without a
  // pitch.
  return std::max(kMinBandRows, static_cast<int>(kBandBytes / static_cast<size_t>(std::max(target.pitch(), 1))));
}

void CImageScene::ComposeFrame(CDirectDrawSurface& target, const Rect& frame, bool black) {
  // A picture cycle steps before its frame is drawn.
  int shown = 0;
  // Cycles step here, once per frame. Doing it in DrawObjects would step them once per band.
  for (int place = 0; place < m_order.count(); ++place) {
    ImageObject& o = object(m_order.ObjectAt(place));
    if (Shown(o)) ++shown;
    if (Shown(o) && o.drawMode == 1) o.surface->StepCycle();
  }
  const int h = target.height();
  const int rows = BandRowsFor(target);
  // Bands are skipped when one would hold the whole target, when too many objects are shown, or
  // when a band can't be opened on the target; drawing whole gives the same picture.
  if (rows >= h || shown > kMaxBandedObjects || !m_band.ShowRows(target, 0, rows)) {
    if (black) target.FillRect(0, 0, target.width(), h, 0, 0, 0);
    DrawObjects(target, frame);
  } else {
    // The frame is drawn in bands of rows, every object clipped to one band before the next
    // band: the band stays in the cache while the pictures are blended into it, where a frame
    // drawn object by object goes through memory once per object.
    for (int top = 0; top < h; top += rows) {
      m_band.ShowRows(target, top, std::min(top + rows, h));
      // Moves the frame up by the band's first row, so objects keep their screen position: in the
      // band starting at row 40, an object at y = 50 is drawn at row 10.
      const Rect bandFrame{frame.left, frame.top - top, frame.right, frame.bottom - top};
      const bool covered = FindCover(m_band, bandFrame);
      if (black) ClearUncovered(m_band, bandFrame, covered);
      DrawObjects(m_band, bandFrame, covered);
      if (m_band.HasDirty()) {
        const Rect d = m_band.GetDirty();
        // The band counts rows from its own top, so top is added to get the target's rows.
        target.MarkDirty(d.left, d.top + top, d.right, d.bottom + top);
      }
    }
    m_band.Release();
  }
  // An eye blink steps once per frame, after its object is drawn, whatever the bands.
  if (target.hasSurface())
    for (int place = 0; place < m_order.count(); ++place) {
      ImageObject& o = object(m_order.ObjectAt(place));
      if (Shown(o)) o.surface->StepEye();
      o.surface->FrameDrawn();  // a hidden object's scaled copy goes
    }
}

const CDirectDrawSurface* CImageScene::CopiedAsIs(const ImageObject& o, const CDirectDrawSurface& target) const {
  if (!Shown(o)) return nullptr;
  const CDirectDrawSurface* p = o.surface->PictureCopiedAsIs(o.drawMode, o.processed, OpacityOf(o));
  // A picture in another pixel format has to be converted, so it doesn't count as a plain copy.
  return p && p->formatCode() == target.formatCode() ? p : nullptr;
}

bool CImageScene::FindCover(const CDirectDrawSurface& band, const Rect& frame) {
  m_lowest = nullptr;
  // Opaque pixels of the 8888 format are copied exactly, whatever lay beneath.
  if (band.formatCode() != kFormat8888 || m_order.count() < 1) return false;
  const int w = band.width(), h = band.height();
  m_cover.Reset(h);
  // Any part of the cover is a cover: the topmost few pictures give it (a crowd of pictures
  // would cost more to look at than what it hides).
  int covers = 0;
  // Goes from the top down and stops before place 0: the lowest object can't hide anything but the
  // black, and is handled through m_lowest instead.
  for (int place = m_order.count() - 1; place >= 1 && covers < kMaxCovers; --place) {
    const ImageObject& o = object(m_order.ObjectAt(place));
    const CDirectDrawSurface* p = CopiedAsIs(o, band);
    if (!p) continue;
    ++covers;
    int x, y;
    PlaceOf(o, frame, x, y);
    // Clips the picture's rows to the band: y = -20 and height 100 in a band of 40 rows give rows
    // 0 to 40.
    const int r0 = ClampTo(y, h), r1 = ClampTo(static_cast<int64_t>(y) + p->height(), h);
    const std::vector<RowSpan>* runs = p->hasAlpha() ? &o.surface->OpaqueRuns(*p) : nullptr;
    for (int r = r0; r < r1; ++r) {
      // Without alpha the full width is opaque. With alpha only the row's recorded opaque run
      // counts, and rows beyond the list add nothing.
      RowSpan s{0, p->width()};
      if (runs) {
        if (static_cast<size_t>(r - y) >= runs->size()) continue;
        s = (*runs)[static_cast<size_t>(r - y)];
      }
      m_cover.Add(r, ClampTo(static_cast<int64_t>(x) + s.left, w), ClampTo(static_cast<int64_t>(x) + s.right, w));
    }
  }
  const CDirectDrawSurface* p = CopiedAsIs(object(m_order.ObjectAt(0)), band);
  // A lowest picture with alpha is left to the normal draw, since black must lie under its
  // transparent pixels.
  if (p && !p->hasAlpha()) m_lowest = p;
  return m_cover.AnyCovered() || m_lowest;
}

void CImageScene::ClearUncovered(CDirectDrawSurface& band, const Rect& frame, bool covered) {
  if (!covered) {
    band.FillRect(0, 0, band.width(), band.height(), 0, 0, 0);
    return;
  }
  // Black is zero bytes; what the lowest object is copied over is left too.
  int x = 0, y = 0;
  if (m_lowest) PlaceOf(object(m_order.ObjectAt(0)), frame, x, y);
  const PixelView v = band.View();
  for (int r = 0; r < v.height; ++r) {
    const bool underLowest =
        m_lowest && r >= y && static_cast<int64_t>(r) < static_cast<int64_t>(y) + m_lowest->height();
    // The columns the lowest picture will fill in this row; both are 0 where it doesn't reach, so
    // the whole uncovered run is cleared.
    const int l0 = underLowest ? ClampTo(x, v.width) : 0;
    const int l1 = underLowest ? ClampTo(static_cast<int64_t>(x) + m_lowest->width(), v.width) : 0;
    auto clear = [&](int a, int b) {
      // Four bytes per pixel holds because FindCover reports a cover only for the 8888 format. The
      // test drops empty and reversed ranges.
      if (b > a) std::memset(v.row(r) + 4 * a, 0, 4 * static_cast<size_t>(b - a));
    };
    m_cover.ForEachUncovered(r, 0, v.width, [&](int a, int b) {
      if (l1 <= l0) return clear(a, b);
      // Clears what lies left and right of the lowest picture. For a run of 0 to 100 and a picture
      // from 30 to 60, that is 0 to 30 and 60 to 100; a run of 40 to 50 gives two reversed ranges
      // and clears nothing.
      clear(a, std::min(b, l0));
      clear(std::max(a, l1), b);
    });
  }
  band.MarkDirty(0, 0, v.width, v.height);
}

void CImageScene::DrawLowestUncovered(CDirectDrawSurface& band, int x, int y) {
  const PixelView d = band.View(), s = m_lowest->View();
  const int c0 = ClampTo(x, d.width), c1 = ClampTo(static_cast<int64_t>(x) + s.width, d.width);
  const int r0 = ClampTo(y, d.height), r1 = ClampTo(static_cast<int64_t>(y) + s.height, d.height);
  if (c1 <= c0 || r1 <= r0) return;
  for (int r = r0; r < r1; ++r)
    m_cover.ForEachUncovered(r, c0, c1, [&](int a, int b) {
      // The source column is a - x: with x = -10, band column 0 comes from picture column 10. The
      // clipping above keeps both ends inside the picture.
      std::memcpy(d.row(r) + 4 * a, s.row(r - y) + 4 * (a - x), 4 * static_cast<size_t>(b - a));
    });
  band.MarkDirty(c0, r0, c1, r1);
}

void CImageScene::DrawObjects(CDirectDrawSurface& target, const Rect& frame, bool covered) {
  for (int place = 0; place < m_order.count(); ++place) {
    // The hook is tied to the place, not to what is drawn, so it runs here even if the object at
    // place 0 or 1 is hidden.
    if (place == 1 && afterLowest) afterLowest(target, frame);
    ImageObject& o = object(m_order.ObjectAt(place));
    if (!Shown(o)) continue;
    const int alpha = OpacityOf(o);
    int x, y;
    PlaceOf(o, frame, x, y);
    // Only valid after FindCover on this same band: pixels skipped here are filled by the opaque
    // pictures drawn later in the loop.
    if (place == 0 && covered && m_lowest)
      DrawLowestUncovered(target, x, y);
    else if (o.drawMode == 1)
      o.surface->DrawCycleFrame(target, x, y, alpha);
    else if (o.processed)  // the processed picture when the attributes ask for one, else the plain one
      o.surface->DrawProcessed(target, x, y, alpha);
    else
      o.surface->DrawPlain(target, x, y, alpha);
    o.surface->DrawEyeFrame(target, x, y);
  }
  // With no object or just one, the loop never reaches place 1, so the hook gets its call here.
  if (m_order.count() <= 1 && afterLowest) afterLowest(target, frame);
}

void CImageScene::Frame(CDirectDrawSurface& backBuffer) {
  // What moved in the last step still has to be drawn where it stopped.
  const bool moving = AnyAnimation() || AnyLivePicture();
  Advance();
  if (!AnyAnimation()) sceneAnimating = 0;
  m_repainted = Rect{};
  // A still scene is left alone only if this very buffer already holds it; a different back buffer
  // or an Invalidate forces a full draw.
  if (!m_changed && !moving && m_composedOn == &backBuffer) return;
  m_changed = false;
  m_composedOn = &backBuffer;
  ComposeFrame(backBuffer, Rect{0, 0, backBuffer.width(), backBuffer.height()}, true);
  m_repainted = Rect{0, 0, backBuffer.width(), backBuffer.height()};
}

Rect CImageScene::Restore(CDirectDrawSurface& backBuffer, const Rect& area) {
  // The area is cut to the back buffer, and one that lies wholly outside returns an empty
  // rectangle with nothing drawn.
  const Rect r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, backBuffer.width()),
               std::min(area.bottom, backBuffer.height())};
  if (r.right <= r.left || r.bottom <= r.top) return Rect{};
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The scratch surface is reused while it is big enough and has the back buffer's format;
  // otherwise it is made again.
  if (!m_scratch.hasSurface() || m_scratch.width() < w || m_scratch.height() < h ||
      m_scratch.formatCode() != backBuffer.formatCode()) {
    m_scratch.Release();
    if (!m_services.manager ||
        m_services.manager->CreateSurface(m_scratch, std::max(w, m_scratch.width()), std::max(h, m_scratch.height())) !=
            0 ||
        m_scratch.formatCode() != backBuffer.formatCode()) {
      // No room for the part: the whole scene is drawn instead.
      m_scratch.Release();
      ComposeFrame(backBuffer, Rect{0, 0, backBuffer.width(), backBuffer.height()}, true);
      backBuffer.MarkDirty(0, 0, backBuffer.width(), backBuffer.height());
      return Rect{0, 0, backBuffer.width(), backBuffer.height()};
    }
  }
  // The scratch's first h rows hold the area; the frame lies where the back buffer would.
  if (m_scratchRows.ShowRows(m_scratch, 0, h))
    ComposeFrame(m_scratchRows, Rect{-r.left, -r.top, backBuffer.width() - r.left, backBuffer.height() - r.top}, true);
  m_scratchRows.Release();
  // The scratch may be larger than the area, so only its first w columns and h rows are copied
  // back.
  backBuffer.Copy(r.left, r.top, w, h, m_scratch, 0, 0, 0);
  return r;
}
