/*
 * Exercises layer blending, stretching and clearing on small layers in memory. BlendRect runs on
 * two equal targets, once without tables and once with a CMathTables, and both must end with the
 * same bytes in four pixel formats. Further tests give BlendRect and StretchInto places far
 * outside the target, and give ClearLayer rows with single bytes set. A layer is reached through
 * View for its pixels and through Alpha for its separate alpha plane.
 */
#include "game/script/message/message_blend.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/tables/math_tables.h"
#include "game/script/message/message_layer.h"

namespace {

// Source, alpha and target filled with a spread of values.
void Fill(CMessageLayer& l, int seed) {
  const PixelView v = l.View();
  const GreyView a = l.Alpha();
  const int bytes = v.formatCode == kFormatNone ? 3 : BytesPerPixel(v.formatCode);
  uint32_t s = static_cast<uint32_t>(seed);
  for (int y = 0; y < v.height; ++y) {
    // The sequence depends on the seed alone, so two layers of one size and format filled with the
    // same seed hold the same bytes.
    for (int x = 0; x < v.width * bytes; ++x) v.row(y)[x] = static_cast<uint8_t>((s = s * 1103515245 + 12345) >> 16);
    // Columns take turns at 0, 255 and a value from the generator, which stands still in this
    // loop, so that third value is the same along a row.
    for (int x = 0; x < v.width; ++x) a.row(y)[x] = static_cast<uint8_t>(x % 3 == 0 ? 0 : x % 3 == 1 ? 255 : (s >> 20));
  }
}

TEST(MessageBlend, PlainLoopGivesTheEnginesBytes) {
  CMathTables tables;
  tables.Build(64, 48);
  for (int format : {kFormat8888, kFormat888, kFormat565, kFormat555}) {
    for (int opacity : {0, 1, 128, 254, 255}) {
      CMessageLayer src, a, b;
      src.Create(40, 30, format);
      a.Create(64, 48, format);
      b.Create(64, 48, format);
      Fill(src, 7);
      Fill(a, 9);
      Fill(b, 9);
      Rect ta, tb;
      // The 40 by 30 source at (-5, 20) loses 5 columns on the left and, as 20 + 30 passes the
      // height of 48, 2 rows at the bottom. The touched area is therefore 0, 20 to 35, 48.
      message_blend::BlendRect(a.View(), -5, 20, 40, 30, src.View(), src.Alpha(), 0, 0, opacity, &ta, nullptr);
      message_blend::BlendRect(b.View(), -5, 20, 40, 30, src.View(), src.Alpha(), 0, 0, opacity, &tb, &tables);
      const PixelView va = a.View(), vb = b.View();
      const int bytes = BytesPerPixel(format);
      for (int y = 0; y < va.height; ++y)
        for (int x = 0; x < va.width * bytes; ++x)
          ASSERT_EQ(va.row(y)[x], vb.row(y)[x])
              << format << " opacity " << opacity << " at " << x / bytes << "," << y << " byte " << x % bytes
              << " alpha " << int(src.Alpha().row(y - 20)[x / bytes + 5]);
      if (opacity > 0) {
        EXPECT_EQ(ta.left, 0);
        EXPECT_EQ(ta.top, 20);
        EXPECT_EQ(ta.right, 35);
        EXPECT_EQ(ta.bottom, 48);
      }
    }
  }
}

TEST(MessageBlend, FarOffPlacesDrawNothing) {
  CMessageLayer src, dst;
  src.Create(8, 8, kFormat8888);
  dst.Create(8, 8, kFormat8888);
  Fill(src, 1);
  Rect touched;
  // Place plus size leaves the 32-bit range here (2147483600 + 2147483647), so the clipping cannot
  // rest on a plain int sum.
  message_blend::BlendRect(dst.View(), 2147483600, -2147483600, 2147483647, 100, src.View(), src.Alpha(), -2147483647,
                           0, 255, &touched);
  message_blend::StretchInto(dst.View(), dst.Alpha(), -2147483647, 0, 100, 5, src.View(), src.Alpha());
  message_blend::StretchInto(dst.View(), dst.Alpha(), 2147483600, 2147483600, 2147483647, 2147483647, src.View(),
                             src.Alpha());
  EXPECT_EQ(touched.right, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.Alpha().row(y)[x], 0);
}

// Clearing a layer leaves every byte zero whatever was left where (a lone byte at a row's
// start, its end, in the alpha plane only), rows already clear included.
TEST(MessageBlend, ClearingALayerZeroesEveryRow) {
  for (int format : {kFormat8888, kFormat888, kFormat565}) {
    CMessageLayer l;
    l.Create(37, 6, format);
    const PixelView v = l.View();
    const GreyView a = l.Alpha();
    const int rowBytes = v.width * BytesPerPixel(format);
    v.row(1)[0] = 1;
    v.row(2)[rowBytes - 1] = 9;
    a.row(3)[a.width - 1] = 255;
    v.row(4)[rowBytes / 2] = 7;
    a.row(4)[0] = 3;
    message_blend::ClearLayer(v, a);
    for (int y = 0; y < v.height; ++y) {
      for (int x = 0; x < rowBytes; ++x) ASSERT_EQ(v.row(y)[x], 0) << format << " row " << y << " byte " << x;
      for (int x = 0; x < a.width; ++x) ASSERT_EQ(a.row(y)[x], 0) << format << " alpha row " << y << " byte " << x;
    }
  }
}

}  // namespace
