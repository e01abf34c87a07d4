/*
 * Checks how pixel formats are classified, how a surface stores its pixels, alpha map and dirty
 * rectangle, and how a manager keeps track of the surfaces created through it. Pictures are
 * written to a temporary folder, loaded into surfaces and compared byte by byte with values worked
 * out by hand. The manager tests need Init first, and CreatePrimary next where a display format is
 * wanted, because later surfaces take the format found there. Surfaces belong to the test and the
 * manager lists only their addresses, so several tests watch what release and destruction do to
 * that list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/direct_draw_surface.h"
#include "engine/log/engine_log.h"
#include "support/temp_dir.h"
#include "tools/fixtures/image_files.h"

namespace {

// A format counts only when the depth and the three masks all fit: the usual 32-bit masks at a
// depth of 16 give kFormatNone, and so do the right masks with red and blue exchanged.
TEST(PixelFormat, ClassifiesOnlyExactMasks) {
  struct Case {
    PixelFormatDesc format;
    int gdiOnly, code;
  };
  const Case cases[] = {
      {{32, 0xFF0000, 0xFF00, 0xFF}, 0, kFormat8888},
      {{24, 0xFF0000, 0xFF00, 0xFF}, 0, kFormat888},
      {{16, 0xF800, 0x07E0, 0x001F}, 0, kFormat565},
      {{16, 0x7C00, 0x03E0, 0x001F}, 0, kFormat555},
      {{32, 0xFF, 0xFF00, 0xFF0000}, 0, kFormatNone},  // red mask 0xFF
      {{16, 0x001F, 0x07E0, 0xF800}, 0, kFormatNone},
      {{16, 0xFF0000, 0xFF00, 0xFF}, 0, kFormatNone},
      {{8, 0, 0, 0}, 0, kFormatNone},
      {{32, 0xFF0000, 0xFF00, 0xFF}, 1, kFormatNone},  // told not to use a display format
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyPixelFormat(c.format, c.gdiOnly), c.code) << c.format.bitsPerPixel;
}

// Two pixels: (r, g, b) = (0xFF, 0x80, 0x08) and (0x12, 0x34, 0x56), over alpha 0x40 and 0xC0.
std::string TwoPixelBmp(int reserved) {
  // Each value is alpha, red, green, blue from the top byte down, so 0x40FF8008 is alpha 0x40 over
  // (0xFF, 0x80, 0x08). The tests pass 1 as `reserved` for a picture whose alpha counts and 0 for
  // one whose alpha is ignored.
  return imagefiles::MakeBmp(
      {2, 1, 24, static_cast<uint16_t>(reserved), true, 0, [](int x, int) { return x ? 0xC0123456u : 0x40FF8008u; }});
}

TEST(Surface, LoadImageConvertsToEachFormat) {
  TempDir dir;
  const std::string path = (dir.path() / "two.bmp").string();
  std::ofstream(path, std::ios::binary) << TwoPixelBmp(1);
  struct Case {
    int format;
    std::vector<uint8_t> bytes;  // the first row, hand-computed
  };
  // Bytes stand in memory order, blue first, and 16-bit pixels have their low byte first. For 565
  // the first pixel is 0xFF >> 3 = 31, 0x80 >> 2 = 32 and 0x08 >> 3 = 1. The 32-bit format fills
  // its fourth byte with 0xFF, not with the picture's alpha, which goes to the separate map.
  const Case cases[] = {
      {kFormat8888, {0x08, 0x80, 0xFF, 0xFF, 0x56, 0x34, 0x12, 0xFF}},
      {kFormat888, {0x08, 0x80, 0xFF, 0x56, 0x34, 0x12}},
      // (31 << 11 | 32 << 5 | 1) = 0xFC01; (2 << 11 | 13 << 5 | 10) = 0x11AA
      {kFormat565, {0x01, 0xFC, 0xAA, 0x11}},
      // (31 << 10 | 16 << 5 | 1) = 0x7E01; (2 << 10 | 6 << 5 | 10) = 0x08CA
      {kFormat555, {0x01, 0x7E, 0xCA, 0x08}},
      {kFormatNone, {0x08, 0x80, 0xFF, 0x56, 0x34, 0x12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    CDirectDrawSurface surface;
    ASSERT_EQ(surface.LoadImage(path, kSystemMemory, c.format), 0);
    EXPECT_EQ(surface.formatCode(), c.format);
    EXPECT_EQ(surface.width(), 2);
    EXPECT_EQ(surface.height(), 1);
    // A surface with a display format keeps the full path as its name, while one without a format
    // is named by the bare file name.
    EXPECT_EQ(surface.name(), c.format ? path : "two.bmp");
    const PixelView view = surface.View();
    EXPECT_EQ(view.formatCode, c.format);
    EXPECT_EQ(view.pitch % 4, 0);
    EXPECT_EQ(view.pixels, surface.LockPixels());
    EXPECT_EQ(std::vector<uint8_t>(view.row(0), view.row(0) + c.bytes.size()), c.bytes);
    EXPECT_EQ(surface.hasAlpha(), 1);
    EXPECT_EQ(surface.AlphaView().row(0)[0], 0x40);
    EXPECT_EQ(surface.AlphaView().row(0)[1], 0xC0);
    EXPECT_FALSE(surface.HasDirty());
    // A second load into a surface that holds a picture is refused. The error code depends on the
    // format, since without one the refusal is the DIB's own.
    EXPECT_EQ(surface.LoadImage(path, kSystemMemory, c.format),
              c.format ? int{kSurfaceAlreadyCreated} : int{kDibAlreadyHeld});

    // Back to 24 bits: 16-bit channels widen by repeating their top bits.
    CDIB back;
    ASSERT_EQ(back.CreateBlank(2, 1), 0);
    ASSERT_EQ(back.CopyFromSurface(surface), 0);
    const uint8_t* p = back.pixelAddress(0, 0);
    const std::vector<uint8_t> first(p, p + 3);
    // Green 0x80 becomes 32 (100000) in 565 and widens to 10000010 = 0x82; in 555 it becomes 16
    // (10000) and widens to 10000100 = 0x84. Red 31 returns to 0xFF and blue 1 to 0x08, so only
    // green shows the loss.
    if (c.format == kFormat565)
      EXPECT_EQ(first, (std::vector<uint8_t>{0x08, 0x82, 0xFF}));
    else if (c.format == kFormat555)
      EXPECT_EQ(first, (std::vector<uint8_t>{0x08, 0x84, 0xFF}));
    else
      EXPECT_EQ(first, (std::vector<uint8_t>{0x08, 0x80, 0xFF}));
  }
}

// The map exists at full width even when the picture has no alpha, so code that reads AlphaView
// needs no special case; hasAlpha is what tells the two kinds of picture apart.
TEST(Surface, ImageWithoutAlphaGetsAZeroedMap) {
  TempDir dir;
  const std::string path = (dir.path() / "plain.bmp").string();
  std::ofstream(path, std::ios::binary) << TwoPixelBmp(0);
  CDirectDrawSurface surface;
  ASSERT_EQ(surface.LoadImage(path, kSystemMemory, kFormat8888), 0);
  EXPECT_EQ(surface.hasAlpha(), 0);
  EXPECT_EQ(surface.AlphaView().row(0)[0], 0);
  EXPECT_EQ(surface.AlphaView().width, 2);
}

TEST(Surface, FailedLoadReportsTheReadAndStaysEmpty) {
  TempDir dir;
  CDirectDrawManager manager;
  ASSERT_EQ(manager.Init(nullptr, 0), 0);
  CDirectDrawSurface primary, surface;
  ASSERT_EQ(manager.CreatePrimary(primary), 0);
  // The DIB reader's error comes through unchanged. The list still holds only the primary
  // afterwards, so a surface joins it only once its load has worked.
  EXPECT_EQ(manager.LoadImageSurface(surface, (dir.path() / "none.bmp").string()), kDibMissing);
  EXPECT_FALSE(surface.hasSurface());
  EXPECT_EQ(surface.width(), 0);
  EXPECT_EQ(manager.surfaces().size(), 1u);
}

TEST(Surface, CreateKeepsTwoSlackRowsAndReportsTheShownSize) {
  for (int format : {kFormat8888, kFormat888, kFormat565, kFormat555}) {
    SCOPED_TRACE(format);
    CDirectDrawSurface surface;
    ASSERT_EQ(surface.Create(800, 600, kSystemMemory, format), 0);
    EXPECT_EQ(surface.width(), 800);
    EXPECT_EQ(surface.height(), 600);
    // The row sizes here are 3200, 2400 and 1600 bytes, all multiples of four, so the pitch has no
    // padding.
    EXPECT_EQ(surface.pitch(), 800 * BytesPerPixel(format));
    EXPECT_EQ(surface.AlphaView().width, 800);
    EXPECT_EQ(surface.AlphaView().height, 600);
    // The slack rows are real memory (the sanitizers check this write).
    PixelView view = surface.View();
    // Row 601 is the second row past the 600 shown ones, and the last byte of its pitch is the
    // last byte the surface must own.
    view.row(601)[view.pitch - 1] = 1;
    EXPECT_EQ(surface.Create(800, 600, kSystemMemory, format), kSurfaceAlreadyCreated);
  }
  CDirectDrawSurface odd;
  ASSERT_EQ(odd.Create(3, 2, kSystemMemory, kFormat565), 0);
  // Three 16-bit pixels take 6 bytes, and the pitch rounds up to the next multiple of four, 8.
  EXPECT_EQ(odd.pitch(), 8);
  CDirectDrawSurface gdi;
  ASSERT_EQ(gdi.Create(101, 2, kSystemMemory, kFormatNone), 0);
  EXPECT_EQ(gdi.View().pixels, gdi.pixelData());
  // Without a display format a pixel takes three bytes: 101 * 3 = 303, rounded up to 304.
  EXPECT_EQ(gdi.pitch(), 304);
  EXPECT_EQ(gdi.width(), 101);
  CDirectDrawSurface bad;
  // A zero width and an unknown format code are both refused before anything is created, so the
  // surface stays empty.
  EXPECT_EQ(bad.Create(0, 10, kSystemMemory, kFormat8888), kSurfaceInvalidParams);
  EXPECT_EQ(bad.Create(10, 10, kSystemMemory, 1234), kSurfaceInvalidParams);
  EXPECT_FALSE(bad.hasSurface());
}

TEST(Surface, DirtyRectangleGrowsByUnion) {
  CDirectDrawSurface surface;
  ASSERT_EQ(surface.Create(100, 100, kSystemMemory, kFormat8888), 0);
  EXPECT_FALSE(surface.HasDirty());
  surface.MarkDirty(30, 40, 30, 40);  // empty, but taken as given
  EXPECT_TRUE(surface.HasDirty());
  Rect r = surface.GetDirty();
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.bottom, 40);
  // The union takes the smaller left and top and the larger right and bottom. With the empty
  // rectangle at (30, 40) this gives left 10, top 40, right 30, bottom 60, so the empty one still
  // pulls the result towards its point.
  surface.MarkDirty(10, 50, 20, 60);
  r = surface.GetDirty();
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 60);
  surface.ClearDirty();
  EXPECT_FALSE(surface.HasDirty());
}

// A window on some rows of a surface: draws on it land in those rows of the surface, clipped to
// them, alpha map included; rows outside the surface, a surface without pixels and the window
// itself are refused; releasing it leaves the surface as it is.
TEST(Surface, ARowWindowDrawsIntoItsRowsOnly) {
  CDirectDrawSurface whole, window, inner, none;
  ASSERT_EQ(whole.Create(5, 9, kSystemMemory, kFormat8888), 0);
  whole.alphaMap().Fill(7);
  // The bottom row is exclusive: 3 to 7 covers rows 3, 4, 5 and 6, which makes the height 4.
  ASSERT_TRUE(window.ShowRows(whole, 3, 7));
  EXPECT_EQ(window.width(), 5);
  EXPECT_EQ(window.height(), 4);
  EXPECT_EQ(window.pitch(), whole.pitch());
  // Equal addresses show that the window shares the surface's memory instead of copying it, for
  // the pixels and the alpha map alike.
  EXPECT_EQ(window.View().row(0), whole.View().row(3));
  EXPECT_EQ(window.alphaMap().row(0), whole.alphaMap().row(3));
  // The rectangle overhangs the window on all four sides. Without clipping to the window it would
  // also reach rows 2 and 7 and beyond, which belong to the surface but not to the window.
  window.FillRect(-2, -2, 20, 20, 255, 255, 255);
  window.alphaMap().Fill(200);
  for (int y = 0; y < 9; ++y) {
    const bool inside = y >= 3 && y < 7;
    // Offset 4 * 4 is the blue byte of the last column, x = 4, so the check also proves that the
    // fill reached the right edge.
    EXPECT_EQ(whole.View().row(y)[4 * 4], inside ? 255 : 0) << y;
    EXPECT_EQ(whole.alphaMap().row(y)[4], inside ? 200 : 7) << y;
  }
  EXPECT_EQ(window.GetDirty().bottom, 4) << "marked on the window, in its rows";
  // Dirty rectangles belong to the object drawn on. Code that presents the whole surface learns
  // nothing from a draw made through a window.
  EXPECT_FALSE(whole.HasDirty());
  // Rows count from the top of the window it is given: row 1 of a window that starts at row 3 is
  // row 4 of the surface.
  ASSERT_TRUE(inner.ShowRows(window, 1, 2));  // a window on a window
  EXPECT_EQ(inner.View().row(0), whole.View().row(4));
  // In order: a negative top, an empty range, a range that ends before it starts, and a bottom one
  // past the nine rows.
  const std::pair<int, int> outside[] = {{-1, 2}, {3, 3}, {5, 4}, {0, 10}};
  for (auto [top, bottom] : outside) EXPECT_FALSE(none.ShowRows(whole, top, bottom)) << top << ".." << bottom;
  EXPECT_FALSE(none.hasSurface());
  EXPECT_FALSE(window.ShowRows(window, 0, 1));
  EXPECT_FALSE(window.ShowRows(none, 0, 1));
  inner.Release();
  EXPECT_EQ(whole.View().row(4)[0], 255) << "the pixels stay with their surface";
}

TEST(Surface, CopyFromDibMarksEverythingAndNeedsTheSameSize) {
  CDIB image;
  ASSERT_EQ(image.CreateBlank(3, 2), 0);
  image.pixelAddress(2, 1)[2] = 0xF8;  // red
  CDirectDrawSurface surface;
  ASSERT_EQ(surface.Create(3, 2, kSystemMemory, kFormat565), 0);
  ASSERT_EQ(surface.CopyFromDib(image), 0);
  const PixelView v = surface.View();
  // Pixel (2, 1) starts at byte 2 * 2 = 4 of row 1. Red 0xF8 >> 3 = 31, and 31 << 11 = 0xF800.
  EXPECT_EQ(v.row(1)[4] | v.row(1)[5] << 8, 0xF800);
  const Rect r = surface.GetDirty();
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(r.bottom, 2);
  CDIB other;
  ASSERT_EQ(other.CreateBlank(4, 2), 0);
  // Neither direction scales or crops; a width of 4 against 3 gives 1 both ways.
  EXPECT_EQ(surface.CopyFromDib(other), 1);
  EXPECT_EQ(other.CopyFromSurface(surface), 1);
}

TEST(Surface, BackBufferPaintMarksAllAndPresents) {
  CDirectDrawSurface surface;
  ASSERT_EQ(surface.Create(8, 4, kSystemMemory, kFormat8888), 0);
  int presented = 0;
  surface.SetPresentHook([&] { ++presented; });
  EXPECT_EQ(surface.OnMessage(nullptr, WM_PAINT, 0, 0), 0);
  // A surface that isn't the back buffer ignores WM_PAINT, and a back buffer ignores other
  // messages, so of the three messages sent only one reaches the hook.
  EXPECT_EQ(presented, 0);
  surface.SetBackBuffer(1);
  EXPECT_EQ(surface.OnMessage(nullptr, WM_PAINT, 0, 0), 0);
  EXPECT_EQ(surface.OnMessage(nullptr, WM_KEYDOWN, 0, 0), 0);
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(surface.GetDirty().right, 8);
  EXPECT_EQ(surface.GetDirty().bottom, 4);
}

TEST(Manager, PrimaryTakesTheDisplayFormat) {
  struct Case {
    PixelFormatDesc display;
    int code;
  };
  // In the last case the masks are four bits wide, which matches no known format. The primary is
  // still created, with kFormatNone, and surfaces made after it follow suit.
  for (const Case& c : {Case{kDisplayFormat8888, kFormat8888}, Case{{16, 0xF800, 0x07E0, 0x1F}, kFormat565},
                        Case{{16, 0x7C00, 0x03E0, 0x1F}, kFormat555}, Case{{16, 0xF00, 0xF0, 0xF}, kFormatNone}}) {
    CDirectDrawManager manager(c.display);
    ASSERT_EQ(manager.Init(nullptr, 0), 0);
    CDirectDrawSurface primary, back;
    ASSERT_EQ(manager.CreatePrimary(primary), 0);
    EXPECT_EQ(manager.formatCode(), c.code);
    EXPECT_EQ(primary.isPrimary(), 1);
    EXPECT_EQ(primary.memoryCaps(), kVideoMemory);
    EXPECT_EQ(manager.CreatePrimary(primary), 1);
    ASSERT_EQ(manager.CreateSurface(back, 16, 8), 0);
    EXPECT_EQ(back.formatCode(), c.code);
    EXPECT_EQ(back.width(), 16);
    // The list keeps creation order, with the primary first.
    EXPECT_EQ(manager.surfaces(), (std::vector<CDirectDrawSurface*>{&primary, &back}));
  }
}

TEST(Manager, GdiOnlyHasNoDisplayFormat) {
  CDirectDrawManager manager;
  // GDI-only mode makes Init and CreatePrimary return 1, yet CreateSurface must still work, with
  // its pixels held in plain memory.
  EXPECT_EQ(manager.Init(nullptr, 1), 1);
  CDirectDrawSurface primary, back;
  EXPECT_EQ(manager.CreatePrimary(primary), 1);
  EXPECT_EQ(manager.formatCode(), kFormatNone);
  ASSERT_EQ(manager.CreateSurface(back, 5, 5), 0);
  EXPECT_EQ(back.formatCode(), kFormatNone);
  EXPECT_NE(back.pixelData(), nullptr);
}

TEST(Manager, ListFollowsReleaseAndDestruction) {
  CDirectDrawManager manager;
  ASSERT_EQ(manager.Init(nullptr, 0), 0);
  CDirectDrawSurface primary, a, never;
  ASSERT_EQ(manager.CreatePrimary(primary), 0);
  {
    // Leaving the block destroys `b` without a call to Release, so its destructor has to take it
    // off the list, or the manager would keep a dangling address.
    CDirectDrawSurface b;
    ASSERT_EQ(manager.CreateSurface(a, 4, 4), 0);
    ASSERT_EQ(manager.CreateSurface(b, 4, 4), 0);
    EXPECT_EQ(manager.surfaces().size(), 3u);
  }
  EXPECT_EQ(manager.surfaces(), (std::vector<CDirectDrawSurface*>{&primary, &a}));
  never.Release();  // never created: nothing changes
  EXPECT_EQ(manager.surfaces().size(), 2u);
  a.Release();
  EXPECT_EQ(manager.surfaces(), (std::vector<CDirectDrawSurface*>{&primary}));
  EXPECT_FALSE(a.hasSurface());
  EXPECT_TRUE(a.alphaMap().empty());
  // A released surface can be created again and joins the list again.
  ASSERT_EQ(manager.CreateSurface(a, 2, 2), 0);
  EXPECT_EQ(manager.surfaces().size(), 2u);

  // Nothing is ever lost: recovery reports nothing to do and keeps every surface as it was.
  uint8_t* pixels = a.LockPixels();
  EXPECT_EQ(manager.CheckLost(), 0);
  EXPECT_EQ(EngineLog().LastMessage(), "check surface lost");
  EXPECT_EQ(manager.Reload(), 0);
  EXPECT_EQ(EngineLog().LastMessage(), "CDirectDrawManager::Reload");
  // The same address before and after shows that recovery neither frees nor reallocates the
  // pixels.
  EXPECT_EQ(a.LockPixels(), pixels);
  EXPECT_EQ(a.Restore(), 0);
  EXPECT_EQ(manager.surfaces().size(), 2u);
}

TEST(Manager, ListenerNames) {
  CDIB image;
  CDirectDrawSurface surface;
  CDirectDrawManager manager;
  // A surface also has a name() method, which hides the listener's field; the cast reaches the
  // field.
  EXPECT_EQ(static_cast<CWindowListener&>(image).name, "CDIB");
  EXPECT_EQ(static_cast<CWindowListener&>(surface).name, "CDirectDrawSurface");
  EXPECT_EQ(static_cast<CWindowListener&>(manager).name, "CDirectDrawManager");
  EXPECT_EQ(manager.OnMessage(nullptr, WM_PAINT, 0, 0), 0);
  EXPECT_EQ(image.OnMessage(nullptr, WM_PAINT, 0, 0), 0);
}

TEST(Manager, SurfacesOutliveTheirManager) {
  // Declared outside the block so that the manager dies first. The surface must then have lost its
  // link to it, since Release would otherwise change a list that is gone.
  CDirectDrawSurface surface;
  {
    CDirectDrawManager manager;
    ASSERT_EQ(manager.Init(nullptr, 0), 0);
    ASSERT_EQ(manager.CreateSurface(surface, 4, 4), 0);
  }
  surface.Release();  // must not reach the destroyed manager
  EXPECT_FALSE(surface.hasSurface());
}

}  // namespace
