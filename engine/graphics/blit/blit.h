#pragma once
// The software blit and blend operations, as free functions over plain pixel views. The
// surface wraps them as its members; each reports the clipped destination rectangle it
// touched (right/bottom exclusive; all zero when nothing was touched) for the surface's
// dirty bookkeeping. Results: 0 success, 1 no pixels on the target, 2 no pixels on the
// source or nothing left after clipping, 3 a view that is not a pixel surface (format 0 or
// formats that differ), 4 source and target are the same pixels (alpha blends).
#include <cstdint>

#include "engine/tables/math_tables.h"
#include "platform/pixel_view.h"

enum : int { kBlitOk = 0, kBlitNoTarget = 1, kBlitNoSource = 2, kBlitNoSurface = 3, kBlitSameSurface = 4 };

// Which code path runs the blends. kBest takes the fastest the processor has; the others exist
// so tests can compare paths. Every path gives the same bytes.
enum class BlitPath { kBest, kScalar, kSse2, kAvx2 };
bool BlitPathAvailable(BlitPath path);
BlitPath ResolveBlitPath(BlitPath path);

int FillRect(const PixelView& dst, int x, int y, int width, int height, int red, int green, int blue, Rect* touched);
int Fill(const PixelView& dst, int red, int green, int blue, Rect* touched);

// mode 0 opaque, 1 colour-keyed (pure green skipped), 2 alpha blit with srcAlpha.
int Copy(const PixelView& dst, int x, int y, int width, int height, const PixelView& src, int sx, int sy, int mode,
         const GreyView& srcAlpha, const CMathTables& tables, Rect* touched, BlitPath path = BlitPath::kBest);
// As Copy; a negative width mirrors left to right, a negative height top to bottom.
int CopyMirrored(const PixelView& dst, int x, int y, int width, int height, const PixelView& src, int sx, int sy,
                 int mode, const GreyView& srcAlpha, const CMathTables& tables, Rect* touched,
                 BlitPath path = BlitPath::kBest);
int InnerAlphaBlt(const PixelView& dst, int x, int y, int width, int height, const PixelView& src,
                  const GreyView& srcAlpha, int sx, int sy, const CMathTables& tables, Rect* touched,
                  BlitPath path = BlitPath::kBest);
int BitBltAlpha(const PixelView& dst, int x, int y, int width, int height, const PixelView& src,
                const GreyView& srcAlpha, int sx, int sy, int opacity, const CMathTables& tables, Rect* touched,
                BlitPath path = BlitPath::kBest);
// Nearest-neighbour stretch of the source rectangle (sx, sy, sw, sh) onto (x, y, width, height).
int StretchCopy(const PixelView& dst, int x, int y, int width, int height, const PixelView& src, int sx, int sy, int sw,
                int sh, Rect* touched);
// The whole source scaled by scale / 1024, bilinear, blended with its alpha; dstAlpha (may be
// empty) gains the drawn alpha, capped at 255.
int ScaledAlphaBlit(const PixelView& dst, const GreyView& dstAlpha, int x, int y, const PixelView& src,
                    const GreyView& srcAlpha, int scale, const CMathTables& tables, Rect* touched,
                    BlitPath path = BlitPath::kBest);
int ScaledBlendBlit(const PixelView& dst, const GreyView& dstAlpha, int x, int y, const PixelView& src,
                    const GreyView& srcAlpha, const Rect& srcRect, int scale, int opacity, const CMathTables& tables,
                    Rect* touched, BlitPath path = BlitPath::kBest);
int Tint(const PixelView& dst, int c0, int c1, int c2, int c3, const CMathTables& tables, Rect* touched,
         BlitPath path = BlitPath::kBest);
int TintRect(const PixelView& dst, int x, int y, int width, int height, int c0, int c1, int c2, int c3,
             const CMathTables& tables, Rect* touched, BlitPath path = BlitPath::kBest);
int Negative(const PixelView& dst, Rect* touched, BlitPath path = BlitPath::kBest);
int Grey(const PixelView& dst, Rect* touched, BlitPath path = BlitPath::kBest);
int ScreenBlend(const PixelView& dst, int x, int y, int width, int height, const PixelView& src, int sx, int sy,
                Rect* touched, BlitPath path = BlitPath::kBest);
// Additive stretch by scale / 1024: saturated sum per byte (888/8888) or per field (565/555).
int AddBlit(const PixelView& dst, int x, int y, const PixelView& src, int scale, Rect* touched,
            BlitPath path = BlitPath::kBest);
// dst = first and second mixed by the mask, all at the same coordinates; clipped to the
// smallest of the four.
int MaskBlend(const PixelView& dst, const PixelView& first, const PixelView& second, const GreyView& mask,
              Rect* touched, BlitPath path = BlitPath::kBest);
int CrossFade(const PixelView& dst, int x, int y, int width, int height, const PixelView& first,
              const PixelView& second, int sx, int sy, int weight, Rect* touched, BlitPath path = BlitPath::kBest);
// Alpha maps: dst = mul[src][opacity] per byte over the smaller of the two maps (a picture's
// alpha at an opacity), and dst gaining src placed at (x, y), saturated at 255, clipped to dst.
void ScaleGrey(const GreyView& dst, const GreyView& src, int opacity, BlitPath path = BlitPath::kBest);
void AddGrey(const GreyView& dst, int x, int y, const GreyView& src, BlitPath path = BlitPath::kBest);
// The runtime library's generator: state = state * 1103515245 + 12345, grey (state >> 16) & 255.
int Noise(const PixelView& dst, int x, int y, int width, int height, uint32_t& state, Rect* touched,
          BlitPath path = BlitPath::kBest);
// mask (may be null or empty): only pixels whose mask value is 0 change; pixels outside the
// mask change as if it were 0.
int Line(const PixelView& dst, int x1, int y1, int x2, int y2, int level, const GreyView* mask,
         const CMathTables& tables, Rect* touched);
int AddLine(const PixelView& dst, int x1, int y1, int x2, int y2, int level, const GreyView* mask, Rect* touched);
// The source rectangle rotated by angleIndex (1/1024 turns) and scaled around its centre,
// drawn centred on (cx, cy); srcAlpha (may be empty) blends it, pixels of alpha 0 are skipped.
int RotateBlit(const PixelView& dst, int cx, int cy, const PixelView& src, const GreyView& srcAlpha,
               const Rect& srcRect, int angleIndex, double scale, const CMathTables& tables, Rect* touched);
