#include "game/script/images/image_scene.h"

#include <algorithm>

#include "engine/graphics/blit/blit.h"
#include "engine/graphics/direct_draw_manager.h"

CImageScene::CImageScene(ITaskHost& host, const CObjectSurfaceServices& services)
    : m_host(host), m_services(services) {}

void CImageScene::Create(int count) {
  count = std::clamp(count, 0, kMaxCount);
  m_objects.clear();
  m_objects.resize(static_cast<size_t>(count));
  for (ImageObject& o : m_objects) o.surface = std::make_unique<CObjectSurface>(m_host, m_services);
  m_order.Reset(count);
  m_changed = true;
}

void CImageScene::ApplyAttributes(int i) {
  ImageObject& o = object(i);
  o.surface->ApplyAttributes(o.attributes);
  o.processed = o.surface->processed();
}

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
    for (ImageAnimation* a : {&o.move, &o.rate, &o.fade}) a->step = std::max(a->step, a->duration);
    o.move.Advance(o.x, o.y);
    int rate = o.surface->rate();
    if (o.rate.Advance(rate, unused)) o.surface->SetRate(rate);
    o.fade.Advance(o.alpha, unused);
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
  ComposeFrame(target, Rect{dx, dy, dx + target.width(), dy + target.height()}, false);
}

int CImageScene::BandRowsFor(const CDirectDrawSurface& target) const {
  if (m_bandRows > 0) return m_bandRows;
  return std::max(kMinBandRows, static_cast<int>(kBandBytes / static_cast<size_t>(std::max(target.pitch(), 1))));
}

void CImageScene::ComposeFrame(CDirectDrawSurface& target, const Rect& frame, bool black) {
  // A picture cycle steps before its frame is drawn.
  for (int place = 0; place < m_order.count(); ++place) {
    ImageObject& o = object(m_order.ObjectAt(place));
    if ((o.visible || o.fade.active) && o.drawMode == 1) o.surface->StepCycle();
  }
  const int h = target.height();
  const int rows = BandRowsFor(target);
  if (rows >= h || !m_band.ShowRows(target, 0, rows)) {
    if (black) target.FillRect(0, 0, target.width(), h, 0, 0, 0);
    DrawObjects(target, frame);
  } else {
    // The frame is drawn in bands of rows, every object clipped to one band before the next
    // band: the band stays in the cache while the pictures are blended into it, where a frame
    // drawn object by object goes through memory once per object.
    for (int top = 0; top < h; top += rows) {
      m_band.ShowRows(target, top, std::min(top + rows, h));
      if (black) m_band.FillRect(0, 0, m_band.width(), m_band.height(), 0, 0, 0);
      DrawObjects(m_band, Rect{frame.left, frame.top - top, frame.right, frame.bottom - top});
      if (m_band.HasDirty()) {
        const Rect d = m_band.GetDirty();
        target.MarkDirty(d.left, d.top + top, d.right, d.bottom + top);
      }
    }
    m_band.Release();
  }
  // An eye blink steps once per frame, after its object is drawn, whatever the bands.
  if (target.hasSurface())
    for (int place = 0; place < m_order.count(); ++place) {
      ImageObject& o = object(m_order.ObjectAt(place));
      if (o.visible || o.fade.active) o.surface->StepEye();
    }
}

void CImageScene::DrawObjects(CDirectDrawSurface& target, const Rect& frame) {
  const int dx = frame.left, dy = frame.top;
  for (int place = 0; place < m_order.count(); ++place) {
    if (place == 1 && afterLowest) afterLowest(target, frame);
    ImageObject& o = object(m_order.ObjectAt(place));
    if (!o.visible && !o.fade.active) continue;
    const int alpha = o.fade.active ? std::clamp(o.alpha, 0, 255) : 255;
    const int x =
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(o.x) + o.shakeX + dx, INT32_MIN, INT32_MAX));
    const int y =
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(o.y) + o.shakeY + dy, INT32_MIN, INT32_MAX));
    if (o.drawMode == 1)
      o.surface->DrawCycleFrame(target, x, y, alpha);
    else if (o.processed)  // the processed picture when the attributes ask for one, else the plain one
      o.surface->DrawProcessed(target, x, y, alpha);
    else
      o.surface->DrawPlain(target, x, y, alpha);
    o.surface->DrawEyeFrame(target, x, y);
  }
  if (m_order.count() <= 1 && afterLowest) afterLowest(target, frame);
}

void CImageScene::Frame(CDirectDrawSurface& backBuffer) {
  // What moved in the last step still has to be drawn where it stopped.
  const bool moving = AnyAnimation() || AnyLivePicture();
  Advance();
  if (!AnyAnimation()) sceneAnimating = 0;
  m_repainted = Rect{};
  if (!m_changed && !moving && m_composedOn == &backBuffer) return;
  m_changed = false;
  m_composedOn = &backBuffer;
  ComposeFrame(backBuffer, Rect{0, 0, backBuffer.width(), backBuffer.height()}, true);
  m_repainted = Rect{0, 0, backBuffer.width(), backBuffer.height()};
}

Rect CImageScene::Restore(CDirectDrawSurface& backBuffer, const Rect& area) {
  const Rect r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, backBuffer.width()),
               std::min(area.bottom, backBuffer.height())};
  if (r.right <= r.left || r.bottom <= r.top) return Rect{};
  const int w = r.right - r.left, h = r.bottom - r.top;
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
  backBuffer.Copy(r.left, r.top, w, h, m_scratch, 0, 0, 0);
  return r;
}
