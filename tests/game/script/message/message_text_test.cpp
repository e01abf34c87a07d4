/*
 * Appends characters, ruby and icons to a window record, has StartDisplay render them into an 800
 * by 600 layer with its alpha, and probes the pixels where message_layout::PlaceCell says a cell
 * lies. The drawing tests then blend that layer onto a second target with DrawWindowText. Colour,
 * home and direction are set before the text is appended, and StartDisplay comes before any pixel
 * is read. DrawString is the exception: it writes straight to a plate without a window.
 */
#include "game/script/message/message_text.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/text/text_renderer.h"
#include "platform/sjis.h"
#include "support/message_fixtures.h"

namespace {

class MessageTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no test draws with a renderer
    // that did not start.
    ASSERT_TRUE(renderer.Init());
    window = std::make_unique<MessageWindow>();
    window->Reset();
    layer.Create(800, 600, kFormat8888);
    target.Create(800, 600, kFormat8888);
  }
  // The brightest pixel's colour and the largest alpha inside a rectangle of the layer.
  int MaxAlpha(int x0, int y0, int x1, int y1) {
    // Starting from 0 gives an empty rectangle the same answer as one without ink; x1 and y1 are
    // exclusive.
    int best = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) best = std::max(best, static_cast<int>(layer.Alpha().row(y)[x]));
    return best;
  }
  // Counts every pixel with nonzero alpha, however faint. The rectangle is not clipped, so it must
  // lie inside the layer passed in.
  int InkCount(CMessageLayer& l, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += l.Alpha().row(y)[x] != 0;
    return n;
  }

  // Members are constructed in this order, so the renderer and the pictures must stand before the
  // text object that is built from them.
  CTextRenderer renderer;
  CFakePictures pictures;
  CMessageText text{renderer, &pictures};
  std::unique_ptr<MessageWindow> window;
  CMessageLayer layer, target;
};

TEST_F(MessageTextTest, RendersEachCellWithItsShadowAndColour) {
  text.SetColour(255, 0, 0);
  text.AppendText(*window, SJ("■"));
  text.StartDisplay(*window, layer.View(), layer.Alpha(), 0);
  // The block's middle is red; right of and below the block lies the black shadow.
  const CellPlace p = message_layout::PlaceCell(*window, text.state(), 0);
  // The 14 pixels above the cell are the band that ruby uses; the ruby test sees the same
  // distance, from home 100 to base 114.
  EXPECT_EQ(p.y, 14);
  EXPECT_EQ(PixelAt(layer.View(), p.x + 11, p.y + 11), (Rgb8{255, 0, 0}));
  EXPECT_EQ(layer.Alpha().row(p.y + 11)[p.x + 11], 255);
  int shadow = 0;
  // The scan covers 24 pixels, two more than the 22-pixel cell, to take in the shadow's overhang.
  // The alpha condition keeps untouched pixels from counting as black shadow.
  for (int y = p.y; y < p.y + 24; ++y)
    for (int x = p.x; x < p.x + 24; ++x)
      if (layer.Alpha().row(y)[x] > 200 && PixelAt(layer.View(), x, y) == (Rgb8{0, 0, 0})) ++shadow;
  EXPECT_GT(shadow, 10);
  // Nothing outside the cell and its shadow.
  EXPECT_EQ(InkCount(layer, 0, 0, 800, p.y), 0);
  EXPECT_EQ(InkCount(layer, p.x + 25, 0, 800, 600), 0);
}

TEST_F(MessageTextTest, TextReadBeforeTakesTheReadColour) {
  text.SetColour(255, 0, 0);
  text.AppendText(*window, SJ("■"));
  // The last argument marks the text as read before, which overrides the red set above when the
  // layer is rendered.
  text.StartDisplay(*window, layer.View(), layer.Alpha(), 1);
  const CellPlace p = message_layout::PlaceCell(*window, text.state(), 0);
  EXPECT_EQ(PixelAt(layer.View(), p.x + 11, p.y + 11), (Rgb8{0, 255, 255}));
}

TEST_F(MessageTextTest, LineBreaksDrawNothingAndTheLayerIsClearedFirst) {
  text.AppendText(*window, SJ("■■■■■■■■■■"));
  text.StartDisplay(*window, layer.View(), layer.Alpha(), 0);
  // Clear empties the record but the ten blocks are still in the layer, so a count of zero later
  // shows that StartDisplay wipes it.
  window->Clear();
  text.AppendText(*window, "\r\n");
  text.StartDisplay(*window, layer.View(), layer.Alpha(), 0);
  EXPECT_EQ(InkCount(layer, 0, 0, 800, 600), 0);
}

TEST_F(MessageTextTest, RubyIsDrawnCentredInTheBandAboveItsBase) {
  text.SetHome(100, 100);
  text.AppendRuby(*window, SJ("■■"), SJ("■"));
  text.StartDisplay(*window, layer.View(), layer.Alpha(), 0);
  // Base at x 100..144, y 114..136; ruby of 2 bytes centred: x = 100 + 22 - 5 = 117, y 104..114.
  EXPECT_GT(MaxAlpha(117, 104, 127, 114), 0);
  // These two areas flank the ruby and stop at row 113, one short of the base at 114, so ink from
  // the base cannot count.
  EXPECT_EQ(MaxAlpha(100, 90, 115, 113), 0);
  EXPECT_EQ(MaxAlpha(130, 90, 150, 113), 0);
}

TEST_F(MessageTextTest, IconCellsDrawTheirPictureScaledToTheCell) {
  pictures.Add("heart.bmp", 44, 44, 10, 200, 30);
  text.LoadIconTable("no,name,file\r\n1,heart,heart.bmp\r\n2,star,star.bmp\r\n");
  ASSERT_EQ(text.icons().size(), 2u);
  text.AppendText(*window, "a");
  text.AppendIcon(*window, "heart");
  text.AppendIcon(*window, "star");     // its picture is missing: nothing drawn, width kept
  text.AppendIcon(*window, "unknown");  // not in the table: the same
  text.AppendText(*window, "b");
  ASSERT_EQ(window->count, 5);
  // The icon number is the row's position in the table from zero, not the 1 in its first column.
  EXPECT_EQ(window->cells[1].icon, 0);
  EXPECT_EQ(window->cells[3].icon, -1);
  // The one-byte "a" takes 11 pixels and each of the three icons 22, so "b" starts at 77 even
  // though two icons have no picture.
  EXPECT_EQ(window->cells[4].x, 11 + 22 * 3);
  text.StartDisplay(*window, layer.View(), layer.Alpha(), 0);
  const CellPlace p = message_layout::PlaceCell(*window, text.state(), 1);
  EXPECT_EQ(PixelAt(layer.View(), p.x + 21, p.y + 21), (Rgb8{10, 200, 30}));
  EXPECT_EQ(layer.Alpha().row(p.y + 22)[p.x + 10], 0);  // 22 pixels high, not 44
  EXPECT_EQ(InkCount(layer, p.x + 22, p.y, p.x + 66, p.y + 22), 0);
}

TEST_F(MessageTextTest, RevealFadesEachCellInOverTenFrames) {
  text.SetColour(255, 255, 255);
  text.AppendText(*window, SJ("■■"));
  text.StartDisplay(*window, layer.View(), layer.Alpha(), 0);
  const CellPlace p = message_layout::PlaceCell(*window, text.state(), 0);
  std::vector<int> seen;
  for (int frame = 0; frame < 14; ++frame) {
    target.Create(800, 600, kFormat8888);  // a black scene each frame
    text.DrawWindowText(*window, target.View(), 0, 0, layer.View(), layer.Alpha(), 255, nullptr);
    // The step follows the drawing, so each frame shows the state left by the step before it;
    // frame 0 is drawn before the cell has started.
    message_layout::RevealStep(*window, 8, frame);
    seen.push_back(PixelAt(target.View(), p.x + 11, p.y + 11).r);
  }
  // Frame 0 starts the cell; frames 1..9 draw it at 2/10 .. 10/10.
  EXPECT_EQ(seen[0], 0);
  EXPECT_NEAR(seen[1], 255 * 2 / 10, 2);
  for (int i = 2; i <= 9; ++i) EXPECT_GT(seen[i], seen[i - 1]) << i;
  EXPECT_EQ(seen[9], 255);
  EXPECT_EQ(seen[13], 255);
  EXPECT_EQ(window->cells[0].reveal, CharCell::kShown);
}

TEST_F(MessageTextTest, WindowOpacityScalesTheText) {
  text.AppendText(*window, SJ("■"));
  text.StartDisplay(*window, layer.View(), layer.Alpha(), 0);
  // Ends the fade at once, so the opacity of 128 is the only thing that dims the text, to about
  // half of 255.
  text.CompleteDisplay(*window);
  const CellPlace p = message_layout::PlaceCell(*window, text.state(), 0);
  Rect touched;
  text.DrawWindowText(*window, target.View(), 10, 20, layer.View(), layer.Alpha(), 128, &touched);
  const int v = PixelAt(target.View(), 10 + p.x + 11, 20 + p.y + 11).r;
  EXPECT_GT(v, 110);
  EXPECT_LT(v, 140);
  // The touched rectangle is in target coordinates: the window's offset of 10, 20 is added, and
  // the bottom includes the shadow's two rows.
  EXPECT_EQ(touched.left, 10 + p.x);
  EXPECT_EQ(touched.bottom, 20 + p.y + 24);
}

TEST_F(MessageTextTest, SettingsGiveTheTextArea) {
  WindowSettings s;
  s.Reset();
  s.homeX = 40;
  s.homeY = 10;
  s.alignment = WindowSettings::kRight;
  s.red = 1, s.green = 2, s.blue = 3;
  s.size[0] = s.size[1] = 30;
  text.ApplySettings(s, 700, 150);
  // The home margin is taken off both sides: 700 - 2 * 40 = 620.
  EXPECT_EQ(text.state().areaWidth, 620);
  EXPECT_EQ(text.state().alignment, WindowSettings::kRight);
  EXPECT_EQ(text.state().size, 30);
  EXPECT_EQ(text.state().blue, 3);
  EXPECT_EQ(text.face(), SJ("ＭＳ 明朝"));
}

TEST_F(MessageTextTest, DrawStringAdvancesByCharacterAndBreaksAtCr) {
  CMessageLayer plate;
  plate.Create(100, 60, kFormat8888);
  // At size 18 the block fills x 0..18 and the "a" about 9 more, so nothing reaches x 30. The lone
  // CR moves the second block to y 18.
  text.DrawString(SJ("■") + "a\r" + SJ("■"), 18, plate.View(), plate.Alpha(), 0, 0, 255, 255, 255);
  EXPECT_GT(InkCount(plate, 0, 0, 18, 18), 100);
  EXPECT_GT(InkCount(plate, 0, 18, 18, 36), 100);
  EXPECT_EQ(InkCount(plate, 30, 0, 100, 60), 0);
}

}  // namespace

namespace {

TEST_F(MessageTextTest, VerticalTextIsDrawnInItsColumn) {
  text.SetVertical(1);
  text.SetArea(WindowSettings::kLeft, 600, 400);
  text.AppendText(*window, SJ("■■"));
  text.StartDisplay(*window, layer.View(), layer.Alpha(), 0);
  // Column x = 600 - 22 - 14 = 564, the cells one under the other from y 0.
  const CellPlace a = message_layout::PlaceCell(*window, text.state(), 0);
  const CellPlace b = message_layout::PlaceCell(*window, text.state(), 1);
  EXPECT_EQ(a.x, 564);
  EXPECT_EQ(b.y, 22);
  // Two cells of 22 by 22 cover up to 968 pixels; the area adds two columns and two rows for the
  // shadow.
  EXPECT_GT(InkCount(layer, 564, 0, 588, 46), 400);
  EXPECT_EQ(InkCount(layer, 0, 0, 560, 600), 0);
}

}  // namespace
