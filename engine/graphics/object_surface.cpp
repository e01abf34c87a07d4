#include "engine/graphics/object_surface.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/blit/blit.h"
#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/name_field.h"
#include "engine/log/engine_log.h"
#include "engine/tables/blend_tables.h"
#include "platform/sjis.h"

namespace {

constexpr int kFarAway = 1 << 28;
// 1000 times: beyond it a picture covers the screen with a handful of its pixels anyway, and
// the scaled size of the largest picture still fits in int.
constexpr int kMaxRate = 100000;

void MarkTouched(CDirectDrawSurface& target, const Rect& r) {
  if (r.right > r.left && r.bottom > r.top) target.MarkDirty(r.left, r.top, r.right, r.bottom);
}

// A picture without its own alpha is opaque: its alpha map says so, so that the blends that
// read the map (fades, scaled draws, pasted parts) draw it instead of skipping every pixel.
void MakeOpaqueUnlessAlpha(CDirectDrawSurface& s) {
  if (!s.hasAlpha() && !s.alphaMap().empty()) s.alphaMap().Fill(255);
}

}  // namespace

CObjectSurface::CObjectSurface(ITaskHost& host, const CObjectSurfaceServices& services)
    : CGameTask(host, SJ("CObjectSurface::【オブジェクトサーフェイスクラス】"), "CObjectSurface"),
      m_services(services) {
  // The game screen draws the objects itself: both phases do nothing.
  SetPhaseHandler(kUpdatePhase, [] {});
  SetPhaseHandler(kDrawPhase, [] {});
}

CObjectSurface::~CObjectSurface() = default;

void CObjectSurface::Log(std::string_view line) const {
  if (m_services.errorLog) m_services.errorLog(line);
}

void CObjectSurface::ForgetDerived() {
  m_opaqueRuns.clear();
  m_scaled.reset();
  m_scaledKey = m_drawnKey = m_lastFrameKey = ScaleKey{};
}

void CObjectSurface::Reset() {
  ForgetDerived();
  m_cycle.clear();
  m_multiPicture = 0;
  m_cycleTick = m_cycleFrame = 0;
  m_picture.Release();
  m_variant0.reset();
  m_record0 = VariantRecord{};
  m_processed = 0;
  m_fileName.clear();
  m_rate = 100;
}

bool CObjectSurface::LoadInto(CDirectDrawSurface& surface, const std::string& name) {
  ForgetDerived();
  surface.Release();
  if (!m_services.loadSurface || name.empty()) return false;
  if (m_services.loadSurface(surface, name) != 1 || !surface.hasSurface()) {
    surface.Release();
    return false;
  }
  MakeOpaqueUnlessAlpha(surface);
  return true;
}

int CObjectSurface::LoadPicture(std::string_view name) {
  Reset();
  const std::string bounded = BoundedName(name, kNameField);
  if (!LoadInto(m_picture, bounded)) return 0;
  m_fileName = bounded;
  return 1;
}

int CObjectSurface::ReloadPicture() {
  if (m_fileName.empty()) return 0;
  if (!LoadInto(m_picture, m_fileName)) return 0;
  if (m_processed) ApplyAttributes(m_record0.attributes);
  return 1;
}

int CObjectSurface::CreateBlank(int width, int height) {
  Reset();
  if (!m_services.manager || m_services.manager->CreateSurface(m_picture, width, height) != 0) {
    m_picture.Release();
    return 0;
  }
  m_picture.alphaMap().Fill(255);
  return 1;
}

bool CObjectSurface::EnsureSurface(std::unique_ptr<CDirectDrawSurface>& surface, int width, int height) {
  if (surface && surface->hasSurface() && surface->width() == width && surface->height() == height &&
      surface->formatCode() == m_picture.formatCode())
    return true;
  surface = std::make_unique<CDirectDrawSurface>();
  if (m_services.manager && m_services.manager->CreateSurface(*surface, width, height) == 0) return true;
  surface.reset();
  return false;
}

bool CObjectSurface::BuildVariant(const ImageAttributes& a, std::unique_ptr<CDirectDrawSurface>& out) {
  ForgetDerived();  // out may be drawn over where it stands
  if (!m_picture.hasSurface()) return false;
  const int w = m_picture.width(), h = m_picture.height();
  if (!EnsureSurface(out, w, h)) return false;
  CDirectDrawSurface& v = *out;
  if (a.mirror == 1) {
    v.CopyMirrored(0, 0, -w, h, m_picture, 0, 0, 0);
    v.alphaMap().CopyMirrored(0, 0, -w, h, m_picture.alphaMap(), 0, 0);
  } else {
    v.Copy(0, 0, w, h, m_picture, 0, 0, 0);
    v.alphaMap().Copy(0, 0, w, h, m_picture.alphaMap(), 0, 0, 0);
  }
  v.SetHasAlpha(m_picture.hasAlpha());

  if (!a.partName.empty()) {
    CDirectDrawSurface part;
    if (LoadInto(part, a.partName)) {
      const int pw = part.width(), ph = part.height();
      const int py = std::clamp(a.partY, -kFarAway, kFarAway);
      if (a.mirror == 1) {
        const int64_t px = static_cast<int64_t>(w) - a.partX - pw;
        v.CopyMirrored(static_cast<int>(std::clamp<int64_t>(px, -kFarAway, kFarAway)), py, -pw, ph, part, 0, 0, 2);
      } else {
        v.InnerAlphaBlt(std::clamp(a.partX, -kFarAway, kFarAway), py, pw, ph, part, 0, 0);
      }
    }
    // A part that cannot be loaded is left out (its loader has reported it).
  }
  if (a.negative == 1) v.Negative();
  if (a.monochrome == 1) v.Grey();
  if (a.HasColour()) v.Tint(a.colour[0], a.colour[1], a.colour[2], a.colour[3]);
  v.ClearDirty();
  return true;
}

void CObjectSurface::ApplyAttributes(const ImageAttributes& attributes) {
  m_record0.attributes = attributes;
  if (!attributes.AnyProcessing()) {
    m_processed = 0;
    return;
  }
  m_processed = 1;
  if (!BuildVariant(attributes, m_variant0)) m_variant0.reset();
}

int CObjectSurface::AddVariant(const ImageAttributes& attributes, int displayTime) {
  CycleFrame frame;
  frame.record.attributes = attributes;
  frame.record.displayTime = displayTime;
  if (!BuildVariant(attributes, frame.surface)) return 0;
  m_cycle.push_back(std::move(frame));
  m_multiPicture = 1;
  return 1;
}

int CObjectSurface::SetEye(std::string_view fileName, int x, int y) {
  ClearEye();
  m_eyeX = x;
  m_eyeY = y;
  const std::string name = BoundedName(fileName, kNameField);
  std::string bytes;
  if (name.empty() || !m_services.readData || !m_services.readData(name, bytes)) return 0;
  CEyeBlinkFile file;
  if (!file.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
    Log(SJ("目パチファイルの大きさが不正です（1392バイトではありません）: ") + name);
    return 0;
  }
  if (!file.AnyDrawable()) {
    Log(SJ("目パチファイルに描けるコマがありません: ") + name);
    return 0;
  }
  if (!LoadInto(m_eyeOverlay, file.overlay)) return 0;
  m_eye.Start(file);
  m_eyeFile = name;
  return 1;
}

void CObjectSurface::ClearEye() {
  m_eye.Stop();
  m_eyeOverlay.Release();
  m_eyeFile.clear();
}

void CObjectSurface::DrawPicture(CDirectDrawSurface& target, CDirectDrawSurface& p, int x, int y, int alpha) {
  const int rate = std::min(m_rate, kMaxRate);
  if (rate <= 0 || alpha <= 0 || !target.hasSurface() || !p.hasSurface()) return;
  // Far outside the screen nothing shows; keeping positions in a modest range keeps every
  // offset sum inside int for the blits' clipping.
  x = std::clamp(x, -kFarAway, kFarAway);
  y = std::clamp(y, -kFarAway, kFarAway);
  const int w = p.width(), h = p.height();
  const int scale = static_cast<int>(static_cast<int64_t>(rate) * 1024 / 100);
  if (alpha >= 255) {
    if (rate == 100) {
      target.Copy(x, y, w, h, p, 0, 0, p.hasAlpha() ? 2 : 0);
    } else if (p.hasAlpha()) {
      DrawBilinear(target, p, x, y, scale, 255);
    } else {
      const int64_t sw = static_cast<int64_t>(rate) * w / 100, sh = static_cast<int64_t>(rate) * h / 100;
      if (sw <= 0 || sh <= 0) return;
      target.StretchCopy(x, y, static_cast<int>(sw), static_cast<int>(sh), p, 0, 0, w, h);
    }
  } else if (rate == 100) {
    // Unscaled, the scaled blend samples each source pixel exactly: it is the per-pixel
    // alpha blit with the alpha multiplied by the opacity, which has fast row kernels.
    DrawFaded(target, p, x, y, alpha);
  } else {
    DrawBilinear(target, p, x, y, scale, alpha);
  }
}

void CObjectSurface::DrawBilinear(CDirectDrawSurface& target, CDirectDrawSurface& p, int x, int y, int scale,
                                  int opacity) {
  const ScaleKey key{&p, scale};
  m_drawnKey = key;
  if (!(m_scaled && m_scaledKey == key)) {
    m_scaled.reset();  // another picture or scale: the copy is of no more use
    if (key == m_lastFrameKey && target.formatCode() == p.formatCode()) BuildScaled(p, scale);
  }
  if (m_scaled && target.formatCode() == m_scaled->formatCode()) {
    // The copy holds each target pixel's bilinear colour and alpha: blending them gives the
    // bytes of the scaled blend (the same blend of the same two values, and the opacity
    // multiplied into the alpha as that blend does).
    if (opacity >= 255)
      target.ScaledAlphaBlit(x, y, *m_scaled, 1024);
    else
      DrawFaded(target, *m_scaled, x, y, opacity);
    return;
  }
  if (opacity >= 255)
    target.ScaledAlphaBlit(x, y, p, scale);
  else
    target.ScaledBlendBlit(x, y, p, Rect{0, 0, p.width(), p.height()}, scale, opacity);
}

bool CObjectSurface::BuildScaled(const CDirectDrawSurface& p, int scale) {
  // A copy larger than this would cost more memory than the draw it saves is worth.
  constexpr int64_t kMaxScaledPixels = int64_t{1} << 20;
  const int w = p.width(), h = p.height();
  const int64_t dw = static_cast<int64_t>(w) * scale / 1024, dh = static_cast<int64_t>(h) * scale / 1024;
  if (dw <= 0 || dh <= 0 || dw * dh > kMaxScaledPixels || !m_services.manager) return false;
  auto s = std::make_unique<CDirectDrawSurface>();
  if (m_services.manager->CreateSurface(*s, static_cast<int>(dw), static_cast<int>(dh)) != 0 ||
      s->formatCode() != p.formatCode() || s->alphaMap().empty())
    return false;
  const CMathTables& t = BlendTables();
  // The alpha: the draw's alpha summed onto zero is the alpha itself (0 where the draw leaves
  // a pixel alone).
  s->alphaMap().Fill(0);
  if (::ScaledAlphaBlit(s->View(), s->AlphaView(), 0, 0, p.View(), p.AlphaView(), scale, t, nullptr) != kBlitOk)
    return false;
  // The colour: the same draw with every alpha 255 stores the interpolated colour itself.
  std::vector<uint8_t> opaque(static_cast<size_t>(w) * h, 255);
  if (::ScaledAlphaBlit(s->View(), GreyView{}, 0, 0, p.View(), GreyView{opaque.data(), w, w, h}, scale, t, nullptr) !=
      kBlitOk)
    return false;
  s->SetHasAlpha(1);
  s->ClearDirty();
  m_scaled = std::move(s);
  m_scaledKey = ScaleKey{&p, scale};
  return true;
}

void CObjectSurface::FrameDrawn() {
  m_lastFrameKey = m_drawnKey;
  m_drawnKey = ScaleKey{};
  if (!(m_scaledKey == m_lastFrameKey)) m_scaled.reset();
}

void CObjectSurface::DrawFaded(CDirectDrawSurface& target, CDirectDrawSurface& p, int x, int y, int opacity) {
  const CMathTables& t = BlendTables();
  const int w = p.width(), h = p.height();
  // Only the part of the picture that lands on the target is faded: a scene drawn in bands of
  // rows shows a few rows of each picture at a time.
  const int i0 = std::max(0, -x), i1 = std::min(w, target.width() - x);
  const int j0 = std::max(0, -y), j1 = std::min(h, target.height() - y);
  if (i1 <= i0 || j1 <= j0) return;
  m_fadeAlpha.resize(static_cast<size_t>(w) * h);
  const GreyView faded{m_fadeAlpha.data(), w, w, h};
  const GreyView alpha = p.AlphaView();
  const int aw = std::min(i1, alpha.width) - i0, ah = std::min(j1, alpha.height) - j0;
  if (aw > 0 && ah > 0)
    ScaleGrey(GreyView{faded.row(j0) + i0, w, aw, ah}, GreyView{alpha.row(j0) + i0, alpha.pitch, aw, ah}, opacity);
  Rect r;
  if (InnerAlphaBlt(target.View(), x, y, w, h, p.View(), faded, 0, 0, t, &r) != kBlitOk) return;
  // The target's alpha map gains the drawn alpha, as the scaled blend's does.
  const GreyView drawn{faded.row(r.top - y) + (r.left - x), w, r.right - r.left, r.bottom - r.top};
  AddGrey(target.AlphaView(), r.left, r.top, drawn);
  MarkTouched(target, r);
}

void CObjectSurface::DrawPlain(CDirectDrawSurface& target, int x, int y, int alpha) {
  DrawPicture(target, m_picture, x, y, alpha);
}

void CObjectSurface::DrawProcessed(CDirectDrawSurface& target, int x, int y, int alpha) {
  if (m_variant0) DrawPicture(target, *m_variant0, x, y, alpha);
}

void CObjectSurface::DrawMultiPicture(CDirectDrawSurface& target, int x, int y, int alpha) {
  StepCycle();
  DrawCycleFrame(target, x, y, alpha);
}

void CObjectSurface::StepCycle() {
  if (m_cycle.empty()) return;  // no frames: nothing to show (and nothing to count modulo)
  if (m_cycleFrame >= static_cast<int>(m_cycle.size())) m_cycleFrame = 0;
  if (++m_cycleTick >= m_cycle[static_cast<size_t>(m_cycleFrame)].record.displayTime) {
    m_cycleTick = 0;
    if (++m_cycleFrame >= static_cast<int>(m_cycle.size())) m_cycleFrame = 0;
  }
}

void CObjectSurface::DrawCycleFrame(CDirectDrawSurface& target, int x, int y, int alpha) {
  if (m_cycleFrame >= static_cast<int>(m_cycle.size())) return;
  CycleFrame& f = m_cycle[static_cast<size_t>(m_cycleFrame)];
  if (f.surface) DrawPicture(target, *f.surface, x, y, alpha);
}

const CDirectDrawSurface* CObjectSurface::PictureCopiedAsIs(int drawMode, int processed, int alpha) const {
  if (m_rate != 100 || alpha < 255) return nullptr;
  const CDirectDrawSurface* p = &m_picture;
  if (drawMode == 1)
    p = m_cycleFrame < static_cast<int>(m_cycle.size()) ? m_cycle[static_cast<size_t>(m_cycleFrame)].surface.get()
                                                        : nullptr;
  else if (processed)
    p = m_variant0.get();
  return p && p->hasSurface() ? p : nullptr;
}

const std::vector<RowSpan>& CObjectSurface::OpaqueRuns(const CDirectDrawSurface& picture) const {
  for (const auto& [p, runs] : m_opaqueRuns)
    if (p == &picture) return runs;
  m_opaqueRuns.emplace_back(&picture, std::vector<RowSpan>{});
  LongestOpaqueRuns(picture.AlphaView(), picture.width(), m_opaqueRuns.back().second);
  return m_opaqueRuns.back().second;
}

void CObjectSurface::DrawEye(CDirectDrawSurface& target, int x, int y) {
  if (!target.hasSurface()) return;
  DrawEyeFrame(target, x, y);
  StepEye();
}

void CObjectSurface::StepEye() {
  if (m_eye.active() && m_eyeOverlay.hasSurface()) m_eye.Advance(m_services.random);
}

void CObjectSurface::DrawEyeFrame(CDirectDrawSurface& target, int x, int y) {
  if (!m_eye.active() || !target.hasSurface() || !m_eyeOverlay.hasSurface()) return;
  const EyeBlinkFrame& f = m_eye.current();
  // The frame's rectangle comes from a data file: cut it to the overlay and the target here,
  // in 64 bits, so that the blit only ever sees small in-range numbers.
  int64_t sx = f.sx, sy = f.sy, w = f.width, h = f.height;
  int64_t dx = static_cast<int64_t>(x) + m_eyeX, dy = static_cast<int64_t>(y) + m_eyeY;
  auto cut = [](int64_t& s, int64_t& d, int64_t& size, int64_t sourceSize, int64_t targetSize) {
    if (s < 0) {
      d -= s;
      size += s;
      s = 0;
    }
    if (d < 0) {
      s -= d;
      size += d;
      d = 0;
    }
    size = std::min({size, sourceSize - s, targetSize - d});
  };
  cut(sx, dx, w, m_eyeOverlay.width(), target.width());
  cut(sy, dy, h, m_eyeOverlay.height(), target.height());
  if (w > 0 && h > 0) {
    const int ix = static_cast<int>(dx), iy = static_cast<int>(dy), iw = static_cast<int>(w), ih = static_cast<int>(h);
    if (m_eye.file().screenBlend)
      target.ScreenBlend(ix, iy, iw, ih, m_eyeOverlay, static_cast<int>(sx), static_cast<int>(sy));
    else
      target.Copy(ix, iy, iw, ih, m_eyeOverlay, static_cast<int>(sx), static_cast<int>(sy), 2);
  }
}

void CObjectSurface::Draw(CDirectDrawSurface& target, int x, int y, int alpha) {
  if (m_multiPicture)
    DrawMultiPicture(target, x, y, alpha);
  else if (m_processed && m_variant0)
    DrawProcessed(target, x, y, alpha);
  else
    DrawPlain(target, x, y, alpha);
  DrawEye(target, x, y);
}
