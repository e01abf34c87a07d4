#include "game/text/text_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/log/engine_log.h"
#include "game/text/pixel_store.h"
#include "game/text/smooth_counts.h"
#include "platform/sjis.h"

using text_pixels::Format;
using text_pixels::Rgb;

namespace {

constexpr char32_t kUnknown = 0xFFFFFFFF;
constexpr int kVerticalAngle = 2700;
constexpr int kStride = CTextRenderer::kWorkWidth;

// Neighbour counts around the sample s (0/1 bytes of a plane with kStride columns).
inline int Count8(const uint8_t* s) {
  int P = s[0], N = s[-kStride], S = s[kStride], E = s[1], W = s[-1];
  int NE = s[-kStride + 1], NW = s[-kStride - 1], SE = s[kStride + 1], SW = s[kStride - 1];
  return N + S + E + W + P + SW + NE + (((NW & SE) | (E & W) | (SW & NE) | (N & S)) & P);
}

// The columns (or rows) [first, last) of a box starting at origin that lie inside [0, limit).
// Sample positions that lie this far from any glyph sample leave the target as it is in every
// style (the rim reaches two samples out, a count one more), so the loops skip them.
constexpr int kInkMargin = 6;

inline int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Characters that are lines meant to join their neighbours into one rule: the dash (0x815C,
// which CP932 makes U+2015) and the box-drawing rules. The faces draw them short of the cell
// (side bearings, and an em smaller than the cell height), which leaves a gap between two.
inline bool IsJoiningLine(char32_t u) { return u == 0x2015 || u == 0x2014 || u == 0x2500 || u == 0x2501; }

inline void ClipSpan(int origin, int first, int last, int limit, int& from, int& to) {
  from = std::max(first, -origin);
  to = std::min(last, limit - origin);
}

}  // namespace

struct CTextRenderer::Job {
  PixelView target;
  uint8_t* alpha = nullptr;  // the alpha plane's first byte, or nullptr
  int alphaPitch = 0;
  int x = 0, y = 0;         // the character's place
  int cw = 0, h = 0;        // char width and height
  int r = 0, g = 0, b = 0;  // text colour

  uint8_t* Pixel(int px, int py, int bytes) const { return target.row(py) + static_cast<intptr_t>(px) * bytes; }
  uint8_t* Alpha(int px, int py) const { return alpha ? alpha + static_cast<intptr_t>(py) * alphaPitch + px : nullptr; }
};

namespace {

// "Over" composition of source colour c with source alpha a > 0 onto a pixel and its alpha.
// Full coverage, an empty layer pixel and an opaque one are the common cases: the same
// arithmetic with the divisions known.
template <int F>
inline void Over(uint8_t* p, uint8_t* ap, int a, Rgb c) {
  using Fmt = Format<F>;
  int A = ap ? *ap : 255;
  if (a == 255 || A == 0) {  // nothing of the pixel remains: (c·a + d·0) / a
    Fmt::Store(p, Fmt::PackDrop(c.r, c.g, c.b));
    if (ap) *ap = static_cast<uint8_t>(a);
    return;
  }
  Rgb d = Fmt::Unpack(Fmt::Load(p));
  if (A == 255) {  // N = 255 - a, na = 255
    int N = 255 - a;
    Fmt::Store(p, Fmt::PackDrop((c.r * a + d.r * N) / 255, (c.g * a + d.g * N) / 255, (c.b * a + d.b * N) / 255));
    return;
  }
  int N = A * (255 - a) / 255;
  int na = a + N;
  Fmt::Store(p, Fmt::PackDrop((c.r * a + d.r * N) / na, (c.g * a + d.g * N) / na, (c.b * a + d.b * N) / na));
  if (ap) *ap = static_cast<uint8_t>(na);
}

}  // namespace

CTextRenderer::CTextRenderer() = default;
CTextRenderer::~CTextRenderer() = default;

bool CTextRenderer::Init(HWND /*window*/) {
  m_fontList.clear();
  m_verticalFontList.clear();
  for (const std::string& family : m_fonts.JapaneseFamilies()) {
    std::string name;
    // The lists hold face names as the game stores them: Shift-JIS, at most 31 bytes.
    if (!sjis::TryFromUtf8(family, name) || name.empty() || name.size() > kMaxFaceBytes - 1u) continue;
    m_fontList.push_back(name);
    m_verticalFontList.push_back("@" + name);
  }
  // Zeroed planes whose untouched pages take no memory: a character clears and draws only the
  // rows and columns of its own area, at the planes' top left.
  constexpr size_t kPlane = static_cast<size_t>(kWorkWidth) * kWorkHeight;
  if (!m_glyph.Allocate(kPlane) || !m_mark.Allocate(kPlane) || !m_comp.Allocate(kPlane)) {
    m_ready = false;
    return false;
  }
  m_unicode.assign(65536, kUnknown);
  m_cache.Clear();
  m_faceName = SJ("ＭＳ 明朝");
  m_weight = 400;
  m_angle = 0;
  m_red = m_green = m_blue = 255;
  m_x = m_y = 0;
  m_charWidth = m_height = 20;
  m_style = 0;
  m_openedValid = false;
  m_ready = m_fonts.Ok();
  if (!m_ready) EngineLog().Printf("CTextRenderer::Init FreeType or fontconfig could not start");
  return m_ready;
}

bool CTextRenderer::SetColor(int red, int green, int blue) {
  m_red = std::clamp(red, 0, 255);
  m_green = std::clamp(green, 0, 255);
  m_blue = std::clamp(blue, 0, 255);
  return true;
}

bool CTextRenderer::SetSize(int charWidth, int height) {
  m_charWidth = std::max(charWidth, 0);
  m_height = std::max(height, 0);
  return true;
}

bool CTextRenderer::SetPosition(int x, int y) {
  m_x = x;
  m_y = y;
  return true;
}

bool CTextRenderer::SetWeight(int level) {
  m_weight = std::clamp(level, 0, 10) * 100;
  return true;
}

bool CTextRenderer::SetAngle(int degrees) {
  // Callers pass 0 or 270; anything larger could not be held in tenths.
  m_angle = std::clamp(degrees, -3600, 3600) * 10;
  return true;
}

bool CTextRenderer::SetStyle(int style) {
  if (style < 0 || style > 5) return false;
  m_style = style;
  return true;
}

bool CTextRenderer::SetFaceName(std::string_view sjisFaceName) {
  m_faceName.assign(sjisFaceName.substr(0, sjis::CutLength(sjisFaceName, kMaxFaceBytes)));
  if (size_t nul = m_faceName.find('\0'); nul != std::string::npos) m_faceName.resize(nul);
  return true;
}

bool CTextRenderer::DrawText(const PixelView& target, const GreyView& alpha, std::string_view text) {
  // Only the start position is tested, as callers place whole strings.
  int64_t x = m_x, y = m_y;
  if (x < 0 || y < 0 || x + m_charWidth >= target.width || y + m_height >= target.height) return false;
  bool alphaFits = !alpha.empty() && alpha.width >= target.width && alpha.height >= target.height;
  return Draw(target, alphaFits ? &alpha : nullptr, text, false);
}

bool CTextRenderer::DrawTextOpaque(const PixelView& target, std::string_view text) {
  return Draw(target, nullptr, text, true);
}

bool CTextRenderer::SizeFits(int style, bool opaque) const {
  bool doubled = style == 2 || style == 4 || (style == 3 && !opaque);
  int64_t cw = m_charWidth, h = m_height;
  if (doubled) return 4 * cw + 16 <= kWorkWidth && 2 * h + 16 <= kWorkHeight;
  return 2 * cw + 8 <= kWorkWidth && h + 8 <= kWorkHeight;
}

bool CTextRenderer::Draw(const PixelView& target, const GreyView* alpha, std::string_view text, bool opaque) {
  if (!m_ready) return false;
  int style = m_style;
  if (!opaque && m_height <= 12) style = 0;
  if (!SizeFits(style, opaque)) return false;
  int fmt = target.formatCode;
  if (fmt != kFormatNone && BytesPerPixel(fmt) == 0) return false;
  if (target.empty() || style == 1 || style == 5) return true;

  Job job;
  job.target = target;
  if (alpha) {
    job.alpha = alpha->pixels;
    job.alphaPitch = alpha->pitch;
  }
  job.y = m_y;
  job.cw = m_charWidth;
  job.h = m_height;
  job.r = m_red;
  job.g = m_green;
  job.b = m_blue;

  bool doubled = style == 2 || style == 4 || (style == 3 && !opaque);
  int scale = doubled ? 2 : 1;
  int areaWidth = doubled ? 4 * job.cw + 16 : 2 * job.cw + 8;
  int areaHeight = doubled ? 2 * job.h + 16 : job.h + 8;
  const bool marks = style == 3 || style == 4;  // the outlined styles keep marks
  // A character's writes reach at most 4 pixels around its box.
  int64_t reachLeft = -2 * static_cast<int64_t>(job.cw) - 4, reachRight = target.width + 4;
  if (static_cast<int64_t>(job.y) + job.h + 4 < 0 || static_cast<int64_t>(job.y) - 4 > target.height) return true;

  int64_t cx = m_x;
  size_t i = 0;
  for (int count = 0; i < text.size() && count < kMaxChars; ++count) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead == 0) break;
    bool twoBytes = sjis::IsLeadByte(lead);
    uint16_t code = lead;
    if (twoBytes) {
      // A lead byte without its trail byte is a pair that does not convert: a blank cell.
      unsigned char trail = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
      code = static_cast<uint16_t>(lead << 8 | trail);
      i += trail ? 2 : text.size();
    } else {
      ++i;
    }
    int64_t place = cx;
    cx += twoBytes ? job.cw : job.cw / 2;
    if (place < reachLeft || place > reachRight) continue;
    job.x = static_cast<int>(place);
    PrefetchBox(job);
    if (!PrepareGlyph(code, twoBytes, scale, areaWidth, areaHeight, marks)) continue;
    switch (fmt) {
      case kFormat8888:
        DrawChar<kFormat8888>(job, style, opaque, false);
        break;
      case kFormat565:
        DrawChar<kFormat565>(job, style, opaque, false);
        break;
      case kFormat555:
        DrawChar<kFormat555>(job, style, opaque, false);
        break;
      case kFormat888:
        DrawChar<kFormat888>(job, style, opaque, false);
        break;
      default:
        DrawChar<kFormat888>(job, style, opaque, true);
        break;  // format 0: the 24-bit image
    }
  }
  return true;
}

void CTextRenderer::PrefetchBox(const Job& job) {
  // Rows of a large layer lie pages apart and are seldom in the cache; a character first seen
  // is rasterised before they are written, time enough for them to arrive.
  const int bytes = job.target.formatCode == kFormatNone ? 3 : BytesPerPixel(job.target.formatCode);
  int c0, c1, r0, r1;
  ClipSpan(job.x, 0, 2 * job.cw, job.target.width, c0, c1);
  ClipSpan(job.y, 0, job.h, job.target.height, r0, r1);
  if (c0 >= c1) return;
  for (int row = r0; row < r1; ++row) {
    const uint8_t* p = job.Pixel(job.x + c0, job.y + row, bytes);
    for (int at = 0; at < (c1 - c0) * bytes; at += 64) __builtin_prefetch(p + at, 1);
    __builtin_prefetch(p + (c1 - c0) * bytes - 1, 1);
    if (const uint8_t* a = job.Alpha(job.x + c0, job.y + row)) {
      __builtin_prefetch(a, 1);
      __builtin_prefetch(a + (c1 - c0) - 1, 1);
    }
  }
}

template <int F>
void CTextRenderer::DrawChar(const Job& job, int style, bool opaque, bool formatNone) {
  switch (style) {
    case 0:
      DrawPlain<F>(job, opaque);
      break;
    case 2:
      DrawSmooth<F>(job, opaque, formatNone);
      break;
    case 3:
      if (opaque)
        DrawOutlinedOpaque<F>(job);
      else
        DrawOutlined<F>(job);
      break;
    case 4:
      if (opaque)
        DrawSmoothOutlinedOpaque<F>(job);
      else
        DrawSmoothOutlined<F>(job);
      break;
    default:
      break;
  }
}

template <int F>
void CTextRenderer::DrawPlain(const Job& job, bool opaque) {
  using Fmt = Format<F>;
  const uint32_t colour = Fmt::PackDrop(job.r, job.g, job.b);
  // The opaque form draws the whole glyph as it fell in its work area, the other only its box.
  int first = opaque ? -4 : 0;
  int c0, c1, r0, r1;
  ClipSpan(job.x, first, opaque ? 2 * job.cw + 4 : 2 * job.cw, job.target.width, c0, c1);
  ClipSpan(job.y, first, opaque ? job.h + 4 : job.h, job.target.height, r0, r1);
  NarrowToInk(4, 1, kInkMargin, c0, c1, r0, r1);
  for (int row = r0; row < r1; ++row) {
    const uint8_t* s = &m_glyph[static_cast<size_t>(4 + row) * kStride + 4];
    uint8_t* p = job.Pixel(job.x, job.y + row, Fmt::kBytes);
    uint8_t* ap = opaque ? nullptr : job.Alpha(job.x, job.y + row);
    for (int col = c0; col < c1; ++col) {
      if (!s[col]) continue;
      Fmt::Store(p + col * Fmt::kBytes, colour);
      if (ap) ap[col] = 255;
    }
  }
}

template <int F>
void CTextRenderer::DrawSmooth(const Job& job, bool opaque, bool eightStep) {
  using Fmt = Format<F>;
  const Rgb colour{job.r, job.g, job.b};
  const uint32_t packed = Fmt::PackDrop(job.r, job.g, job.b);
  int c0, c1, r0, r1;
  ClipSpan(job.x, 0, 2 * job.cw, job.target.width, c0, c1);
  ClipSpan(job.y, 0, job.h, job.target.height, r0, r1);
  NarrowToInk(8, 2, kInkMargin, c0, c1, r0, r1);
  std::array<uint8_t, kWorkWidth / 2> counts;
  for (int row = r0; row < r1; ++row) {
    const uint8_t* s = &m_glyph[static_cast<size_t>(8 + 2 * row) * kStride + 8];
    bool any = false;
    if (eightStep) {
      for (int col = c0; col < c1; ++col) any |= (counts[col - c0] = static_cast<uint8_t>(Count8(s + 2 * col))) != 0;
    } else {
      any = text_counts::Counts16(s + 2 * c0, kStride, c1 - c0, counts.data());
    }
    if (!any) continue;
    uint8_t* p = job.Pixel(job.x, job.y + row, Fmt::kBytes);
    uint8_t* ap = job.Alpha(job.x, job.y + row);
    for (int col = c0; col < c1; ++col) {
      int k = counts[col - c0];
      if (k == 0) continue;
      uint8_t* px = p + col * Fmt::kBytes;
      if (opaque) {
        Fmt::Store(px,
                   eightStep ? Fmt::Mix(Fmt::Load(px), packed, k, 8, 3) : Fmt::Mix(Fmt::Load(px), packed, k, 16, 4));
      } else {
        int a = eightStep ? k * 255 >> 3 : k * 255 >> 4;
        Over<F>(px, ap ? ap + col : nullptr, a, colour);
      }
    }
  }
}

template <int F>
void CTextRenderer::OutlinePass(const Job& job, bool rim, bool underlay) {
  using Fmt = Format<F>;
  const uint32_t colour = Fmt::PackScaled(job.r, job.g, job.b);
  const uint32_t grey = Fmt::Grey();
  int c0 = 0, c1 = 4 * job.cw, r0 = 0, r1 = 2 * job.h;
  // Wider than the second passes read, so that every mark and colour they see is written here.
  NarrowToInk(8, 1, kInkMargin + 2, c0, c1, r0, r1);
  for (int r = r0; r < r1; ++r) {
    const uint8_t* s = &m_glyph[static_cast<size_t>(8 + r) * kStride + 8];
    uint8_t* m = &m_mark[static_cast<size_t>(8 + r) * kStride + 8];
    uint32_t* comp = &m_comp[static_cast<size_t>(r) * kStride];
    int ty = job.y + r / 2;
    bool rowInside = ty >= 0 && ty < job.target.height;
    for (int c = c0; c < c1; ++c) {
      const uint8_t* sp = s + c;
      uint8_t mark = 1;
      if (sp[0]) {
        comp[c] = colour;
      } else if (sp[-kStride] | sp[kStride] | sp[-1] | sp[1]) {
        comp[c] = grey;
      } else if (rim && (sp[-2 * kStride] | sp[2 * kStride] | sp[-2] | sp[2])) {
        comp[c] = 0;
      } else {
        mark = 0;
        uint32_t under = 0;
        int tx = job.x + c / 2;
        if (underlay && rowInside && tx >= 0 && tx < job.target.width)
          under = Fmt::Load(job.Pixel(tx, ty, Fmt::kBytes));
        comp[c] = under;
      }
      m[c] = mark;
    }
  }
}

template <int F>
void CTextRenderer::DrawOutlined(const Job& job) {
  using Fmt = Format<F>;
  OutlinePass<F>(job, false, false);
  int c0, c1, r0, r1;
  ClipSpan(job.x, 0, 2 * job.cw, job.target.width, c0, c1);
  ClipSpan(job.y, 0, job.h, job.target.height, r0, r1);
  NarrowToInk(8, 2, kInkMargin, c0, c1, r0, r1);
  for (int row = r0; row < r1; ++row) {
    const uint8_t* m = &m_mark[static_cast<size_t>(8 + 2 * row) * kStride + 8];
    const uint32_t* c = &m_comp[static_cast<size_t>(2 * row) * kStride];
    uint8_t* p = job.Pixel(job.x, job.y + row, Fmt::kBytes);
    uint8_t* ap = job.Alpha(job.x, job.y + row);
    for (int col = c0; col < c1; ++col) {
      if (!m[2 * col]) continue;
      const uint32_t* q = c + 2 * col;
      Fmt::Store(p + col * Fmt::kBytes, Fmt::Average4(q[0], q[1], q[kStride], q[kStride + 1]));
      if (ap) ap[col] = 255;
    }
  }
}

template <int F>
void CTextRenderer::DrawSmoothOutlined(const Job& job) {
  using Fmt = Format<F>;
  OutlinePass<F>(job, true, false);
  int c0, c1, r0, r1;
  ClipSpan(job.x, 0, 2 * job.cw, job.target.width, c0, c1);
  ClipSpan(job.y, 0, job.h, job.target.height, r0, r1);
  NarrowToInk(8, 2, kInkMargin, c0, c1, r0, r1);
  for (int row = r0; row < r1; ++row) {
    const uint8_t* m = &m_mark[static_cast<size_t>(8 + 2 * row) * kStride + 8];
    const uint32_t* c = &m_comp[static_cast<size_t>(2 * row) * kStride];
    uint8_t* p = job.Pixel(job.x, job.y + row, Fmt::kBytes);
    uint8_t* ap = job.Alpha(job.x, job.y + row);
    for (int col = c0; col < c1; ++col) {
      int k = Count8(m + 2 * col);
      if (k == 0) continue;
      const uint32_t* q = c + 2 * col;
      Rgb colour = Fmt::Unpack(Fmt::Average4(q[0], q[1], q[kStride], q[kStride + 1]));
      Over<F>(p + col * Fmt::kBytes, ap ? ap + col : nullptr, k * 255 >> 3, colour);
    }
  }
}

template <int F>
void CTextRenderer::DrawSmoothOutlinedOpaque(const Job& job) {
  using Fmt = Format<F>;
  OutlinePass<F>(job, true, true);
  int c0, c1, r0, r1;
  ClipSpan(job.x, 0, 2 * job.cw, job.target.width, c0, c1);
  ClipSpan(job.y, 0, job.h, job.target.height, r0, r1);
  NarrowToInk(8, 2, kInkMargin, c0, c1, r0, r1);
  for (int row = r0; row < r1; ++row) {
    const uint32_t* c = &m_comp[static_cast<size_t>(2 * row) * kStride];
    uint8_t* p = job.Pixel(job.x, job.y + row, Fmt::kBytes);
    for (int col = c0; col < c1; ++col) {
      const uint32_t* q = c + 2 * col;
      Fmt::Store(p + col * Fmt::kBytes, Fmt::Average4(q[0], q[1], q[kStride], q[kStride + 1]));
    }
  }
}

template <int F>
void CTextRenderer::DrawOutlinedOpaque(const Job& job) {
  using Fmt = Format<F>;
  const uint32_t colour = Fmt::PackDrop(job.r, job.g, job.b);
  // The work pixels (1, 1) to (2·cw + 6, h + 6): the box and a three-pixel margin.
  int c0, c1, r0, r1;
  ClipSpan(job.x, -3, 2 * job.cw + 3, job.target.width, c0, c1);
  ClipSpan(job.y, -3, job.h + 3, job.target.height, r0, r1);
  NarrowToInk(4, 1, kInkMargin, c0, c1, r0, r1);
  for (int row = r0; row < r1; ++row) {
    const uint8_t* s = &m_glyph[static_cast<size_t>(4 + row) * kStride + 4];
    uint8_t* p = job.Pixel(job.x, job.y + row, Fmt::kBytes);
    for (int col = c0; col < c1; ++col) {
      const uint8_t* sp = s + col;
      if (sp[0]) {
        Fmt::Store(p + col * Fmt::kBytes, colour);
      } else if (sp[-kStride - 1] | sp[-kStride] | sp[-kStride + 1] | sp[-1] | sp[1] | sp[kStride - 1] | sp[kStride] |
                 sp[kStride + 1]) {
        Fmt::Store(p + col * Fmt::kBytes, 0);
      }
    }
  }
}

void CTextRenderer::NarrowToInk(int base, int scale, int margin, int& c0, int& c1, int& r0, int& r1) const {
  // Keep indices i whose sample position base + scale * i lies within margin of the ink.
  auto narrow = [&](int lo, int hi, int& from, int& to) {
    from = std::max(from, -FloorDiv(base - (lo - margin), scale));
    to = std::min(to, FloorDiv(hi + margin - 1 - base, scale) + 1);
  };
  narrow(m_inkLeft, m_inkRight, c0, c1);
  narrow(m_inkTop, m_inkBottom, r0, r1);
}

char32_t CTextRenderer::Unicode(uint16_t code) {
  char32_t& u = m_unicode[code];
  if (u == kUnknown) u = m_decoder.Decode(code);
  return u;
}

int CTextRenderer::CurrentFace() {
  if (m_openedValid && m_openedName == m_faceName) return m_openedFace;
  std::string utf8 = sjis::ToUtf8(m_faceName);
  bool fellBack = false;
  int face = m_fonts.OpenFace(utf8, &fellBack);
  if (fellBack && std::find(m_loggedFaces.begin(), m_loggedFaces.end(), m_faceName) == m_loggedFaces.end()) {
    m_loggedFaces.push_back(m_faceName);
    std::string family = m_fonts.FaceFamily(face);
    EngineLog().Printf("CTextRenderer font %s not found, using %s", m_faceName.c_str(),
                       face >= 0 ? sjis::FromUtf8(family).c_str() : "nothing");
  }
  m_openedName = m_faceName;
  m_openedFace = face;
  m_openedValid = true;
  return face;
}

namespace {

// Byte b of a monochrome bitmap as eight samples of 0 or 1 (its top bit first), in memory order
// on a little-endian machine.
constexpr std::array<uint64_t, 256> UnpackedBitsTable() {
  std::array<uint64_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned k = 0; k < 8; ++k) t[b] |= static_cast<uint64_t>((b >> (7 - k)) & 1) << (8 * k);
  return t;
}
constexpr std::array<uint64_t, 256> kUnpackedBits = UnpackedBitsTable();

}  // namespace

const CachedGlyph* CTextRenderer::Glyph(const GlyphKey& key) {
  if (const CachedGlyph* g = m_cache.Find(key)) return g;
  fonts::MonoBitmap bm;
  fonts::GlyphForm form = key.verticalForm ? fonts::GlyphForm::kVertical : fonts::GlyphForm::kHorizontal;
  if (!m_fonts.RenderMono(key.face, key.code, key.cellHeight, bm, form) || bm.width <= 0 || bm.rows <= 0) {
    // Nothing to draw (a space, a character the face lacks): remembered as empty.
    return m_cache.Insert(key, 0, 0, 0, 0);
  }
  // Bold is made as the system does for faces without a bold design: the glyph overstruck one
  // pixel to the right.
  const bool bold = key.bold;
  int width = bm.width + (bold ? 1 : 0);
  CachedGlyph* g = m_cache.Insert(key, width, bm.rows, bm.left, bm.top);
  if (!g) return nullptr;
  const int wholeBytes = bm.width >> 3, lastBits = bm.width & 7;
  const uint8_t lastMask = static_cast<uint8_t>(0xFF00 >> lastBits);  // the bits of the row in its last byte
  for (int r = 0; r < bm.rows; ++r) {
    const uint8_t* src = bm.bits + static_cast<intptr_t>(r) * bm.pitch;
    uint8_t* dst = g->samples + static_cast<size_t>(r) * width;
    // Eight samples a byte of the bitmap (the first in its top bit), overstruck while still
    // packed (each byte ORed with itself shifted one to the right and with the last bit of the
    // byte before), then unpacked through a table.
    uint8_t carry = 0;
    for (int i = 0, c = 0; c < width; ++i, c += 8) {
      const uint8_t b = i < wholeBytes ? src[i] : i == wholeBytes && lastBits ? src[i] & lastMask : 0;
      const uint8_t o = bold ? static_cast<uint8_t>(b | b >> 1 | carry) : b;
      carry = static_cast<uint8_t>(b << 7);
      if (c + 8 <= width) {
        std::memcpy(dst + c, &kUnpackedBits[o], 8);
      } else {
        for (int k = 0; c + k < width; ++k) dst[c + k] = (o >> (7 - k)) & 1;
      }
    }
  }
  return g;
}

void CTextRenderer::JoinLine(bool alongY, int from, int to) {
  // Every line of samples across the rule (a row of a rule along x, a column of one along y)
  // that holds ink is filled out to both ends of the run; the ink between stays as drawn.
  int lines0 = alongY ? m_inkLeft : m_inkTop, lines1 = alongY ? m_inkRight : m_inkBottom;
  int span0 = alongY ? m_inkTop : m_inkLeft, span1 = alongY ? m_inkBottom : m_inkRight;
  auto at = [&](int line, int pos) -> uint8_t& {
    return alongY ? m_glyph[static_cast<size_t>(pos) * kStride + line]
                  : m_glyph[static_cast<size_t>(line) * kStride + pos];
  };
  bool joined = false;
  for (int line = lines0; line < lines1; ++line) {
    int first = span0;
    while (first < span1 && !at(line, first)) ++first;
    if (first == span1) continue;
    int last = span1 - 1;
    while (!at(line, last)) --last;
    for (int p = from; p < first; ++p) at(line, p) = 1;
    for (int p = last + 1; p < to; ++p) at(line, p) = 1;
    joined = true;
  }
  if (!joined) return;
  (alongY ? m_inkTop : m_inkLeft) = std::min(span0, from);
  (alongY ? m_inkBottom : m_inkRight) = std::max(span1, to);
}

bool CTextRenderer::PrepareGlyph(uint16_t code, bool twoBytes, int scale, int areaWidth, int areaHeight, bool marks) {
  char32_t u = Unicode(code);
  if (u == 0) return false;  // does not convert: a blank cell
  int face = CurrentFace();
  if (face < 0) return false;
  int cellHeight = m_height * scale;
  bool vertical = m_angle == kVerticalAngle;
  // A vertical-writing face keeps full-width characters upright in the column, in their
  // vertical forms; every other character turns with the text, a quarter turn clockwise, its
  // cell lying left of the origin.
  bool upright = vertical && twoBytes && !m_faceName.empty() && m_faceName[0] == '@';
  bool turned = vertical && !upright;
  const CachedGlyph* g = Glyph(GlyphKey{face, cellHeight, m_weight >= 600, upright, u});
  if (!g || g->width == 0) return false;

  for (int r = 0; r < areaHeight; ++r) {
    std::memset(&m_glyph[static_cast<size_t>(r) * kStride], 0, areaWidth);
    if (marks) std::memset(&m_mark[static_cast<size_t>(r) * kStride], 0, areaWidth);
  }
  const int ox = 4 * scale, oy = 4 * scale;
  int inkLeft = areaWidth, inkRight = 0, inkTop = areaHeight, inkBottom = 0;
  for (int r = 0; r < g->height; ++r) {
    const uint8_t* src = g->samples + static_cast<size_t>(r) * g->width;
    int v = g->top + r;  // row in the cell
    if (!turned) {
      int py = oy + v, from = std::max(0, -(ox + g->left)), to = std::min(g->width, areaWidth - (ox + g->left));
      if (py < 0 || py >= areaHeight || from >= to) continue;
      std::memcpy(&m_glyph[static_cast<size_t>(py) * kStride + ox + g->left + from], src + from, to - from);
      inkLeft = std::min(inkLeft, ox + g->left + from);
      inkRight = std::max(inkRight, ox + g->left + to);
      inkTop = std::min(inkTop, py);
      inkBottom = std::max(inkBottom, py + 1);
      continue;
    }
    for (int c = 0; c < g->width; ++c) {
      if (!src[c]) continue;
      int px = ox + cellHeight - 1 - v, py = oy + g->left + c;
      if (px < 0 || py < 0 || px >= areaWidth || py >= areaHeight) continue;
      m_glyph[static_cast<size_t>(py) * kStride + px] = 1;
      inkLeft = std::min(inkLeft, px);
      inkRight = std::max(inkRight, px + 1);
      inkTop = std::min(inkTop, py);
      inkBottom = std::max(inkBottom, py + 1);
    }
  }
  if (inkLeft >= inkRight || inkTop >= inkBottom) return false;
  m_inkLeft = inkLeft;
  m_inkRight = inkRight;
  m_inkTop = inkTop;
  m_inkBottom = inkBottom;
  if (IsJoiningLine(u)) {
    // The run is the character's advance, along the line as it came out: across as written
    // across, down the column when turned or in its vertical form (a face without one leaves
    // it across).
    bool alongY = vertical && inkBottom - inkTop > inkRight - inkLeft;
    int start = alongY ? oy : ox;
    // At double resolution one sample more before the start, which no pixel samples itself,
    // so that the first pixel's neighbour count is that of the rest of the rule.
    JoinLine(alongY, start - (scale - 1), std::min(start + m_charWidth * scale, alongY ? areaHeight : areaWidth));
  }
  return true;
}
