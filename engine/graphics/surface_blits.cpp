// The surface's blit and blend members: the free operations over views, with the drawn
// rectangle added to the surface's changed rectangle.
#include "engine/graphics/blit/blit.h"
#include "engine/graphics/direct_draw_surface.h"
#include "engine/tables/blend_tables.h"

// Shared last step of the members below: the free operation reports the area it touched in t, and
// this adds it to the dirty rectangle. touched must stay a reference, because t is filled while
// the arguments are evaluated; by value, the copy could be taken before that, as argument order is
// unspecified.
int CDirectDrawSurface::Marked(int result, const Rect& touched) {
  // The rectangle decides, not the result: left 10 with right 10 marks nothing, whatever code the
  // operation returned, and that code goes back unchanged.
  if (touched.right > touched.left && touched.bottom > touched.top) {
    MarkDirty(touched.left, touched.top, touched.right, touched.bottom);
  }
  return result;
}

int CDirectDrawSurface::FillRect(int x, int y, int width, int height, int red, int green, int blue) {
  Rect t;
  // The :: is needed: inside the class the plain name finds this member, which hides the free
  // function and takes other arguments. The same holds for the members below.
  return Marked(::FillRect(View(), x, y, width, height, red, green, blue, &t), t);
}

int CDirectDrawSurface::Fill(int red, int green, int blue) {
  Rect t;
  return Marked(::Fill(View(), red, green, blue, &t), t);
}

int CDirectDrawSurface::Copy(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx, int sy,
                             int mode) {
  Rect t;
  return Marked(::Copy(View(), x, y, width, height, source.View(), sx, sy, mode, source.AlphaView(), BlendTables(), &t),
                t);
}

int CDirectDrawSurface::CopyMirrored(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx,
                                     int sy, int mode) {
  Rect t;
  return Marked(
      ::CopyMirrored(View(), x, y, width, height, source.View(), sx, sy, mode, source.AlphaView(), BlendTables(), &t),
      t);
}

int CDirectDrawSurface::InnerAlphaBlt(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx,
                                      int sy) {
  Rect t;
  return Marked(
      ::InnerAlphaBlt(View(), x, y, width, height, source.View(), source.AlphaView(), sx, sy, BlendTables(), &t), t);
}

int CDirectDrawSurface::BitBltAlpha(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx,
                                    int sy, int opacity) {
  Rect t;
  // Takes the same inputs as InnerAlphaBlt plus opacity, one value for the whole call.
  return Marked(
      ::BitBltAlpha(View(), x, y, width, height, source.View(), source.AlphaView(), sx, sy, opacity, BlendTables(), &t),
      t);
}

int CDirectDrawSurface::StretchCopy(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx,
                                    int sy, int sourceWidth, int sourceHeight) {
  Rect t;
  // The source area has its own size, so 100 by 50 can fill 200 by 100; the source's alpha view is
  // not passed.
  return Marked(::StretchCopy(View(), x, y, width, height, source.View(), sx, sy, sourceWidth, sourceHeight, &t), t);
}

int CDirectDrawSurface::ScaledAlphaBlit(int x, int y, const CDirectDrawSurface& source, int scale) {
  Rect t;
  // Hands over this surface's own alpha view beside the source's, where the unscaled alpha blits
  // above pass only the source's. No width or height is given either, so the touched area is known
  // only from t.
  return Marked(
      ::ScaledAlphaBlit(View(), AlphaView(), x, y, source.View(), source.AlphaView(), scale, BlendTables(), &t), t);
}

int CDirectDrawSurface::ScaledBlendBlit(int x, int y, const CDirectDrawSurface& source, const Rect& sourceRect,
                                        int scale, int opacity) {
  Rect t;
  return Marked(::ScaledBlendBlit(View(), AlphaView(), x, y, source.View(), source.AlphaView(), sourceRect, scale,
                                  opacity, BlendTables(), &t),
                t);
}

int CDirectDrawSurface::Tint(int c0, int c1, int c2, int c3) {
  Rect t;
  return Marked(::Tint(View(), c0, c1, c2, c3, BlendTables(), &t), t);
}

int CDirectDrawSurface::TintRect(int x, int y, int width, int height, int c0, int c1, int c2, int c3) {
  Rect t;
  return Marked(::TintRect(View(), x, y, width, height, c0, c1, c2, c3, BlendTables(), &t), t);
}

int CDirectDrawSurface::Negative() {
  Rect t;
  // Works in place, so the old colours are overwritten; the alpha view is not passed.
  return Marked(::Negative(View(), &t), t);
}

int CDirectDrawSurface::Grey() {
  Rect t;
  return Marked(::Grey(View(), &t), t);
}

int CDirectDrawSurface::ScreenBlend(int x, int y, int width, int height, const CDirectDrawSurface& source, int sx,
                                    int sy) {
  Rect t;
  return Marked(::ScreenBlend(View(), x, y, width, height, source.View(), sx, sy, &t), t);
}

int CDirectDrawSurface::AddBlit(int x, int y, const CDirectDrawSurface& source, int scale) {
  Rect t;
  return Marked(::AddBlit(View(), x, y, source.View(), scale, &t), t);
}

int CDirectDrawSurface::MaskBlend(const CDirectDrawSurface& first, const CDirectDrawSurface& second,
                                  const GreyView& mask) {
  Rect t;
  return Marked(::MaskBlend(View(), first.View(), second.View(), mask, &t), t);
}

int CDirectDrawSurface::CrossFade(int x, int y, int width, int height, const CDirectDrawSurface& first,
                                  const CDirectDrawSurface& second, int sx, int sy, int weight) {
  Rect t;
  // One sx, sy pair serves both sources, so they must be laid out alike for the blended pixels to
  // correspond.
  return Marked(::CrossFade(View(), x, y, width, height, first.View(), second.View(), sx, sy, weight, &t), t);
}

int CDirectDrawSurface::Noise(int x, int y, int width, int height, uint32_t& state) {
  Rect t;
  // state goes on by reference, so changes the operation makes reach the caller's variable and
  // carry into its next call.
  return Marked(::Noise(View(), x, y, width, height, state, &t), t);
}

int CDirectDrawSurface::Line(int x1, int y1, int x2, int y2, int level, const GreyView* mask) {
  Rect t;
  // The mask is handed on as a pointer without being read here, so null reaches the free function
  // as it is.
  return Marked(::Line(View(), x1, y1, x2, y2, level, mask, BlendTables(), &t), t);
}

int CDirectDrawSurface::AddLine(int x1, int y1, int x2, int y2, int level, const GreyView* mask) {
  Rect t;
  return Marked(::AddLine(View(), x1, y1, x2, y2, level, mask, &t), t);
}

int CDirectDrawSurface::RotateBlit(int cx, int cy, const CDirectDrawSurface& source, const Rect& sourceRect,
                                   int angleIndex, double scale) {
  Rect t;
  // The box a turned picture covers depends on angle and scale, so marking relies on the rectangle
  // reported in t.
  return Marked(
      ::RotateBlit(View(), cx, cy, source.View(), source.AlphaView(), sourceRect, angleIndex, scale, BlendTables(), &t),
      t);
}
